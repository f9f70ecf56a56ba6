// The two size bounds: a frame from the peer above maxFrameBytes, and unsent bytes above
// maxQueuedBytes, both end the connection with 1009 and a log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/WebSocket.h"
#include "platform/log/CaptureSink.h"
#include "support/PeerProcess.h"
#include "support/WebSocketRecorder.h"

namespace {

using platform::io::MakeWebSocket;
using wltest::PeerProcess;

TEST(WebSocketBounds, AFrameAboveTheLimitClosesWith1009AndOneAtTheLimitPasses) {
    struct Case {
        const char* size;
        bool passes;
    };
    // The sizes are exactly the limit, one byte above it, and far above it, so an off-by-one in
    // the comparison would fail one of the first two.
    for (const Case c : {Case{"65536", true}, Case{"65537", false}, Case{"2000000", false}}) {
        SCOPED_TRACE(c.size);
        platform::log::CaptureSink log;
        const auto peer = PeerProcess::ReportingPort(wltest::WsPeerCommand({"big", c.size}));
        platform::io::WebSocketOptions options;
        options.maxFrameBytes = 65536;
        wltest::WebSocketRecorder events;
        auto ws = MakeWebSocket("ws://127.0.0.1:" + std::to_string(peer.port()) + "/", options);
        // Handlers are set before Open so that no event is missed. The recorder is declared before
        // the socket and therefore outlives it.
        ws->SetHandlers(events.Handlers());
        ws->Open();
        if (c.passes) {
            ASSERT_TRUE(events.WaitFor([&] { return !events.frames.empty(); }));
            EXPECT_EQ(events.Read([&] { return events.frames[0].size(); }), 65536u);
            EXPECT_TRUE(ws->IsOpen());
        } else {
            ASSERT_TRUE(events.WaitFor([&] { return events.closed.has_value(); }));
            EXPECT_EQ(events.Read([&] { return events.closed->code; }), 1009);
            // The oversized frame is not delivered, not even in part.
            EXPECT_TRUE(events.Read([&] { return events.frames.empty(); }));
            EXPECT_FALSE(ws->IsOpen());
            EXPECT_TRUE(log.Contains(platform::log::Level::Warning, "larger than 65536 bytes"));
        }
        ws->Close();
    }
}

TEST(WebSocketBounds, SendingPastTheQueueLimitFailsAndClosesWith1009) {
    platform::log::CaptureSink log;
    auto peer = PeerProcess::ReportingPort(wltest::WsPeerCommand({"silent"}));
    platform::io::WebSocketOptions options;
    // 1 << 20 is 1048576, the number expected in the log line below.
    options.maxQueuedBytes = 1 << 20;
    options.idleTimeout = std::chrono::milliseconds(0);  // the stopped peer is not the point
    wltest::WebSocketRecorder events;
    auto ws = MakeWebSocket("ws://127.0.0.1:" + std::to_string(peer.port()) + "/", options);
    ws->SetHandlers(events.Handlers());
    ws->Open();
    ASSERT_TRUE(events.WaitOpen());
    peer.Pause();  // nothing is read: the socket's buffers fill, then our queue
    // Sixteen of these 64 KiB frames make up the 1 MiB queue limit, but many more may be accepted
    // first, because the system's socket buffers take their share.
    const std::vector<std::uint8_t> frame(64 * 1024, 0x42);
    bool refused = false;
    // The bound only keeps the test from running forever: 20000 frames are about 1.3 GB, far more
    // than the buffers and the queue are expected to take.
    for (int i = 0; i < 20000 && !refused; ++i) {
        refused = !ws->Send(frame);
    }
    ASSERT_TRUE(refused);
    // The refused Send has already marked the connection as not open when it returns, while the
    // closed event arrives through the handlers later and has to be waited for.
    EXPECT_FALSE(ws->IsOpen());
    EXPECT_FALSE(ws->Send(std::vector<std::uint8_t>{1})) << "closing: nothing more is queued";
    ASSERT_TRUE(events.WaitFor([&] { return events.closed.has_value(); }));
    EXPECT_EQ(events.Read([&] { return events.closed->code; }), 1009);
    EXPECT_TRUE(log.Contains(platform::log::Level::Warning, "more than 1048576 unsent bytes"));
    ws->Close();
}

}  // namespace
