// The game-server session over the in-process WebSocket stand-in, whose handlers run on
// a thread of their own as the real client's do.

#include "core/manager/WebSocketManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/net/NetCmdData.h"
#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/log/CaptureSink.h"
#include "support/NetFixture.h"

namespace {

using platform::io::BinaryReader;
using platform::io::BinaryWriter;
using platform::log::CaptureSink;
using platform::log::Level;
using wltest::Frame;

// Tests act as the server through Deliver, ServerClose or Fail, call Drain so that the handler
// thread has finished, and then look at the session. Skipping Drain would let the checks race with
// the handlers.
class WebSocketManagerTest : public wltest::NetFixture {
  protected:
    // What the receive queue dispatches as script commands, by their secondVal.
    std::vector<std::uint32_t> Received() {
        std::vector<std::uint32_t> got;
        receiver().SetScriptCommandSink([&got](std::shared_ptr<NetCmdData> record) {
            got.push_back(record->secondVal);
            // The sink owns the record it is handed and gives it back to the pool here; secondVal
            // is read first because the pointer is moved away.
            objects().Release(std::move(record));
        });
        // One call runs a single update, so frames that update leaves waiting need a second call.
        Update();
        // The sink holds a reference to the local vector, so it is replaced before returning; left
        // in place, a later update would write into a dead object.
        receiver().SetScriptCommandSink({});
        return got;
    }
};

TEST_F(WebSocketManagerTest, SendsNothingBeforeConnectingOrAfterTheServerClosed) {
    // The same writer is offered before connecting, while open and after the close. The single
    // entry in sent() at the end is the middle attempt.
    BinaryWriter writer;
    writer.Write(std::int32_t{1});
    EXPECT_FALSE(session().SendMessage(writer));

    const CaptureSink log;
    auto& socket = Connect();
    EXPECT_TRUE(log.Contains(Level::Info, "------------WebSocket Opening"));
    EXPECT_TRUE(log.Contains(Level::Info, "------------WebSocket Open!"));
    EXPECT_TRUE(session().SendMessage(writer));
    socket.ServerClose(1001, "going away");
    socket.Drain();
    EXPECT_TRUE(
        log.Contains(Level::Info, "------------WebSocket closed! Code: 1001 Message: going away"));
    EXPECT_FALSE(session().SendMessage(writer));
    EXPECT_EQ(socket.sent().size(), 1u);
}

TEST_F(WebSocketManagerTest, AFrameCarriesOnlyTheMessageNotTheRestOfTheWritersBuffer) {
    auto& socket = Connect();
    BinaryWriter writer;
    // Thirty 4-byte integers make the 120-byte first frame and grow the buffer well past what the
    // second message needs.
    for (std::int32_t i = 0; i < 30; ++i) {
        writer.Write(i);
    }
    ASSERT_TRUE(session().SendMessage(writer));
    writer.Reset();
    writer.Write(std::uint32_t{0xA1B2C3D4});
    // Without spare capacity the next send could not tell the message's length from the buffer's.
    ASSERT_GT(writer.capacity(), 4u);
    ASSERT_TRUE(session().SendMessage(writer));
    const auto sent = socket.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), 120u);
    // The integer goes out little-endian, so 0xA1B2C3D4 starts with its low byte, D4.
    EXPECT_EQ(sent[1], (std::vector<std::uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));
}

TEST_F(WebSocketManagerTest, FramesReachTheReceiveQueueInArrivalOrderInTheNextUpdate) {
    auto& socket = Connect();
    for (std::uint32_t i = 1; i <= 3; ++i) {
        socket.Deliver(Frame(1, 5, i, {static_cast<std::uint8_t>(i)}));
    }
    socket.Drain();
    EXPECT_EQ(receiver().queued(), 0u) << "nothing is parsed in the handler";
    EXPECT_EQ(session().waitingFrames(), 3u);
    EXPECT_EQ(Received(), (std::vector<std::uint32_t>{1, 2, 3}));
    // The three readers that carried the frames are back in their pool of 100.
    EXPECT_EQ(Spare<BinaryReader>(), 100);
}

TEST_F(WebSocketManagerTest, CloseDropsWaitingFramesAndNoHandlerRunsAfterIt) {
    auto& socket = Connect();
    socket.Deliver(Frame(1, 5, 1));
    socket.Drain();
    ASSERT_EQ(session().waitingFrames(), 1u);
    session().Close();
    EXPECT_EQ(session().waitingFrames(), 0u);
    EXPECT_EQ(sockets.last(), nullptr) << "the connection is let go";
    EXPECT_FALSE(session().IsOpen());
    // An update after the close shows that the waiting frame is really gone, not just left out of
    // the count.
    EXPECT_TRUE(Received().empty());
    session().Close();  // twice is harmless
}

