/*
 * Holds one string constant and has no behaviour of its own.
 */
#pragma once

namespace core::net {

class ServerHandler {
  public:
    static constexpr const char* SEND_CMD = "server.send.cmd";
};

}  // namespace core::net
