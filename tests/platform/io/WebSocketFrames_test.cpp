// Frames between our client and a real peer (tests/support/ws_peer.py): exact bytes, order,
// text frames dropped, the peer's close code and reason, an upgrade refused with its status.
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <string>
#include <vector>

#include "platform/io/WebSocket.h"
#include "support/PeerProcess.h"
#include "support/WebSocketRecorder.h"

namespace {

using platform::io::MakeWebSocket;
using wltest::PeerProcess;
using wltest::WebSocketRecorder;
using wltest::WsPeerCommand;
using Bytes = std::vector<std::uint8_t>;

std::string Url(const PeerProcess& peer, const std::string& path = "/game") {
    return "ws://127.0.0.1:" + std::to_string(peer.port()) + path;
}

// Spells the number as four bytes, lowest first, so 300 (0x12C) becomes 2C 01 00 00. Each frame of
// a run is thus different, and a lost, repeated or swapped one shows up in a comparison.
Bytes Counter(std::uint32_t i) {
    return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
            static_cast<std::uint8_t>(i >> 16), static_cast<std::uint8_t>(i >> 24)};
}

// The I/O thread sleeping at once, polling a little before it sleeps, or polling long:
// the same frames in the same order, and Close ends the thread without waiting out a poll.
TEST(WebSocketFrames, HowTheIoThreadWaitsChangesNoFrameAndNoClose) {
    using std::chrono::microseconds;
    // The three waits are none, 200 microseconds and 20 milliseconds.
    for (const microseconds busy : {microseconds(0), microseconds(200), microseconds(20000)}) {
        const auto peer = PeerProcess::ReportingPort(WsPeerCommand({"echo"}));
        WebSocketRecorder events;
        platform::io::WebSocketOptions options;
        options.busyPoll = busy;
        auto ws = MakeWebSocket(Url(peer), options);
        ws->SetHandlers(events.Handlers());
        ws->Open();
        ASSERT_TRUE(events.WaitOpen()) << busy.count();
        std::vector<Bytes> sent;
        for (std::uint32_t i = 0; i < 50; ++i) {
            sent.push_back(Counter(i));
            ASSERT_TRUE(ws->Send(sent.back()));
            if (i % 10 == 0) {  // some sent after a pause, when the thread may sleep
                // Waiting at i = 0, 10, 20, 30 and 40 until every echo is back leaves the
                // connection idle before the next send. The exact count is fine here because
                // nothing else is in flight.
                ASSERT_TRUE(events.WaitFor([&] { return events.frames.size() == sent.size(); }));
            }
        }
        // The wait accepts more frames than were sent, so that a surplus one fails the comparison
        // below instead of running into the wait's limit.
        ASSERT_TRUE(events.WaitFor([&] { return events.frames.size() >= sent.size(); }))
            << busy.count();
        EXPECT_TRUE(events.Read([&] { return events.frames == sent; })) << busy.count();
        ws->Close();
        EXPECT_FALSE(ws->IsOpen());
    }
}

