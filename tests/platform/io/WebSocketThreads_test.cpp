// Close and destruction against a peer that streams frames without pause: from another
// thread, inside a handler, or by dropping the object; no handler runs once Close returns.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/io/WebSocket.h"
#include "support/PeerProcess.h"
#include "support/WebSocketRecorder.h"

namespace {

using namespace std::chrono_literals;
using platform::io::MakeWebSocket;
using platform::io::WebSocket;

// Closes, destroys and re-equips a WebSocket while its handlers run on another thread. Most tests
// connect to a streaming peer, let a recorder collect some frames, act on the socket and then
// compare the recorder's call count before and after a short pause. The last test pauses its peer
// instead, so that a connection attempt cannot complete. Recorder state is read through Read and
// WaitFor because the handlers may be writing to it at the same time.
std::string StreamUrl(const wltest::PeerProcess& peer) {
    return "ws://127.0.0.1:" + std::to_string(peer.port()) + "/";
}

TEST(WebSocketThreads, NoHandlerRunsAfterCloseReturnsOnAnotherThread) {
    const auto peer = wltest::PeerProcess::ReportingPort(wltest::WsPeerCommand({"stream"}));
    // Whether Close meets a handler in progress depends on timing, so several rounds give that
    // overlap more chances to occur.
    for (int round = 0; round < 5; ++round) {
        wltest::WebSocketRecorder events;
        // Both counters are shared between threads, hence atomic, and they are declared before ws
        // so that they outlive the socket whose handlers refer to them.
        std::atomic<bool> closeReturned = false;
        std::atomic<int> lateCalls = 0;
        auto ws = MakeWebSocket(StreamUrl(peer));
        ws->SetHandlers(events.Handlers([&](const char*) {
            // The flag is set only after Close has returned, so a handler that finds it true is
            // running too late.
            if (closeReturned) {
                ++lateCalls;
            }
        }));
        ws->Open();
        // Waiting for 50 frames makes sure the stream is flowing when Close arrives.
        ASSERT_TRUE(events.WaitFor([&] { return events.frames.size() >= 50u; }));
        std::thread closer([&] {
            ws->Close(1000, "done");
            closeReturned = true;
        });
        // After the join Close has returned, so the count read next must already be final.
        closer.join();
        const int calls = events.Read([&] { return events.calls; });
        // The peer goes on streaming, so 50 ms is enough time for a stray frame to show up in the
        // count.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(events.Read([&] { return events.calls; }), calls);
        EXPECT_EQ(lateCalls.load(), 0);
        EXPECT_FALSE(ws->IsOpen());
        ws->Close();  // twice is fine
    }
}

TEST(WebSocketThreads, CloseOrDestructionInsideAHandlerStopsFurtherHandlers) {
    enum class Inside { Close, Destroy };
    for (const Inside inside : {Inside::Close, Inside::Destroy}) {
        SCOPED_TRACE(inside == Inside::Close ? "Close in onBinary" : "destroyed in onBinary");
        const auto peer = wltest::PeerProcess::ReportingPort(wltest::WsPeerCommand({"stream"}));
        wltest::WebSocketRecorder events;
        std::unique_ptr<WebSocket> ws = MakeWebSocket(StreamUrl(peer));
        std::atomic<bool> acted = false;
        std::atomic<bool> actionDone = false;  // orders the handler's use of ws before ours
        ws->SetHandlers(events.Handlers([&](const char* what) {
            // exchange returns the old value, so only the first frame triggers the action; further
            // frames would merely raise the counts checked at the end.
            if (std::string(what) == "binary" && !acted.exchange(true)) {
                if (inside == Inside::Close) {
                    ws->Close();
                    EXPECT_FALSE(ws->IsOpen());
                } else {
                    // The destructor runs on the thread that is calling this handler, so it has to
                    // return without waiting for the handler to finish.
                    ws.reset();
                }
                actionDone = true;
            }
        }));
        ws->Open();
        ASSERT_TRUE(events.WaitFor([&] { return !events.frames.empty(); }));
        // A recorded frame does not prove that the action inside the handler is over. This polls
        // for it at most 1000 times 5 ms, about 5 s.
        for (int i = 0; i < 1000 && !actionDone; ++i) {
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_TRUE(actionDone);
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(events.Read([&] { return events.frames.size(); }), 1u);
        EXPECT_EQ(events.Read([&] { return events.calls; }), 2) << "open and one frame";
        ws.reset();  // joins (or, destroyed inside, nothing left to do)
    }
}

TEST(WebSocketThreads, DestroyingWithoutCloseStopsTheThreadAndTheHandlers) {
    const auto peer = wltest::PeerProcess::ReportingPort(wltest::WsPeerCommand({"stream"}));
    wltest::WebSocketRecorder events;
    auto ws = MakeWebSocket(StreamUrl(peer));
    ws->SetHandlers(events.Handlers());
    ws->Open();
    ASSERT_TRUE(events.WaitFor([&] { return events.frames.size() >= 20u; }));
    // Here the destructor alone has to give the guarantee that Close gives: once it returns, the
    // call count stays the same.
    ws.reset();
    const int calls = events.Read([&] { return events.calls; });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(events.Read([&] { return events.calls; }), calls);

    // Never opened, or closed while still connecting: nothing is reported.
    auto idle = MakeWebSocket(StreamUrl(peer));
    idle.reset();
    wltest::WebSocketRecorder early;
    auto connecting = MakeWebSocket(StreamUrl(peer));
    connecting->SetHandlers(early.Handlers());
    connecting->Open();
    connecting->Close();
    EXPECT_FALSE(connecting->IsOpen());
    // Sending on a closed socket is refused through the return value, not by an exception.
    EXPECT_FALSE(connecting->Send(std::vector<std::uint8_t>{1}));
    // Zero calls also means that a Close by the owner does not come back as a closed event.
    EXPECT_EQ(early.Read([&] { return early.calls; }), 0);
}

}  // namespace

namespace {

TEST(WebSocketThreads, HandlersSwappedAfterOpenTakeOverTheFrames) {
    const auto peer = wltest::PeerProcess::ReportingPort(wltest::WsPeerCommand({"stream"}));
    // Both recorders are declared before ws, so they outlive the socket that calls into them.
    wltest::WebSocketRecorder first, second;
    auto ws = MakeWebSocket(StreamUrl(peer));
    ws->SetHandlers(first.Handlers());
    ws->Open();
    ASSERT_TRUE(first.WaitFor([&] { return first.frames.size() >= 10u; }));
    ws->SetHandlers(second.Handlers());
    // Read after the swap, when one call to the old handlers may still be under way. If 12 calls
    // are counted here, 13 is still allowed later, but 14 is not.
    const int callsAtSwap = first.Read([&] { return first.calls; });
    ASSERT_TRUE(second.WaitFor([&] { return second.frames.size() >= 10u; }));
    // At most the one call that was running when the swap returned.
    EXPECT_LE(first.Read([&] { return first.calls; }), callsAtSwap + 1);
    ws->SetHandlers({});  // detached: frames are read and dropped
    const int secondCalls = second.Read([&] { return second.calls; });
    std::this_thread::sleep_for(50ms);
    EXPECT_LE(second.Read([&] { return second.calls; }), secondCalls + 1);
    // Taking the handlers away does not end the connection.
    EXPECT_TRUE(ws->IsOpen());
    ws->Close();
}

}  // namespace

namespace {

// Close at once after Open, mostly before the I/O thread has begun: nothing may still wait
// for the connect time-out (the peer is stopped, so only that would end an attempt).
TEST(WebSocketThreads, CloseRightAfterOpenDoesNotWaitForTheConnectTimeout) {
    auto peer = wltest::PeerProcess::ReportingPort(wltest::WsPeerCommand({"echo"}));
    peer.Pause();
    // Runs as a separate task so that a Close that hangs shows up as a wait that times out, not as
    // a stuck test. The task refers to peer, which is declared earlier and therefore outlives it.
    auto rounds = std::async(std::launch::async, [&] {
        for (int i = 0; i < 10; ++i) {
            platform::io::WebSocketOptions options;
            // Longer than the 4 s allowed for all ten rounds together, so a single Close that sits
            // out the time-out is enough to fail the test.
            options.connectTimeout = 5s;
            wltest::WebSocketRecorder events;
            auto ws = MakeWebSocket(StreamUrl(peer), options);
            ws->SetHandlers(events.Handlers());
            ws->Open();
            ws->Close();
            if (events.Read([&] { return events.calls; }) != 0) {
                return false;
            }
        }
        return true;
    });
    // The future's destructor still waits for the task, so even after a failure here the test ends
    // only when the rounds have finished.
    ASSERT_EQ(rounds.wait_for(4s), std::future_status::ready) << "Close waited for the time-out";
    EXPECT_TRUE(rounds.get());
}

}  // namespace
