// Splitting ws:// and wss:// addresses; everything else is refused with the URL named.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/io/WebSocket.h"
#include "platform/io/WebSocketUrl.h"

namespace {

using platform::io::ParseWebSocketUrl;

// Checks how ParseWebSocketUrl splits an address and what it refuses. A good row lists the parts
// expected from one URL, including the Host header built back from them. A bad row must throw
// std::invalid_argument from the parser, with the input in the message, and from MakeWebSocket as
// well. No connection is opened.
struct Good {
    const char* url;
    bool secure;
    const char* host;
    int port;
    const char* target;
    bool ipLiteral;
    const char* hostHeader;
};

TEST(WebSocketUrl, GoodAddressesSplitIntoTheirParts) {
    const Good cases[] = {
        {"ws://example.com", false, "example.com", 80, "/", false, "example.com"},
        {"ws://example.com/", false, "example.com", 80, "/", false, "example.com"},
        {"wss://example.com", true, "example.com", 443, "/", false, "example.com"},
        {"ws://game.example.com:8080/socket", false, "game.example.com", 8080, "/socket", false,
         "game.example.com:8080"},
        {"wss://h:443/a/b?x=1&y=2", true, "h", 443, "/a/b?x=1&y=2", false, "h"},
        {"ws://h?token=abc", false, "h", 80, "/?token=abc", false, "h"},
        {"WSS://Host.Example:9443/p", true, "Host.Example", 9443, "/p", false, "Host.Example:9443"},
        {"ws://127.0.0.1:9000/x", false, "127.0.0.1", 9000, "/x", true, "127.0.0.1:9000"},
        {"ws://[::1]:9000/x", false, "::1", 9000, "/x", true, "[::1]:9000"},
        {"wss://[2001:db8::7]/", true, "2001:db8::7", 443, "/", true, "[2001:db8::7]"},
        {"ws://h:65535", false, "h", 65535, "/", false, "h:65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto url = ParseWebSocketUrl(c.url);
        EXPECT_EQ(url.secure, c.secure);
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.target, c.target);
        EXPECT_EQ(url.ipLiteral, c.ipLiteral);
        EXPECT_EQ(url.HostHeader(), c.hostHeader);
    }
}

TEST(WebSocketUrl, BadAddressesThrowNamingTheUrl) {
    // The ports 0 and 65536 lie just outside the valid range 1 to 65535, and the twenty-digit one
    // does not even fit in 64 bits.
    const char* cases[] = {
        "",
        "example.com",
        "http://example.com/",
        "wss:/example.com",
        "ws://",
        "ws:///path",
        "ws://:80/",
        "ws://host:/",
        "ws://host:0/",
        "ws://host:65536/",
        "ws://host:12a/",
        "ws://host:99999999999999999999/",
        "ws://user:pw@host/",
        "ws://host/path#fragment",
        "ws://host/a b",
        "ws://ho st/",
        "ws://[::1/",
        "ws://[not-an-address]/",
        "ws://[::1]x/",
        "ws://host\n/",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        // Written as try and catch because the message is checked too; another exception type
        // would escape and fail the test.
        try {
            ParseWebSocketUrl(c);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c), std::string::npos) << e.what();
        }
        // A bad address is already refused when the socket is made, before Open.
        EXPECT_THROW(platform::io::MakeWebSocket(c), std::invalid_argument);
    }
}

}  // namespace
