#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::io {

// A ws:// or wss:// address split into what the connection needs.
struct WebSocketUrl {
    bool secure = false;
    std::string host;  // without the brackets of an IPv6 literal
    std::uint16_t port = 0;
    std::string target;      // path and query, "/" at least
    bool ipLiteral = false;  // no SNI and an address check instead of a name check
    // The Host header and the CONNECT target: host[:port], brackets kept.
    std::string Authority() const;
    std::string HostHeader() const;  // the port only when it is not the scheme's default
};

// ws://host[:port][/path][?query] or wss://...; anything else (another scheme, user
// info, a fragment, a bad port, spaces) throws std::invalid_argument naming the URL.
WebSocketUrl ParseWebSocketUrl(std::string_view url);

}  // namespace platform::io
