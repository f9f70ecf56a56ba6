#pragma once

#include "platform/io/BinaryReader.h"

namespace core::net {

// A handler of one raw message from a network peer; declared for such handlers, none of
// the framework's own implements it.
class IHandler {
  public:
    virtual ~IHandler() = default;
    virtual void OnMessage(void* peer, platform::io::BinaryReader& reader) = 0;
};

}  // namespace core::net
