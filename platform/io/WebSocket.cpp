#include "platform/io/WebSocket.h"

#include <stdexcept>

namespace platform::io {

// Placeholder until the Beast client lands.
std::unique_ptr<WebSocket> MakeWebSocket(std::string_view url, WebSocketOptions) {
    throw std::invalid_argument("no WebSocket client in this build: " + std::string(url));
}

std::optional<WebSocketProxy> WebSocketProxyFromEnvironment(std::string_view) {
    return std::nullopt;
}

}  // namespace platform::io
