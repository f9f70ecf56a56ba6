// Decoding and dispatch of received frames: script commands, framework messages, and
// every frame that cannot be decoded, each dropped with a log line while the frames
// behind it are still dispatched in the same update.

#include "core/net/NetDataReceiveManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/net/DisconnectHandler.h"
#include "core/net/NetCmdData.h"
#include "netproto/Client.pb.h"
#include "netproto/addressbook.pb.h"
#include "platform/io/BinaryReader.h"
#include "platform/log/CaptureSink.h"
#include "support/NetFixture.h"

namespace {

using core::net::AllCmdValueDatas;
using core::net::CmdValue;
using core::net::DisconnectHandler;
using platform::io::BinaryReader;
using platform::log::CaptureSink;
using platform::log::Level;
using wltest::Frame;

std::vector<std::uint8_t> Bytes(const google::protobuf::Message& m) {
    const std::string s = m.SerializeAsString();
    return {s.begin(), s.end()};
}

class NetDataReceiveManagerTest : public wltest::NetFixture {
  protected:
    void Queue(const std::vector<std::uint8_t>& frame) {
        auto reader = objects().Get<BinaryReader>();
        reader->SetSource(frame);
        receiver().AddToDecodeCmds(std::move(reader));
    }
    // Dispatches the queue, recording the script commands as "first/second:payload".
    std::vector<std::string> Dispatch() {
        std::vector<std::string> got;
        receiver().SetScriptCommandSink([&got](std::shared_ptr<NetCmdData> r) {
            got.push_back(std::to_string(r->firstVal) + "/" + std::to_string(r->secondVal) + ":" +
                          std::string(r->cmdData.begin(), r->cmdData.end()));
            objects().Release(std::move(r));
        });
        EXPECT_NO_THROW(receiver().OnUpdate(0.02f));
        return got;
    }
    DisconnectHandler& group1() { return *dynamic_cast<DisconnectHandler*>(receiver().handler(1)); }
};

TEST_F(NetDataReceiveManagerTest, UndecodableFramesAreLoggedAndDroppedAndTheNextOnesStillArrive) {
    tutorial::Person person;
    person.set_name("Ada");
    struct Case {
        std::vector<std::uint8_t> frame;
        std::string logged;  // empty: nothing logged as an error
    };
    const std::vector<Case> cases = {
        {{1, 0, 0, 0, 9}, "dropped a received frame shorter than its header: 5 bytes"},
        {Frame(0, 9, 9, {1}),
         "dropped a framework message of no known type: kind 0, command (9, 9), 13 bytes"},
        // (0, 200) would share the key of (1, 0) were the halves folded together.
        {Frame(0, 0, 202, {}),
         "dropped a framework message of no known type: kind 0, command (0, 202), 12 bytes"},
        {Frame(0, 1, 2, {0x0A, 0x7F}),
         "dropped a framework message that does not parse as tutorial.Person: kind 0, command "
         "(1, 2), 14 bytes"},
        {Frame(1, 7, 8, {'o', 'k'}), ""},
        {Frame(2, 1, 2, Bytes(person)), ""},  // kind 2: the framework path
        {Frame(1, 7, 9), ""},
    };
    for (const auto& c : cases) {
        Queue(c.frame);
    }
    const CaptureSink log;
    EXPECT_EQ(Dispatch(), (std::vector<std::string>{"7/8:ok", "7/9:"}));
    for (const auto& c : cases) {
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.Contains(Level::Error, c.logged)) << c.logged;
        }
    }
    EXPECT_EQ(receiver().queued(), 0u);
    EXPECT_EQ(Spare<BinaryReader>(), 100) << "every reader went back";
    EXPECT_EQ(group1().loginCount(), 0) << "(1, 2) has no route in group 1";
}

TEST_F(NetDataReceiveManagerTest, TheCommandKeyKeepsBothHalves) {
    AllCmdValueDatas values;
    values.AddCmdValue<Pb::PersonMc>({0, 200});
    values.AddCmdValue<Pb::Man>({1, 0});
    EXPECT_EQ(values.GetCmdObj(0, 200)->GetDescriptor()->full_name(), "Pb.PersonMc");
    EXPECT_EQ(values.GetCmdObj(1, 0)->GetDescriptor()->full_name(), "Pb.Man");
    EXPECT_EQ(values.GetCmdObj(0, 400), nullptr);
    EXPECT_EQ(values.GetCmdValue<Pb::Man>(), (CmdValue{1, 0}));
    EXPECT_THROW(values.AddCmdValue<Pb::Man>({4, 4}), std::invalid_argument);
    EXPECT_THROW(values.AddCmdValue<tutorial::Person>({1, 0}), std::invalid_argument);
    const CaptureSink log;
    EXPECT_FALSE(values.GetCmdValue<tutorial::AddressBook>().has_value());
    EXPECT_TRUE(log.Contains(Level::Error, "tutorial.AddressBook is null"));
}

TEST_F(NetDataReceiveManagerTest, FrameworkMessagesReachTheirRouteAndTheirObjectsAreReused) {
    // The sample route (1, 1) has no type in the framework's set: registered here.
    receiver().cmdValues().OnDispose();
    receiver().cmdValues().AddCmdValue<tutorial::Person>({1, 1});
    tutorial::Person person;
    person.set_name("Ada");
    person.set_id(7);
    Queue(Frame(0, 1, 1, Bytes(person)));
    Queue(Frame(0, 1, 1, Bytes(person)));
    EXPECT_TRUE(Dispatch().empty());
    EXPECT_EQ(group1().loginCount(), 2);
    EXPECT_EQ(receiver().cmdValues().SpareObjects(1, 1), AllCmdValueDatas::kObjectsPerType);
}

