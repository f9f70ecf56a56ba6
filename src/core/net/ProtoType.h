#pragma once

#include <cstdint>

namespace core::net {

// The first field of every frame: who reads the payload.
enum class ProtoType : std::int32_t {
    CSProtoMsg = 0,   // framework message, a protobuf payload
    LuaProtoMsg = 1,  // script command, bytes the framework never reads
};

}  // namespace core::net
