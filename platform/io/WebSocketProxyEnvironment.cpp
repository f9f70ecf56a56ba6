/*
 * Decides which proxy, if any, a WebSocket URL goes through, from variables read through a lookup
 * function. ProxyForUrl tests the bypass list first, then picks the variable by whether the URL is
 * secure and parses its value. No result means no proxy, and that is also the outcome for a proxy
 * value that cannot be parsed or names a scheme other than http.
 */
#include "platform/io/WebSocketProxyEnvironment.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace platform::io {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// A blank value counts as unset, so an empty no_proxy still lets NO_PROXY apply; with both filled
// in, the first name wins.
std::optional<std::string> First(const EnvironmentLookup& lookup, const char* a, const char* b) {
    for (const char* name : {a, b}) {
        if (auto value = lookup(name); value && !Trim(*value).empty()) {
            return std::string(Trim(*value));
        }
    }
    return std::nullopt;
}

// An entry matches the host itself or any name under it; a leading dot is optional.
bool Bypassed(const std::string& host, std::string_view list) {
    const std::string name = Lower(host);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Without a comma the count is npos and substr takes the rest of the list.
        std::string entry = Lower(Trim(list.substr(0, comma)));
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        if (entry == "*") {
            return true;
        }
        // IPv6 entries may be bracketed: "[::1]" is compared as "::1".
        if (entry.size() > 1 && entry.front() == '[' && entry.back() == ']') {
            entry = entry.substr(1, entry.size() - 2);
        }
        while (!entry.empty() && entry.front() == '.') {
            entry.erase(0, 1);
        }
        if (entry.empty()) {
            continue;
        }
        // The dot test keeps matches on name borders: for the entry "example.com",
        // "api.example.com" matches, while "myexample.com" has the same ending but a y before it.
        if (name == entry || (name.size() > entry.size() &&
                              name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
                              name[name.size() - entry.size() - 1] == '.')) {
            return true;
        }
    }
    return false;
}

// Gives -1 for a character that is no hex digit; PercentDecode tests for that before it combines
// two digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<WebSocketProxy> ParseProxy(std::string_view text) {
    if (const std::size_t scheme = text.find("://"); scheme != std::string_view::npos) {
        if (Lower(text.substr(0, scheme)) != "http") {
            return std::nullopt;  // https or SOCKS proxies are not spoken here
        }
        text.remove_prefix(scheme + 3);
    }
    text = text.substr(0, text.find('/'));
    WebSocketProxy proxy;
    // The last @ ends the user info, so "u:p@ss@proxy:3128" gives the password "p@ss" and the host
    // "proxy".
    if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
        const std::string_view info = text.substr(0, at);
        const std::size_t colon = info.find(':');
        // Decoding comes after the split, so an encoded colon (%3A) stays part of the user name.
        proxy.user = PercentDecode(info.substr(0, colon));
        if (colon != std::string_view::npos) {
            proxy.password = PercentDecode(info.substr(colon + 1));
        }
        text.remove_prefix(at + 1);
    }
    std::string_view portText;
    // "[::1]:3128" gives the host ::1 and the port text 3128; the brackets tell the address's own
    // colons from the one before the port.
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        proxy.host = std::string(text.substr(1, close - 1));
        const std::string_view after = text.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return std::nullopt;
            }
            portText = after.substr(1);
        }
    } else {
        const std::size_t colon = text.find(':');
        proxy.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = text.substr(colon + 1);
        }
    }
    if (proxy.host.empty()) {
        return std::nullopt;
    }
    proxy.port = 1080;  // curl's default proxy port
    if (!portText.empty()) {
        // At most five digits, so stoi cannot overflow; 70000 gets past this test and is refused
        // by the range check below.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            })) {
            return std::nullopt;
        }
        const int port = std::stoi(std::string(portText));
        if (port < 1 || port > 65535) {
            return std::nullopt;
        }
        proxy.port = static_cast<std::uint16_t>(port);
    }
    return proxy;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%40" becomes 4 * 16 + 0 = 64, the character @. A % without two hex digits after it is
        // copied as it stands, as in "50%".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<WebSocketProxy> ProxyForUrl(const WebSocketUrl& url,
                                          const EnvironmentLookup& lookup) {
    if (const auto bypass = First(lookup, "no_proxy", "NO_PROXY");
        bypass && Bypassed(url.host, *bypass)) {
        return std::nullopt;
    }
    const auto proxy = url.secure ? First(lookup, "https_proxy", "HTTPS_PROXY")
                                  : First(lookup, "http_proxy", "HTTP_PROXY");
    if (!proxy) {
        return std::nullopt;
    }
    return ParseProxy(*proxy);
}

std::optional<WebSocketProxy> WebSocketProxyFromEnvironment(std::string_view url) {
    WebSocketUrl parsed;
    try {
        parsed = ParseWebSocketUrl(url);
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // MakeWebSocket reports the bad URL to its caller
    }
    // The value is copied at once, since later changes to the environment may overwrite what
    // getenv returned.
    return ProxyForUrl(parsed, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
}

}  // namespace platform::io
