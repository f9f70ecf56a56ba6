// ws and wss through a real HTTP proxy (tinyproxy) with CONNECT and Basic credentials;
// a proxy that refuses the tunnel is an error naming its status line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/io/WebSocket.h"
#include "support/ChildProcess.h"
#include "support/PeerProcess.h"
#include "support/TempDir.h"
#include "support/WebSocketRecorder.h"

namespace {

using platform::io::MakeWebSocket;
using wltest::PeerProcess;

// Sends WebSocket traffic through a real tinyproxy to echo peers on this machine. SetUp makes a
// throwaway certificate, then starts the proxy with Basic credentials, a plain peer and a TLS
// peer; a test points its options at the proxy and its URL at one of the peers. One test compares
// an echoed frame over ws and wss, the other expects a single error and no open when the
// credentials are wrong or missing.
class WebSocketProxy : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the optionals
        // below are not dereferenced while empty.
        if (!wltest::HaveProgram("tinyproxy")) {
            GTEST_SKIP() << "tinyproxy is not installed (scripts/deps.sh)";
        }
        cert = dir.str() + "/cert.pem";
        key = dir.str() + "/key.pem";
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + cert + "' >/dev/null 2>&1";
        // The command's output is discarded, so its exit status is the only sign of a failure.
        ASSERT_EQ(std::system(command.c_str()), 0);
        // The proxy's port goes into its configuration and must be known before the start; the two
        // peers report theirs afterwards.
        const int port = wltest::FreePort();
        const std::string conf = dir.str() + "/tinyproxy.conf";
        // No ConnectPort line: tinyproxy 1.11 then tunnels to any port.
        std::ofstream(conf) << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\n"
                            << "BasicAuth tester s3cret\nLogLevel Info\nMaxClients 20\n";
        // The temporary stream above closes at the end of its statement, so the configuration is
        // complete on disk before tinyproxy reads it.
        proxy.emplace(PeerProcess::OnPort({"tinyproxy", "-d", "-c", conf}, port,
                                          dir.str() + "/tinyproxy.log"));
        plain.emplace(PeerProcess::ReportingPort(wltest::WsPeerCommand({"echo"})));
        secure.emplace(
            PeerProcess::ReportingPort(wltest::WsPeerCommand({"--tls", cert, key, "echo"})));
    }

    // Declared first and so destroyed last, after the process objects whose certificate,
    // configuration and log live in it.
    wltest::TempDir dir;
    std::string cert, key;
    std::optional<PeerProcess> proxy, plain, secure;
};

TEST_F(WebSocketProxy, FramesPassThroughTheTunnelForWsAndWss) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "wss" : "ws");
        platform::io::WebSocketOptions options;
        options.proxy = platform::io::WebSocketProxy{
            "127.0.0.1", static_cast<std::uint16_t>(proxy->port()), "tester", "s3cret"};
        options.trustedCertificates = cert;
        const std::string url = std::string(tls ? "wss" : "ws") +
                                "://127.0.0.1:" + std::to_string((tls ? secure : plain)->port()) +
                                "/via-proxy";
        wltest::WebSocketRecorder events;
        auto ws = MakeWebSocket(url, options);
        ws->SetHandlers(events.Handlers());
        ws->Open();
        // The message guards against an empty error list, because a wait that merely times out
        // leaves none to print.
        ASSERT_TRUE(events.WaitOpen()) << events.Read(
            [&] { return events.errors.empty() ? std::string() : events.errors[0].message; });
        // 70000 bytes exceed 65535, the most a 16-bit frame length can express, so a single frame
        // needs the 64-bit length form.
        const std::vector<std::uint8_t> frame(70000, 0x5A);
        ASSERT_TRUE(ws->Send(frame));
        ASSERT_TRUE(events.WaitFor([&] { return !events.frames.empty(); }));
        EXPECT_EQ(events.Read([&] { return events.frames[0]; }), frame);
        ws->Close();
    }
}

TEST_F(WebSocketProxy, WrongOrMissingCredentialsAreAnErrorNamingTheProxysAnswer) {
    struct Case {
        const char* user;
        const char* answer;
    };
    // tinyproxy 1.11 answers wrong credentials with 401 and missing ones with 407.
    for (const Case c :
         {Case{"tester", "refused the tunnel: HTTP/1.0 401 Unauthorized"},
          Case{"", "refused the tunnel: HTTP/1.0 407 Proxy Authentication Required"}}) {
        SCOPED_TRACE(c.user);
        const char* user = c.user;
        platform::io::WebSocketOptions options;
        // With an empty user no credentials are sent, even though a password is set, which is why
        // that case expects 407 and not 401.
        options.proxy = platform::io::WebSocketProxy{
            "127.0.0.1", static_cast<std::uint16_t>(proxy->port()), user, "wrong"};
        wltest::WebSocketRecorder events;
        auto ws = MakeWebSocket("ws://127.0.0.1:" + std::to_string(plain->port()) + "/", options);
        ws->SetHandlers(events.Handlers());
        ws->Open();
        ASSERT_TRUE(events.WaitEnded());
        const auto errors = events.Read([&] { return events.errors; });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].message.find(c.answer), std::string::npos) << errors[0].message;
        EXPECT_EQ(errors[0].upgradeStatus, 0) << "the server itself was never asked";
        EXPECT_EQ(events.Read([&] { return events.opens; }), 0);
    }
}

}  // namespace
