// The outgoing queue: framework messages under their type's id, what the log shows of
// a frame, and the queue dropped on dispose.

#include "core/net/NetDataSendManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/net/NetCmdData.h"
#include "netproto/Client.pb.h"
#include "netproto/addressbook.pb.h"
#include "platform/io/BinaryWriter.h"
#include "platform/log/CaptureSink.h"
#include "support/NetFixture.h"

namespace {

using platform::log::CaptureSink;
using platform::log::Level;
using wltest::Frame;

// Gives the serialized message as a byte vector, the form in which Frame takes a payload.
std::vector<std::uint8_t> Bytes(const google::protobuf::Message& m) {
    const std::string s = m.SerializeAsString();
    return {s.begin(), s.end()};
}

}  // namespace

namespace {

class NetDataSendManagerTest : public wltest::NetFixture {};

TEST_F(NetDataSendManagerTest, FrameworkMessagesGoOutUnderTheirTypesIdAndUnknownTypesNot) {
    auto& socket = Connect();
    tutorial::Person ada;
    ada.set_name("Ada");
    EXPECT_TRUE(sender().SendNetMsg(ada));
    const CaptureSink log;
    // Pb::Man has no command id registered, so the send is refused before anything is queued and
    // the count stays at 1.
    EXPECT_FALSE(sender().SendNetMsg(Pb::Man{}));
    EXPECT_TRUE(log.Contains(Level::Error, "Pb.Man is null"));
    EXPECT_EQ(sender().queued(), 1u);
    // Sending just queues; the socket sees the frame during the update.
    Update();
    const auto sent = socket.sent();
    ASSERT_EQ(sent.size(), 1u);
    // Kind 0 marks a framework message, and (1, 2) is the id registered for tutorial.Person.
    EXPECT_EQ(sent[0], Frame(0, 1, 2, Bytes(ada)));
}

TEST_F(NetDataSendManagerTest, ThePayloadIsNotLoggedInFull) {
    auto& socket = Connect();
    auto record = objects().Get<NetCmdData>();
    record->firstVal = 2;
    // 200 payload bytes and the 12-byte header make the 212 in the log; firstVal 2 appears as "02
    // 00 00 00" after the kind.
    record->cmdData.assign(200, 0xAB);
    sender().AddToSendQueue(std::move(record), core::net::ProtoType::LuaProtoMsg);
    const CaptureSink log;
    Update();
    ASSERT_EQ(socket.sent().size(), 1u);
    bool found = false;
    for (const auto& e : log.entries()) {
        if (e.text.starts_with("bytes = > ")) {
            found = true;
            // All 212 bytes in hex would need over 400 characters, so staying under 100 proves the
            // dump is cut short.
            EXPECT_LT(e.text.size(), 100u) << e.text;
            EXPECT_NE(e.text.find("212 bytes: 01 00 00 00 02 00 00 00"), std::string::npos)
                << e.text;
            EXPECT_NE(e.text.find("Length => 212"), std::string::npos) << e.text;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(NetDataSendManagerTest, DisposingDropsTheQueueAndReturnsTheWriters) {
    Connect();
    for (int i = 0; i < 3; ++i) {
        sender().AddToSendQueue(objects().Get<NetCmdData>(), core::net::ProtoType::LuaProtoMsg);
    }
    // The writer is taken when a record is queued, not when it is sent, so three queued records
    // leave 97.
    EXPECT_EQ(Spare<platform::io::BinaryWriter>(), 97);
    sender().OnDispose();
    EXPECT_EQ(sender().queued(), 0u);
    EXPECT_EQ(Spare<platform::io::BinaryWriter>(), 100);
    // The records are back as well, though no update has sent them.
    EXPECT_EQ(Spare<NetCmdData>(), 100);
}

}  // namespace
