// wss: the peer's certificate is checked against the trusted roots and the address asked
// for; a peer the client does not trust, or one whose certificate names another host, is
// an error and no frame passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/io/TlsTrust.h"
#include "platform/io/WebSocket.h"
#include "support/PeerProcess.h"
#include "support/TempDir.h"
#include "support/WebSocketRecorder.h"

namespace {

using platform::io::MakeWebSocket;

// Runs wss connections against a local TLS echo peer whose self-signed certificate names only the
// IP address 127.0.0.1. Trust can come from the socket's own options or from the process-wide
// SetTrustedCertificates, and the table test varies both, along with the host, to see which
// combinations open and echo a frame. The process-wide setting outlives a single connection, so
// every case and TearDown set it anew.
class WebSocketTls : public ::testing::Test {
  protected:
    void SetUp() override {
        cert = dir.str() + "/cert.pem";
        key = dir.str() + "/key.pem";
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + cert + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // The peer's command line names the certificate and key, so it can start only after
        // openssl has written them.
        peer.emplace(wltest::PeerProcess::ReportingPort(
            wltest::WsPeerCommand({"--tls", cert, key, "echo"})));
    }
    void TearDown() override { platform::io::SetTrustedCertificates(""); }

    // Declared before peer, so the directory is still there when the peer object is destroyed.
    wltest::TempDir dir;
    std::string cert, key;
    std::optional<wltest::PeerProcess> peer;
};

TEST_F(WebSocketTls, OnlyATrustedCertificateForTheAddressAskedForIsAccepted) {
    struct Case {
        const char* name;
        std::string host;
        bool trustInOptions;
        bool trustProcessWide;
        bool accepted;
    };
    // In the last case the certificate is trusted and the same peer is addressed, but "localhost"
    // is not among the certificate's names, so only the name check can refuse it.
    const Case cases[] = {
        {"trusted through the options", "127.0.0.1", true, false, true},
        {"trusted through the project's trusted certificates", "127.0.0.1", false, true, true},
        {"not trusted", "127.0.0.1", false, false, false},
        {"trusted, but issued for another name", "localhost", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every round, because the second case trusts the certificate for the whole process
        // and the "not trusted" case after it would otherwise be accepted.
        platform::io::SetTrustedCertificates(c.trustProcessWide ? cert : "");
        platform::io::WebSocketOptions options;
        if (c.trustInOptions) {
            options.trustedCertificates = cert;
        }
        wltest::WebSocketRecorder events;
        auto ws =
            MakeWebSocket("wss://" + c.host + ":" + std::to_string(peer->port()) + "/tls", options);
        ws->SetHandlers(events.Handlers());
        ws->Open();
        // Ends on either outcome, so a refused case need not sit out a wait for an open that does
        // not come.
        ASSERT_TRUE(events.WaitFor([&] { return events.opens > 0 || !events.errors.empty(); }));
        if (c.accepted) {
            ASSERT_TRUE(events.WaitOpen());
            // A zero byte would cut a C string short and 250 cannot occur in UTF-8, so the echo
            // shows that the bytes travel as binary data.
            const std::vector<std::uint8_t> frame{0, 1, 2, 250};
            ASSERT_TRUE(ws->Send(frame));
            ASSERT_TRUE(events.WaitFor([&] { return !events.frames.empty(); }));
            EXPECT_EQ(events.Read([&] { return events.frames[0]; }), frame);
        } else {
            const auto errors = events.Read([&] { return events.errors; });
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].message.find("TLS"), std::string::npos) << errors[0].message;
            EXPECT_EQ(events.Read([&] { return events.opens; }), 0);
        }
        ws->Close();
    }
}

TEST_F(WebSocketTls, AnUnreadableTrustFileIsAnErrorOnOpen) {
    platform::io::WebSocketOptions options;
    options.trustedCertificates = dir.str() + "/missing.pem";
    wltest::WebSocketRecorder events;
    auto ws = MakeWebSocket("wss://127.0.0.1:" + std::to_string(peer->port()) + "/", options);
    ws->SetHandlers(events.Handlers());
    // Neither MakeWebSocket nor Open throws for the missing file; the failure arrives through the
    // handlers as one error naming the path.
    ws->Open();
    ASSERT_TRUE(events.WaitEnded());
    const auto errors = events.Read([&] { return events.errors; });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("missing.pem"), std::string::npos) << errors[0].message;
}

}  // namespace