TEST(WebSocketFrames, EchoReturnsTheExactBytesInOrderAndSendCopiesTheBuffer) {
    const auto peer = PeerProcess::ReportingPort(WsPeerCommand({"echo"}));
    WebSocketRecorder events;
    auto ws = MakeWebSocket(Url(peer, "/game?token=1"));
    ws->SetHandlers(events.Handlers());
    EXPECT_FALSE(ws->IsOpen());
    // This refused frame must not be queued for later either: it is not in the sent list, so the
    // final comparison would fail if it arrived after the opening.
    EXPECT_FALSE(ws->Send(Bytes{1})) << "not open yet";
    ws->Open();
    ASSERT_TRUE(events.WaitOpen());
    EXPECT_TRUE(ws->IsOpen());

    // Sizes across Beast's length encodings (7-bit, 16-bit, 64-bit), every byte value.
    std::vector<Bytes> sent;
    // 125 is the last length that fits in 7 bits and 126 the first to need 16, while 65535 is the
    // last 16-bit length and 65536 the first to need 64.
    for (const std::size_t size : {1u, 125u, 126u, 65535u, 65536u, 300000u}) {
        Bytes frame(size);
        // The first byte is the size modulo 256, for example 224 for 300000, and counting wraps
        // from 255 to 0, so the frames longer than 256 bytes contain every value.
        std::iota(frame.begin(), frame.end(), static_cast<std::uint8_t>(size));
        sent.push_back(frame);
    }
    // Small frames follow directly behind the 300000-byte one, so any overtaking would break the
    // order.
    for (std::uint32_t i = 0; i < 200; ++i) {
        sent.push_back(Counter(i));
    }
    Bytes reused;
    for (const auto& frame : sent) {
        reused = frame;
        ASSERT_TRUE(ws->Send(reused));
        // If Send kept a reference to the buffer instead of a copy, the peer would echo EE bytes
        // or parts of a later frame.
        std::fill(reused.begin(), reused.end(), 0xEE);  // the caller reuses its buffer at once
    }
    ASSERT_TRUE(events.WaitFor([&] { return events.frames.size() >= sent.size(); }));
    EXPECT_TRUE(events.Read([&] { return events.frames == sent; }));
    ws->Close();
    EXPECT_FALSE(ws->IsOpen());
    // A close started on our side is not reported as an error.
    EXPECT_TRUE(events.Read([&] { return events.errors.empty(); }));
}

TEST(WebSocketFrames, ABurstArrivesWholeAndInOrderAndTextFramesAreDropped) {
    struct Case {
        std::vector<std::string> mode;
        std::vector<Bytes> expected;
    };
    std::vector<Bytes> burst;
    for (std::uint32_t i = 0; i < 500; ++i) {
        burst.push_back(Counter(i));
    }
    // The text peer's only binary frame is 1, 2, 3, so that is all the handlers may see from it.
    const Case cases[] = {{{"burst", "500"}, burst}, {{"text"}, {Bytes{1, 2, 3}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode[0]);
        const auto peer = PeerProcess::ReportingPort(WsPeerCommand(c.mode));
        WebSocketRecorder events;
        auto ws = MakeWebSocket(Url(peer));
        ws->SetHandlers(events.Handlers());
        ws->Open();
        ASSERT_TRUE(events.WaitFor([&] { return events.frames.size() >= c.expected.size(); }));
        // One more round trip: anything else the peer sent has arrived by then.
        ASSERT_TRUE(ws->Send(Bytes{9}));
        // The peer echoes the 9, which must come last. A text frame passed on by mistake would sit
        // before it and break the exact comparison.
        ASSERT_TRUE(events.WaitFor([&] { return events.frames.size() > c.expected.size(); }));
        auto expected = c.expected;
        expected.push_back(Bytes{9});
        EXPECT_TRUE(events.Read([&] { return events.frames == expected; }));
    }
}

TEST(WebSocketFrames, ThePeersCloseArrivesWithItsCodeAndReason) {
    struct Case {
        const char* code;
        const char* reason;
    };
    // The cases are a normal close, a code from the 4000 to 4999 range left to applications, and a
    // close with a code but no reason.
    for (const Case c :
         {Case{"1000", "bye"}, Case{"4001", "kicked by the server"}, Case{"1001", ""}}) {
        SCOPED_TRACE(c.code);
        const auto peer = PeerProcess::ReportingPort(WsPeerCommand({"close", c.code, c.reason}));
        WebSocketRecorder events;
        auto ws = MakeWebSocket(Url(peer));
        ws->SetHandlers(events.Handlers());
        ws->Open();
        ASSERT_TRUE(events.WaitFor([&] { return events.closed.has_value(); }));
        EXPECT_EQ(events.Read([&] { return events.closed->code; }), std::stoi(c.code));
        EXPECT_EQ(events.Read([&] { return events.closed->reason; }), c.reason);
        EXPECT_FALSE(ws->IsOpen());
        EXPECT_FALSE(ws->Send(Bytes{1})) << "a closed connection sends nothing";
        // A close by the peer is reported through the closed event alone, whatever its code.
        EXPECT_TRUE(events.Read([&] { return events.errors.empty(); }));
    }
}

TEST(WebSocketFrames, ARefusedUpgradeReportsTheServersStatus) {
    struct Case {
        const char* status;
        const char* text;
    };
    for (const Case c : {Case{"403", "Forbidden"}, Case{"404", "Not Found"}}) {
        SCOPED_TRACE(c.status);
        const auto peer = PeerProcess::ReportingPort(WsPeerCommand({"reject", c.status}));
        WebSocketRecorder events;
        auto ws = MakeWebSocket(Url(peer));
        ws->SetHandlers(events.Handlers());
        ws->Open();
        // The attempt ends without ever opening, so the test waits for the end and not for the
        // open event, which would never come.
        ASSERT_TRUE(events.WaitEnded());
        const auto errors = events.Read([&] { return events.errors; });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].upgradeStatus, std::stoi(c.status));
        EXPECT_EQ(errors[0].upgradeStatusText, c.text);
        // The status appears in the message as well as in its own field, so a log of the message
        // alone still shows it.
        EXPECT_NE(errors[0].message.find(c.status), std::string::npos) << errors[0].message;
        EXPECT_EQ(events.Read([&] { return events.opens; }), 0);
        EXPECT_FALSE(ws->IsOpen());
    }
}