TEST_F(WebSocketManagerTest, ConnectingAgainClosesTheOldSessionFirst) {
    auto& first = Connect("ws://127.0.0.1:1/a");
    first.Deliver(Frame(1, 5, 1));
    first.Drain();
    // Connecting again closes the earlier session, so `first` is not used past this point.
    auto& second = Connect("ws://127.0.0.1:1/b");
    EXPECT_EQ(sockets.made(), 2);
    EXPECT_EQ(second.url, "ws://127.0.0.1:1/b");
    EXPECT_EQ(second.options.pingInterval, std::chrono::milliseconds(1000));
    EXPECT_EQ(session().waitingFrames(), 0u) << "the old session's frames went with it";
    second.Deliver(Frame(1, 5, 2));
    second.Drain();
    EXPECT_EQ(Received(), (std::vector<std::uint32_t>{2}));
}

TEST_F(WebSocketManagerTest, AnUnparsableUrlRaisesBeforeAnyConnectionExists) {
    EXPECT_THROW(session().ConnectServer("http://127.0.0.1/x"), std::invalid_argument);
    // The URL is checked before a socket is made, so a refused one leaves nothing to close.
    EXPECT_EQ(sockets.made(), 0);
    EXPECT_FALSE(session().IsOpen());
}

TEST_F(WebSocketManagerTest, ErrorsAreLoggedInTheSessionsWords) {
    struct Case {
        platform::io::WebSocketError error;
        std::string logged;
    };
    // An empty reason becomes "Unknown Error " with its own trailing space, which also separates
    // it from the status part. That part appears for status 403 and is left out for 0.
    const std::vector<Case> cases = {
        {{"", 0, ""}, "------------WebSocket error occured: Unknown Error "},
        {{"connection refused", 0, ""}, "------------WebSocket error occured: connection refused"},
        {{"", 403, "Forbidden"},
         "------------WebSocket error occured: Unknown Error Status Code from Server: 403 and "
         "Message: Forbidden"},
    };
    for (const auto& c : cases) {
        auto& socket = Connect();
        // Created after Connect, so the opening lines stay out of the count of exactly one entry.
        const CaptureSink log;
        socket.Fail(c.error);
        socket.Drain();
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u) << c.logged;
        EXPECT_EQ(entries[0].level, Level::Error);
        EXPECT_EQ(entries[0].text, c.logged);
        EXPECT_FALSE(session().IsOpen());
    }
}

TEST_F(WebSocketManagerTest, ABurstBeyondTheFreeReadersWaitsForTheNextUpdate) {
    auto& socket = Connect();
    // With 100 pooled readers, the first update takes frames 0 to 99 and leaves 50; the second
    // takes 100 to 149.
    constexpr std::uint32_t kBurst = 150;
    for (std::uint32_t i = 0; i < kBurst; ++i) {
        socket.Deliver(Frame(1, 5, i));
    }
    socket.Drain();
    std::vector<std::uint32_t> got;
    ASSERT_NO_THROW(got = Received());
    EXPECT_EQ(got.size(), 100u);
    EXPECT_EQ(session().waitingFrames(), kBurst - 100);
    const auto rest = Received();
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_EQ(got.size(), kBurst);
    for (std::uint32_t i = 0; i < kBurst; ++i) {
        EXPECT_EQ(got[i], i) << "arrival order";
    }
    EXPECT_EQ(Spare<BinaryReader>(), 100);
}

TEST_F(WebSocketManagerTest, AConnectionThatRaisesAfterCloseFeedsNothing) {
    // Makes a closed socket linger and go on raising events, which the test then reaches through
    // lingering(0).
    sockets.keepRaising = true;
    Connect("ws://127.0.0.1:1/old");
    session().Close();
    auto* old = sockets.lingering(0);
    old->Deliver(Frame(1, 5, 1));
    old->Fail({"late", 0, ""});
    old->Drain();
    EXPECT_EQ(session().waitingFrames(), 0u);
    auto& current = Connect("ws://127.0.0.1:1/new");
    // This late frame arrives while a new session is open, so dropping it has to depend on which
    // connection raised it, not on whether some session is open.
    old->Deliver(Frame(1, 5, 2));
    current.Deliver(Frame(1, 5, 3));
    old->Drain();
    current.Drain();
    EXPECT_EQ(Received(), (std::vector<std::uint32_t>{3})) << "only the current session's frame";
}

}  // namespace
