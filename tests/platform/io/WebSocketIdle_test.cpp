// A peer that is still connected but answers nothing (stopped with SIGSTOP) is reported as
// an error, then closed with 1006; a live peer that answers pings keeps the connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/WebSocket.h"
#include "support/PeerProcess.h"
#include "support/WebSocketRecorder.h"

namespace {

using namespace std::chrono_literals;
using platform::io::MakeWebSocket;

TEST(WebSocketIdle, ADeadPeerIsReportedAsErrorThenClosedAndALiveOneIsKept) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped peer" : "live peer");
        auto peer = wltest::PeerProcess::ReportingPort(wltest::WsPeerCommand({"silent"}));
        platform::io::WebSocketOptions options;
        options.pingInterval = 100ms;
        options.idleTimeout = 500ms;
        wltest::WebSocketRecorder events;
        auto ws = MakeWebSocket("ws://127.0.0.1:" + std::to_string(peer.port()) + "/", options);
        ws->SetHandlers(events.Handlers());
        ws->Open();
        ASSERT_TRUE(events.WaitOpen());
        if (stop) {
            peer.Pause();
            ASSERT_TRUE(events.WaitFor([&] { return events.closed.has_value(); }));
            EXPECT_EQ(events.Read([&] { return events.order; }),
                      (std::vector<std::string>{"open", "error", "closed"}));
            EXPECT_EQ(events.Read([&] { return events.closed->code; }), 1006);
            EXPECT_NE(events.Read([&] { return events.errors[0].message; }).find("500 ms"),
                      std::string::npos);
            EXPECT_FALSE(ws->IsOpen());
        } else {
            // Only its pongs answer us; four idle periods later it is still open.
            EXPECT_FALSE(events.WaitFor([&] { return events.order.size() > 1; }, 2000ms));
            EXPECT_TRUE(ws->IsOpen());
        }
        ws->Close();
    }
}

}  // namespace

namespace {

// The kernel still accepts the connection of a stopped peer, but nobody answers the
// upgrade: the attempt ends after connectTimeout as an error, without open or closed.
TEST(WebSocketIdle, AnUnansweredUpgradeEndsAfterTheConnectTimeout) {
    auto peer = wltest::PeerProcess::ReportingPort(wltest::WsPeerCommand({"echo"}));
    peer.Pause();
    platform::io::WebSocketOptions options;
    options.connectTimeout = 300ms;
    wltest::WebSocketRecorder events;
    auto ws = MakeWebSocket("ws://127.0.0.1:" + std::to_string(peer.port()) + "/", options);
    ws->SetHandlers(events.Handlers());
    ws->Open();
    ASSERT_TRUE(events.WaitEnded());
    EXPECT_EQ(events.Read([&] { return events.order; }), std::vector<std::string>{"error"});
    const auto message = events.Read([&] { return events.errors[0].message; });
    EXPECT_NE(message.find("no connection within 300 ms"), std::string::npos) << message;
    EXPECT_FALSE(ws->IsOpen());
    ws->Close();
}

}  // namespace