TEST(WebSocketFrames, NobodyListeningIsAnErrorWithoutAStatus) {
    WebSocketRecorder events;
    // The port is one that was just found free, so the connection attempt has nobody to answer it.
    auto ws = MakeWebSocket("ws://127.0.0.1:" + std::to_string(wltest::FreePort()) + "/");
    ws->SetHandlers(events.Handlers());
    ws->Open();
    ASSERT_TRUE(events.WaitEnded());
    // Closing after the failure must be harmless and add no event: the order checked below holds
    // the one error and nothing else.
    ws->Close();
    const auto errors = events.Read([&] { return events.errors; });
    ASSERT_EQ(errors.size(), 1u);
    // Status 0 means that no HTTP answer arrived, unlike a refused upgrade, which carries the
    // server's number.
    EXPECT_EQ(errors[0].upgradeStatus, 0);
    EXPECT_TRUE(errors[0].upgradeStatusText.empty());
    EXPECT_NE(errors[0].message.find("connect"), std::string::npos) << errors[0].message;
    EXPECT_EQ(events.Read([&] { return events.order; }), std::vector<std::string>{"error"});
}

}  // namespace

namespace {

// Codes no close frame may carry and reasons longer than a close frame holds still end
// the connection cleanly; the echo peer answers our close either way.
TEST(WebSocketFrames, CloseWithAnyCodeAndReasonEndsCleanly) {
    // One peer serves all the cases, so it also has to be able to accept a new connection after
    // each of these closes.
    const auto peer = PeerProcess::ReportingPort(WsPeerCommand({"echo"}));
    struct Case {
        std::uint16_t code;
        std::string reason;
    };
    std::string longUtf8;
    // The reason is 200 bytes long. A close frame carries at most 125 bytes, two of them for the
    // code, which leaves 123: 61 whole characters take 122, so a plain cut would split the 62nd.
    for (int i = 0; i < 100; ++i) {
        longUtf8 += "\xC3\xA9";  // two bytes each: the cut falls inside a character
    }
    // 1005 and 1006 are reserved for local use and may not be sent, while 999 and 5000 lie just
    // outside the range of 1000 to 4999. The two long reasons test the length limit, with one-byte
    // and two-byte characters.
    const Case cases[] = {
        {1000, "bye"},      {1006, "abnormal is not sendable"}, {1005, ""},       {999, "too low"},
        {5000, "too high"}, {4000, std::string(300, 'r')},      {1000, longUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        WebSocketRecorder events;
        auto ws = MakeWebSocket(Url(peer));
        ws->SetHandlers(events.Handlers());
        ws->Open();
        ASSERT_TRUE(events.WaitOpen());
        ws->Close(c.code, c.reason);
        EXPECT_FALSE(ws->IsOpen());
        // Our own Close raises neither a closed nor an error event, so the opening stays the only
        // entry.
        EXPECT_EQ(events.Read([&] { return events.order; }), std::vector<std::string>{"open"});
    }
}

}  // namespace