TEST_F(NetDataReceiveManagerTest, AnEmptyRecordPoolMakesNewRecordsWithOneWarning) {
    std::vector<std::shared_ptr<NetCmdData>> taken;
    while (Spare<NetCmdData>() > 0) {
        taken.push_back(objects().Get<NetCmdData>());
    }
    Queue(Frame(1, 1, 1, {'a'}));
    Queue(Frame(1, 1, 2, {'b'}));
    const CaptureSink log;
    EXPECT_EQ(Dispatch(), (std::vector<std::string>{"1/1:a", "1/2:b"}));
    EXPECT_EQ(log.Count("the NetCmdData pool is empty"), 1u);
}

TEST_F(NetDataReceiveManagerTest, AFailingHandlerLosesNothing) {
    struct Throwing : core::net::BaseHandler {
        void AddHandle() override {}
        void Proccess(const Message&, std::uint32_t) override { throw std::runtime_error("no"); }
    };
    receiver().SetHandler(1, std::make_unique<Throwing>());
    tutorial::Person person;
    Queue(Frame(0, 1, 2, Bytes(person)));
    Queue(Frame(1, 3, 3));
    const CaptureSink log;
    EXPECT_EQ(Dispatch(), (std::vector<std::string>{"3/3:"}));
    EXPECT_TRUE(
        log.Contains(Level::Error, "the handler of kind 0, command (1, 2), 12 bytes failed: no"));
    EXPECT_EQ(Spare<BinaryReader>(), 100);
}

TEST_F(NetDataReceiveManagerTest, PoolsMadeAnewAreTheOnesUsedFromThenOn) {
    Queue(Frame(1, 1, 1));
    Dispatch();              // the pools are found and kept
    objects().Initialize();  // every pool made again
    Queue(Frame(1, 1, 2));
    Queue(Frame(1, 1, 3));
    EXPECT_EQ(Dispatch(), (std::vector<std::string>{"1/2:", "1/3:"}));
    EXPECT_EQ(Spare<BinaryReader>(), 100) << "returned to the new pool";
    EXPECT_EQ(Spare<NetCmdData>(), 100);
}

// The fuzz target's property over a fixed sequence of odd frames: nothing is raised, and
// exactly the script commands arrive, each with the bytes after its header.
TEST_F(NetDataReceiveManagerTest, ArbitraryFramesAreDispatchedOrDroppedNeverRaised) {
    std::uint32_t x = 2024;
    const auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    std::vector<std::string> batch;  // the script commands queued since the last dispatch
    std::size_t commands = 0;
    platform::log::Logger::Engine().SetEnabled(false);
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::uint8_t> frame(next() % 40);
        for (auto& b : frame) {
            b = static_cast<std::uint8_t>(next());
        }
        if (frame.size() >= 12 && next() % 2 == 0) {
            frame[0] = static_cast<std::uint8_t>(next() % 3);  // kinds 0, 1 and 2
            frame[1] = frame[2] = frame[3] = 0;
            frame[4] = 1;
            frame[5] = frame[6] = frame[7] = 0;
        }
        std::int32_t kind = 0;
        if (frame.size() >= 4) {
            std::memcpy(&kind, frame.data(), 4);
        }
        if (frame.size() >= 12 && kind == 1) {
            std::uint32_t first = 0;
            std::uint32_t second = 0;
            std::memcpy(&first, frame.data() + 4, 4);
            std::memcpy(&second, frame.data() + 8, 4);
            batch.push_back(std::to_string(first) + "/" + std::to_string(second) + ":" +
                            std::string(frame.begin() + 12, frame.end()));
        }
        Queue(frame);
        if (i % 50 == 49) {  // within the readers the pool holds
            EXPECT_EQ(Dispatch(), batch) << "batch ending at frame " << i;
            commands += batch.size();
            batch.clear();
        }
    }
    platform::log::Logger::Engine().SetEnabled(true);
    EXPECT_GT(commands, 100u) << "the sequence reaches the script path";
    EXPECT_EQ(Spare<BinaryReader>(), 100);
}

}  // namespace

namespace {

// Only an exception no handler catches (in the field: running out of memory) leaves an
// update early. The frames already dispatched are not dispatched again, and those not
// reached come first in the next update.
TEST_F(NetDataReceiveManagerTest, AnUpdateLeftByAnEscapingThrowDispatchesEachFrameOnce) {
    std::vector<std::string> got;
    receiver().SetScriptCommandSink([&](std::shared_ptr<NetCmdData> r) {
        got.push_back(std::to_string(r->secondVal));
        objects().Release(std::move(r));
        if (got.size() == 2) {
            throw 7;  // not a std::exception: the dispatch does not contain it
        }
    });
    for (std::uint32_t second = 1; second <= 4; ++second) {
        Queue(Frame(1, 5, second));
    }
    EXPECT_THROW(receiver().OnUpdate(0.02f), int);
    Queue(Frame(1, 5, 5));
    receiver().OnUpdate(0.02f);
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

}  // namespace
