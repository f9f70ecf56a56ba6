/*
 * Splits a WebSocket address into scheme, host, port and target, and builds the host strings that
 * requests need from those parts. ParseWebSocketUrl cuts off the scheme, divides the rest at the
 * first slash or question mark, and then reads the authority as a bracketed IPv6 literal or as a
 * name or IPv4 address. Every failed check goes through Reject, which throws, so a caller never
 * receives a half-filled result.
 */
#include "platform/io/WebSocketUrl.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <arpa/inet.h>

namespace platform::io {
namespace {

[[noreturn]] void Reject(std::string_view url, std::string_view why) {
    throw std::invalid_argument("not a WebSocket URL (" + std::string(why) +
                                "): " + std::string(url));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// Path and query: printable ASCII without spaces; '#' (a fragment) is refused by RFC 6455.
bool IsTargetChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && c != '#';
}

std::uint16_t ParsePort(std::string_view url, std::string_view digits) {
    // At most five digits keeps std::stoi from overflowing: the largest value it can see is 99999,
    // which the range check below refuses. Leading zeros pass, so "00080" gives 80.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        Reject(url, "bad port");
    }
    const int port = std::stoi(std::string(digits));
    if (port < 1 || port > 65535) {
        Reject(url, "port out of range");
    }
    return static_cast<std::uint16_t>(port);
}

}  // namespace

std::string WebSocketUrl::Authority() const {
    // A colon marks an IPv6 literal, since IsNameChar admits none in other hosts. The brackets
    // keep its colons apart from the one before the port: "::1" with port 80 becomes "[::1]:80".
    const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return name + ":" + std::to_string(port);
}

std::string WebSocketUrl::HostHeader() const {
    if (port == (secure ? 443 : 80)) {
        return host.find(':') != std::string::npos ? "[" + host + "]" : host;
    }
    return Authority();
}

WebSocketUrl ParseWebSocketUrl(std::string_view url) {
    WebSocketUrl out;
    std::string_view rest;
    if (StartsWithNoCase(url, "wss://")) {
        out.secure = true;
        rest = url.substr(6);
    } else if (StartsWithNoCase(url, "ws://")) {
        rest = url.substr(5);
    } else {
        Reject(url, "scheme must be ws or wss");
    }
    const std::size_t end = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, end);
    std::string_view target = end == std::string_view::npos ? "" : rest.substr(end);
    if (authority.find('@') != std::string_view::npos) {
        Reject(url, "user info");
    }
    std::string_view portText;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            Reject(url, "unclosed IPv6 literal");
        }
        out.host = std::string(authority.substr(1, close - 1));
        in6_addr address{};
        if (inet_pton(AF_INET6, out.host.c_str(), &address) != 1) {
            Reject(url, "bad IPv6 literal");
        }
        out.ipLiteral = true;
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                Reject(url, "text after the IPv6 literal");
            }
            // Kept apart from portText so that "h:" is refused for its empty port while "h" gets
            // the scheme's default.
            hasPort = true;
            portText = after.substr(1);
        }
    } else {
        // IPv6 needs its brackets: an unbracketed "::1" is cut at its first colon and fails with
        // an empty host.
        const std::size_t colon = authority.find(':');
        out.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
        if (out.host.empty() || !std::all_of(out.host.begin(), out.host.end(), IsNameChar)) {
            Reject(url, "bad host");
        }
        in_addr address{};
        out.ipLiteral = inet_pton(AF_INET, out.host.c_str(), &address) == 1;
    }
    out.port = hasPort ? ParsePort(url, portText) : (out.secure ? 443 : 80);
    if (!std::all_of(target.begin(), target.end(), IsTargetChar)) {
        Reject(url, "bad character in the path or query");
    }
    // An empty target becomes "/" and "?x=1" becomes "/?x=1".
    out.target =
        target.empty() || target.front() == '?' ? "/" + std::string(target) : std::string(target);
    return out;
}

}  // namespace platform::io
