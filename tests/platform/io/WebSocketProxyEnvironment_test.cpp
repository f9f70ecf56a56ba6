// Which proxy a WebSocket takes from the environment, the way curl reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/io/WebSocket.h"
#include "platform/io/WebSocketProxyEnvironment.h"

namespace {

using platform::io::ParseWebSocketUrl;
using platform::io::ProxyForUrl;

// Checks which proxy is picked for an address, in two ways. The table test hands ProxyForUrl a
// parsed URL and a lookup over the case's own map, so the real environment plays no part in it.
// The second test sets real variables and goes through WebSocketProxyFromEnvironment. In both, an
// empty optional means that no proxy is chosen, whether the variable is unset, blank, excluded by
// no_proxy or not usable.
struct Case {
    const char* name;
    const char* url;
    std::map<std::string, std::string> env;
    std::optional<platform::io::WebSocketProxy> expected;
};

// The defaults leave user and password empty, so a case without credentials also checks that none
// are reported.
platform::io::WebSocketProxy P(std::string host, std::uint16_t port, std::string user = {},
                               std::string password = {}) {
    return {std::move(host), port, std::move(user), std::move(password)};
}

TEST(WebSocketProxyEnvironment, PicksTheProxyCurlWould) {
    // Credentials are split at the literal ':' and '@' first and decoded afterwards:
    // "us%40er:p%3Ass%25w" gives the user "us@er" and the password "p:ss%w". A no_proxy entry
    // matches whole labels at the end of the host, so "example" covers "a.b.example" but not
    // "badexample", and case does not matter ("H" covers "h").
    const Case cases[] = {
        {"nothing set", "ws://h/", {}, std::nullopt},
        {"ws takes http_proxy", "ws://h/", {{"http_proxy", "http://p:3128"}}, P("p", 3128)},
        {"ws takes HTTP_PROXY", "ws://h/", {{"HTTP_PROXY", "p:3128"}}, P("p", 3128)},
        {"lower case first",
         "ws://h/",
         {{"http_proxy", "lower:1"}, {"HTTP_PROXY", "upper:2"}},
         P("lower", 1)},
        {"ws ignores https_proxy", "ws://h/", {{"https_proxy", "p:1"}}, std::nullopt},
        {"wss takes https_proxy", "wss://h/", {{"https_proxy", "http://s:8443/"}}, P("s", 8443)},
        {"wss takes HTTPS_PROXY", "wss://h/", {{"HTTPS_PROXY", "s:8443"}}, P("s", 8443)},
        {"wss ignores http_proxy", "wss://h/", {{"http_proxy", "p:1"}}, std::nullopt},
        {"default port", "ws://h/", {{"http_proxy", "http://p"}}, P("p", 1080)},
        {"credentials",
         "ws://h/",
         {{"http_proxy", "http://user:secret@p:3128"}},
         P("p", 3128, "user", "secret")},
        {"percent-decoded credentials",
         "ws://h/",
         {{"http_proxy", "http://us%40er:p%3Ass%25w@p:3128"}},
         P("p", 3128, "us@er", "p:ss%w")},
        {"user without password", "ws://h/", {{"http_proxy", "u@p:1"}}, P("p", 1, "u")},
        {"IPv6 proxy", "ws://h/", {{"http_proxy", "http://[::1]:3128"}}, P("::1", 3128)},
        {"no_proxy exact",
         "ws://h.example/",
         {{"http_proxy", "p:1"}, {"no_proxy", "h.example"}},
         std::nullopt},
        {"no_proxy suffix",
         "ws://a.b.example/",
         {{"http_proxy", "p:1"}, {"no_proxy", "other, example"}},
         std::nullopt},
        {"no_proxy leading dot",
         "ws://a.example/",
         {{"http_proxy", "p:1"}, {"no_proxy", ".example"}},
         std::nullopt},
        {"no_proxy is not a substring match",
         "ws://badexample/",
         {{"http_proxy", "p:1"}, {"no_proxy", "example"}},
         P("p", 1)},
        {"no_proxy star", "wss://any/", {{"https_proxy", "p:1"}, {"no_proxy", "*"}}, std::nullopt},
        {"NO_PROXY", "ws://h/", {{"http_proxy", "p:1"}, {"NO_PROXY", "H"}}, std::nullopt},
        {"no_proxy address",
         "ws://127.0.0.1:9/",
         {{"http_proxy", "p:1"}, {"no_proxy", "localhost,127.0.0.1"}},
         std::nullopt},
        {"no_proxy IPv6",
         "ws://[::1]:9/",
         {{"http_proxy", "p:1"}, {"no_proxy", "[::1]"}},
         std::nullopt},
        {"socks is not spoken", "ws://h/", {{"http_proxy", "socks5://p:1"}}, std::nullopt},
        {"bad proxy port", "ws://h/", {{"http_proxy", "p:99999"}}, std::nullopt},
        {"empty value", "ws://h/", {{"http_proxy", "  "}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name missing from the map gives nullopt, while a variable holding only blanks gives
        // its text, so ProxyForUrl has to handle both forms.
        const auto got = ProxyForUrl(ParseWebSocketUrl(c.url), [&](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        // Must be fatal: the block below dereferences both optionals, and only this equality
        // proves that expected holds a value when got does.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->host, c.expected->host);
            EXPECT_EQ(got->port, c.expected->port);
            EXPECT_EQ(got->user, c.expected->user);
            EXPECT_EQ(got->password, c.expected->password);
        }
    }
}

TEST(WebSocketProxyEnvironment, ReadsTheProcessEnvironment) {
    // Proxy settings of the machine running the test would change the result; an inherited
    // no_proxy of "*", for instance, would leave wss without a proxy.
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"}) {
        unsetenv(name);
    }
    setenv("https_proxy", "http://a%20b:c@proxy.local:3128", 1);
    const auto proxy = platform::io::WebSocketProxyFromEnvironment("wss://game.example/ws");
    ASSERT_TRUE(proxy.has_value());
    EXPECT_EQ(proxy->host, "proxy.local");
    EXPECT_EQ(proxy->user, "a b");
    // https_proxy is still set here, but ws reads only the http_proxy names, which were cleared
    // above.
    EXPECT_FALSE(platform::io::WebSocketProxyFromEnvironment("ws://game.example/ws"));
    // An address that cannot be parsed gives an empty result here, not an exception.
    EXPECT_FALSE(platform::io::WebSocketProxyFromEnvironment("not a url"));
    // The environment belongs to the whole process, so a value left behind would be seen by tests
    // that run later in it.
    unsetenv("https_proxy");
}

}  // namespace
