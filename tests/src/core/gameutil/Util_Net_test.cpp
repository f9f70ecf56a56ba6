// Networking as scripts use it, with real scripts through the Lua runtime: connecting,
// sending command records, and CmdHandler.OnRecvCmd for what arrives.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/net/NetCmdData.h"
#include "netproto/addressbook.pb.h"
#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/log/CaptureSink.h"
#include "support/AllocationCount.h"
#include "support/NetFixture.h"
#include "support/ScriptHost.h"

namespace {

using platform::io::BinaryReader;
using platform::io::BinaryWriter;
using platform::log::CaptureSink;
using platform::log::Level;
using wltest::Frame;

// Each entry in got reads "count first/second bytes": a record (5, 1) carrying 'h', 0, 'i' becomes
// "1 5/1 104 0 105", and an empty payload leaves the blank after the second number. The entry is
// written before the check for 13, so a command that fails is still listed, but the error leaves
// before a reply is built and before the record is handed back.
constexpr const char* kChat = R"lua(
Util = core.gameutil.Util
got = {}
-- Each received command is answered with secondVal + 1 and the same bytes.
CmdHandler = {}
function CmdHandler.OnRecvCmd(args)
  local r = args[1]
  got[#got + 1] = #args .. ' ' .. r.firstVal .. '/' .. r.secondVal .. ' ' ..
    table.concat({r.cmdData:byte(1, -1)}, ' ')
  if r.firstVal == 13 then error('no such command') end
  local reply = Util.GetNetCmdData()
  reply.firstVal = r.firstVal
  reply.secondVal = r.secondVal + 1
  reply.cmdData = r.cmdData
  Util.SendNetCmdData(reply)
  Util.AddToNetCmdDataPool(r)
end
)lua";

// Puts a Lua state on top of the network fixture. Scripts act through host, while the base class
// supplies the sockets, the sender, the receiver and the pool counts that the C++ side checks.
class UtilNetTest : public wltest::NetFixture {
  protected:
    // The base set-up comes first and the state is built on it. Each test begins with the chat
    // handler in place; a test that needs other behaviour assigns its own CmdHandler.OnRecvCmd
    // afterwards.
    void SetUp() override {
        NetFixture::SetUp();
        host.emplace();
        host->Run(kChat);
    }
    // Reverse order of SetUp: the Lua state and whatever records its scripts still hold go while
    // the base fixture is still standing.
    void TearDown() override {
        host.reset();
        NetFixture::TearDown();
    }
    // Joins the entries with a comma and a blank, in order of arrival; the result is empty when
    // the handler has not run.
    std::string Got() { return host->Eval("return table.concat(got, ', ')"); }

    std::optional<wltest::ScriptHost> host;
};

TEST_F(UtilNetTest, RecordsSentFromLuaGoOutInTheFrameLayout) {
    host->Run("Util.ConnectServer('ws://127.0.0.1:1/chat')");
    auto* socket = sockets.last();
    ASSERT_NE(socket, nullptr);
    // Counted before the script takes its records, so that the same number afterwards means that
    // each one taken came back.
    const int spare = Spare<NetCmdData>();
    // The first case reads the record after sending it: both numbers and the payload are already
    // cleared, so a script must not rely on a record it has sent. The second uses 4000000000,
    // which does not fit a signed 32-bit integer. The third makes a record outside the pool whose
    // payload is two zero bytes, so length does not stop at a zero. Sending nil is accepted and
    // queues nothing.
    wltest::ExpectLua(
        *host,
        {
            {"c = Util.GetNetCmdData(); c.firstVal = 3; c.secondVal = 7\n"
             "c.cmdData = '\\1\\0\\2\\0\\3'; Util.SendNetCmdData(c)\n"
             "return c.firstVal .. ' ' .. c.secondVal .. ' ' .. #c.cmdData",
             "0 0 0"},
            {"local e = Util.GetNetCmdData(); e.firstVal = 4000000000; Util.SendNetCmdData(e)\n"
             "return 'sent'",
             "sent"},
            {"local n = NetCmdData(); n.cmdData = '\\0\\0'; return #n.cmdData", "2"},
            {"Util.SendNetCmdData(nil) return 'ignored'", "ignored"},
        });
    EXPECT_EQ(Spare<NetCmdData>(), spare) << "sent records are back in the pool";
    // Two of the script's calls queued something: c and e. The record made by NetCmdData() was not
    // sent and the nil was ignored.
    EXPECT_EQ(sender().queued(), 2u);
    // Sending from Lua just queues; the frames reach the socket in this update.
    Update();
    const auto sent = socket->sent();
    ASSERT_EQ(sent.size(), 2u);
    // Written from the layout by hand: kind, firstVal, secondVal, payload.
    EXPECT_EQ(sent[0],
              (std::vector<std::uint8_t>{1, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 1, 0, 2, 0, 3}));
    // 4000000000 is 0xEE6B2800, written with the low byte first as 00 28 6B EE. With no payload
    // the frame ends after the three four-byte fields, at 12 bytes.
    EXPECT_EQ(sent[1], (std::vector<std::uint8_t>{1, 0, 0, 0, 0x00, 0x28, 0x6B, 0xEE, 0, 0, 0, 0}));
    EXPECT_EQ(Spare<BinaryWriter>(), 100);
}

TEST_F(UtilNetTest, ReceivedCommandsReachOnRecvCmdInOrderAndRepliesGoOutInTheSameUpdate) {
    host->Run("Util.ConnectServer('ws://127.0.0.1:1/chat')");
    auto* socket = sockets.last();
    // Both frames are in before the single Update below, so that one call has to decode them, run
    // the handler twice and flush both replies.
    socket->Deliver(Frame(1, 5, 1, {'h', 0, 'i'}));
    socket->Deliver(Frame(1, 5, 3));
    socket->Drain();
    Update();
    // The second entry ends in a blank because its payload is empty.
    EXPECT_EQ(Got(), "1 5/1 104 0 105, 1 5/3 ");
    const auto sent = socket->sent();
    ASSERT_EQ(sent.size(), 2u);
    // The reply keeps firstVal and the bytes, zero included, and carries secondVal + 1: 1 becomes
    // 2, and 3 becomes 4 in the next frame.
    EXPECT_EQ(sent[0], Frame(1, 5, 2, {'h', 0, 'i'}));
    EXPECT_EQ(sent[1], Frame(1, 5, 4));
    // Four records were in use: the two received ones go back through the script's
    // AddToNetCmdDataPool, the two replies through the send.
    EXPECT_EQ(Spare<NetCmdData>(), 100);
    EXPECT_EQ(Spare<BinaryReader>(), 100);
}

TEST_F(UtilNetTest, AScriptErrorInOnRecvCmdIsLoggedWithItsTracebackAndTheNextCommandArrives) {
    host->Run("Util.ConnectServer('ws://127.0.0.1:1/chat')");
    auto* socket = sockets.last();
    // 13 is the value the chat handler raises an error for; the ordinary command behind it shows
    // that the queue goes on.
    socket->Deliver(Frame(1, 13, 1));
    socket->Deliver(Frame(1, 5, 1));
    socket->Drain();
    // Opened after connecting and delivering, so it holds just what the update logs.
    const CaptureSink log;
    // The script error must stay inside the dispatch; were it to escape as an exception, the
    // second command would be left unhandled.
    ASSERT_NO_THROW(Update());
    EXPECT_EQ(Got(), "1 13/1 , 1 5/1 ");
    EXPECT_TRUE(
        log.Contains(Level::Error, "CmdHandler.OnRecvCmd failed for kind 1, command (13, 1)"));
    EXPECT_TRUE(log.Contains(Level::Error, "no such command"));
    EXPECT_TRUE(log.Contains(Level::Error, "stack traceback"));
    // The reader of the failed command goes back to its pool as well.
    EXPECT_EQ(Spare<BinaryReader>(), 100);
    // One reply, for (5, 1). The failing command left the handler before it could send.
    EXPECT_EQ(socket->sent().size(), 1u);
}

TEST_F(UtilNetTest, ConnectingAgainFromLuaClosesTheOldSession) {
    host->Run("Util.ConnectServer('ws://127.0.0.1:1/a')");
    auto* first = sockets.last();
    // The frame is drained but no update follows, so it is still waiting for dispatch when the
    // script connects again.
    first->Deliver(Frame(1, 5, 1));
    first->Drain();
    host->Run("Util.ConnectServer('ws://127.0.0.1:1/b')");
    EXPECT_EQ(sockets.made(), 2);
    Update();
    EXPECT_EQ(Got(), "") << "the old session's frame was dropped with it";
    // A scheme other than a WebSocket one raises a Lua error. The parentheses around pcall cut its
    // results to the first, the status.
    EXPECT_EQ(host->Eval("return (pcall(Util.ConnectServer, 'http://127.0.0.1/x'))"), "false");
}

TEST_F(UtilNetTest, ARecordHandedBackTwiceIsKeptOnce) {
    const int spare = Spare<NetCmdData>();
    const CaptureSink log;
    // Had the pool stored the record twice, the next two requests would both return it and x == y
    // would be true: two users would then write to one record. Both records are handed back before
    // the comparison is returned, so the count can be checked below.
    wltest::ExpectLua(*host, {
                                 {"a = Util.GetNetCmdData(); Util.AddToNetCmdDataPool(a)\n"
                                  "Util.AddToNetCmdDataPool(a)\n"
                                  "local x, y = Util.GetNetCmdData(), Util.GetNetCmdData()\n"
                                  "local same = x == y\n"
                                  "Util.AddToNetCmdDataPool(x); Util.AddToNetCmdDataPool(y)\n"
                                  "return tostring(same)",
                                  "false"},
                             });
    EXPECT_EQ(Spare<NetCmdData>(), spare);
    EXPECT_TRUE(log.Contains(Level::Error, "a NetCmdData was handed back to its pool twice"));
}

TEST_F(UtilNetTest, CommandsWhileTheConnectionIsNotOpenAreDroppedWithACount) {
    // Set before connecting, so that the socket made by the script stays short of open.
    sockets.holdOpen = true;
    // Sending raises no error here: the three records are accepted and queued, and their fate is
    // decided in the next update.
    host->Run(
        "Util.ConnectServer('ws://127.0.0.1:1/chat')\n"
        "for i = 1, 3 do local c = Util.GetNetCmdData(); c.firstVal = i; Util.SendNetCmdData(c) "
        "end");
    const CaptureSink log;
    // The update finds the connection not open and discards the whole queue with one warning that
    // gives the number, not one per command.
    Update();
    EXPECT_TRUE(log.Contains(Level::Warning, "dropped 3 commands: the connection is not open"));
    EXPECT_EQ(sender().queued(), 0u) << "not kept for a later connection";
    EXPECT_EQ(Spare<BinaryWriter>(), 100);
}

TEST_F(UtilNetTest, DispatchAllocatesNothingPerMessageButThePayloadInSteadyState) {
    // The handler takes the payload's length and hands the record back at once, without building
    // strings or tables of its own that would blur the count.
    host->Run(
        "n = 0\n"
        "function CmdHandler.OnRecvCmd(args)\n"
        "  local r = args[1]; n = n + #r.cmdData; Util.AddToNetCmdDataPool(r)\n"
        "end");
    constexpr int kMessages = 64;
    const std::vector<std::uint8_t> frame = Frame(1, 2, 3, std::vector<std::uint8_t>(40, 7));
    // Puts readers straight into the decode queue, past the socket, so that what is measured is
    // decoding and dispatch alone.
    const auto queue = [&] {
        for (int i = 0; i < kMessages; ++i) {
            auto reader = objects().Get<BinaryReader>();
            reader->SetSource(frame);
            receiver().AddToDecodeCmds(std::move(reader));
        }
    };
    for (int round = 0; round < 3; ++round) {  // warm: pools, queues, the Lua caller
        queue();
        receiver().OnUpdate(0.02f);
    }
    // Filled before the counter is read, because taking readers and setting their source may
    // allocate too.
    queue();
    const std::size_t before = wltest::AllocationCount();
    receiver().OnUpdate(0.02f);
    const std::size_t allocations = wltest::AllocationCount() - before;
    // 64 messages may cost 64 allocations at most, so a single further allocation per message
    // would fail the test.
    EXPECT_LE(allocations, static_cast<std::size_t>(kMessages))
        << "one payload per message at most";
    // Proof that the messages were really handled: three warm rounds and the measured one make 4 *
    // 64 * 40 = 10240 payload bytes.
    EXPECT_EQ(host->Eval("return n"), std::to_string(4 * kMessages * 40));
    EXPECT_EQ(Spare<NetCmdData>(), 100);
}

// A pooled record keeps its Lua value and its argument array from message to message:
// the same record is the same userdata, an array the script emptied is filled again, and
// a record the script keeps stays whole while others arrive.
TEST_F(UtilNetTest, ARecordIsTheSameLuaValueEachTimeItArrivesWhateverTheScriptDidLastTime) {
    // Message 2 empties its argument array, and message 4 is stored in kept instead of going back.
    // The others are handed back, which lets the next message reuse the record.
    host->Run(
        "seen, kept, arrays = {}, {}, {}\n"
        "function CmdHandler.OnRecvCmd(args)\n"
        "  local r = args[1]\n"
        "  seen[#seen + 1] = r; arrays[#arrays + 1] = args\n"
        "  if r.secondVal == 2 then table.remove(args, 1) end\n"
        "  if r.secondVal == 4 then kept[#kept + 1] = r else Util.AddToNetCmdDataPool(r) end\n"
        "end");
    // One message per update, so each record is back in the pool before the next one is requested;
    // a batch would need several records at a time and the identities checked below would not
    // hold.
    for (std::uint32_t second = 1; second <= 5; ++second) {
        const std::string payload = "m" + std::to_string(second);
        auto reader = objects().Get<BinaryReader>();
        reader->SetSource(Frame(1, 9, second, {payload.begin(), payload.end()}));
        receiver().AddToDecodeCmds(std::move(reader));
        receiver().OnUpdate(0.02f);
    }
    wltest::ExpectLua(
        *host,
        {
            // The pool hands the record returned last out first: 1, 2, 3 and 4 are one
            // record; 4 is kept, so 5 is another.
            {"return tostring(rawequal(seen[1], seen[2])) .. tostring(rawequal(seen[2], "
             "seen[3])) .. tostring(rawequal(seen[3], seen[4])) .. "
             "tostring(rawequal(seen[4], seen[5]))",
             "truetruetruefalse"},
            {"return tostring(rawequal(arrays[1], arrays[3])) .. #arrays[3] .. "
             "tostring(rawequal(arrays[3][1], seen[3]))",
             "true1true"},
            // Handed back, 5 is cleared; the kept 4 is not.
            {"return kept[1].secondVal .. kept[1].cmdData .. ' ' .. seen[5].secondVal", "4m4 0"},
            {"return tostring(kept[1] == seen[4]) .. tostring(kept[1] == seen[5])", "truefalse"},
        });
    EXPECT_EQ(Spare<NetCmdData>(), 99) << "the kept one is the script's";
}

// The record's hot crossings are made by the Lua side through the FFI: reading cmdData
// and handing the record back inside OnRecvCmd. Each case runs compiled and interpreted
// (jit.off), over enough messages for the JIT to compile the handler.
TEST_F(UtilNetTest, TheFastCrossingsOfARecordBehaveAsTheDeclaredOnes) {
    // For each message First notes the payload, tries a hand-back with a number, hands the record
    // back and reads it once more. secondVal 3 adds a second hand-back. secondVal 7 calls the
    // record's __index on a foreign userdata and then replaces the handler, which must take effect
    // from the next message on.
    host->Run(
        "bad, reads, twice, after, other, swapped = {}, {}, 0, {}, {}, 0\n"
        "local function second(args) swapped = swapped + 1; Util.AddToNetCmdDataPool(args[1]) end\n"
        "function First(args)\n"
        "  local r = args[1]; local s = r.secondVal\n"
        "  reads[#reads + 1] = #r.cmdData .. ':' .. table.concat({r.cmdData:byte(1, -1)}, '.')\n"
        "  if s == 7 then\n"
        "    other[1] = select(2, pcall(getmetatable(r).__index, io.stdout, 'cmdData'))\n"
        "    CmdHandler.OnRecvCmd = second\n"
        "  end\n"
        "  bad[#bad + 1] = select(2, pcall(Util.AddToNetCmdDataPool, 42))\n"
        "  Util.AddToNetCmdDataPool(r)\n"
        "  after[#after + 1] = #r.cmdData .. '/' .. r.firstVal\n"
        "  if s == 3 then Util.AddToNetCmdDataPool(r); twice = twice + 1 end\n"
        "end\n");
    // The loop below updates after every fiftieth message, so a number that is not a multiple
    // would leave the last ones undispatched.
    constexpr int kMessages = 300;  // a multiple of 50
    for (const char* mode : {"on", "off"}) {
        SCOPED_TRACE(mode);
        // The flush discards traces compiled earlier, so neither mode starts with code from the
        // other. The tables are emptied and First is put back, since the previous pass ended with
        // the other handler installed.
        host->Run(std::string("jit.") + mode +
                  "(); jit.flush()\n"
                  "bad, reads, twice, after, other, swapped = {}, {}, 0, {}, {}, 0\n"
                  "CmdHandler.OnRecvCmd = First");
        const CaptureSink log;
        for (int i = 0; i < kMessages; ++i) {
            // Message 298 swaps the handler, which leaves message 299 for the new one; message 5
            // is handed back twice.
            const std::uint32_t second = i == kMessages - 2 ? 7 : i == 5 ? 3 : 1;
            auto reader = objects().Get<BinaryReader>();
            reader->SetSource(Frame(1, 9, second, {0, 'a', 0, 0}));
            receiver().AddToDecodeCmds(std::move(reader));
            if (i % 50 == 49) {  // the reader pool holds 100
                receiver().OnUpdate(0.02f);
            }
        }
        // First sees 299 of the 300 messages, hence the - 1 in reads and bad; swapped is 1 for the
        // one message its replacement handled.
        wltest::ExpectLua(
            *host,
            {
                {"return #reads .. ' ' .. reads[1] .. ' ' .. reads[#reads]",
                 std::to_string(kMessages - 1) + " 4:0.97.0.0 4:0.97.0.0"},
                // Handed back: cleared at once, as the pool does.
                {"return after[1] .. ' ' .. after[#after]", "0/0 0/0"},
                {"return twice .. ' ' .. swapped", "1 1"},
                // The hand-back is the Lua side's own function, not the C one.
                {"return debug.getinfo(Util.AddToNetCmdDataPool, 'S').what", "Lua"},
                {"return tostring(bad[1]:find('bad argument #1 (NetCmdData expected, got "
                 "number)', 1, true) ~= nil) .. ' ' .. #bad",
                 "true " + std::to_string(kMessages - 1)},
                {"return tostring(other[1]:find('NetCmdData expected, got userdata', 1, true) "
                 "~= nil)",
                 "true"},
            });
        // One report for message 5 alone. Reading a record after its hand-back, as First does each
        // time, does not count as a second one.
        EXPECT_EQ(log.Count("a NetCmdData was handed back to its pool twice"), 1u);
        EXPECT_EQ(Spare<NetCmdData>(), 100) << "every record back once";
        EXPECT_EQ(Spare<BinaryReader>(), 100);
    }
    host->Run("jit.on()");
}

// A record the script never hands back is freed once the script lets its value go: the
// kept Lua side does not hold it.
TEST_F(UtilNetTest, ARecordTheScriptDropsWithoutHandingItBackIsFreed) {
    // Two collections, because in Lua a userdata's finalizer runs in one cycle and the userdata
    // itself is released in a later one.
    host->Run(
        "function CmdHandler.OnRecvCmd(args) held = args[1] end\n"
        "function Drop() held = nil; collectgarbage('collect'); collectgarbage('collect') end");
    auto* pool = objects().GetPool<NetCmdData>();
    std::vector<std::shared_ptr<NetCmdData>> spares;
    // Empties the pool and holds its spares here, so that the record released next is the one the
    // dispatch has to take.
    while (auto spare = pool->TryGet()) {
        spares.push_back(std::move(spare));
    }
    auto mine = std::make_shared<NetCmdData>();
    // The weak pointer watches the record without owning it; once the pool has taken mine, the
    // test has no share that would keep it alive.
    const std::weak_ptr<NetCmdData> watch = mine;
    pool->Release(std::move(mine));
    // The first message is handed back, so the second meets a record that already has a Lua value.
    // That one stays in held without a hand-back.
    for (int message = 0; message < 2; ++message) {
        auto reader = objects().Get<BinaryReader>();
        reader->SetSource(Frame(1, 9, 1));
        receiver().AddToDecodeCmds(std::move(reader));
        receiver().OnUpdate(0.02f);
        host->Run(message == 0 ? "Util.AddToNetCmdDataPool(held)" : "");
    }
    EXPECT_EQ(pool->countInactive(), 0);
    EXPECT_FALSE(watch.expired()) << "the script holds it";
    host->Run("Drop()");
    EXPECT_TRUE(watch.expired());
    // The spares go back, so the pool is not left drained for what follows.
    for (auto& spare : spares) {
        pool->Release(std::move(spare));
    }
}

TEST_F(UtilNetTest, ScriptsLoadTheMessageDescriptorsIntoPb) {
    tutorial::Person ada;
    ada.set_name("Ada");
    ada.set_id(7);
    ada.add_phones()->set_number("555");
    const std::string wire = ada.SerializeAsString();
    host->Run("pb = require 'pb'\nassert(pb.loadfile('" WL_NET_DESCRIPTOR_SET "'))");
    std::string literal;
    // Each byte becomes a decimal escape, so the next character is a backslash or the closing
    // quote and a short escape such as \7 cannot swallow a digit. The unsigned type keeps bytes
    // above 127 from turning negative.
    for (const unsigned char c : wire) {
        literal += "\\" + std::to_string(c);
    }
    host->Run("wire = '" + literal + "'");
    wltest::ExpectLua(
        *host, {
                   {"local p = pb.decode('tutorial.Person', wire)\n"
                    "return p.name .. ' ' .. p.id .. ' ' .. p.phones[1].number",
                    "Ada 7 555"},
                   {"return pb.type('Pb.PersonMc') ~= nil and pb.type('Pb.Man') ~= nil", "true"},
                   {"encoded = pb.encode('tutorial.Person', {name = 'Bo', id = 3})\n"
                    "return #encoded > 0",
                    "true"},
               });
    // The same message serialized in C++ is the reference: the Lua encoding has to agree byte for
    // byte, compared as comma-separated numbers.
    tutorial::Person bo;
    bo.set_name("Bo");
    bo.set_id(3);
    std::string bytes;
    for (const unsigned char c : bo.SerializeAsString()) {
        bytes += (bytes.empty() ? "" : ",") + std::to_string(c);
    }
    EXPECT_EQ(host->Eval("return table.concat({encoded:byte(1, -1)}, ',')"), bytes);
}

TEST_F(UtilNetTest, TheChatSampleSendsItsLineAndTakesTheEcho) {
    std::ifstream file(std::string(WL_SOURCE_DIR) + "/samples/chat/chat.lua");
    std::stringstream chat;
    chat << file.rdbuf();
    host->Run(chat.str());
    host->Run("Chat.Start('ws://127.0.0.1:1/chat')");
    auto* socket = sockets.last();
    // A frame is a tick that may send, an update that flushes, and the echo of what the socket has
    // sent. The echo is dispatched in the following frame's update, so more than one frame is
    // needed.
    for (int frame = 0; frame < 3; ++frame) {
        host->Run("Chat.Tick()");
        Update();
        for (auto& sent : socket->sent()) {
            socket->Deliver(sent);  // the peer echoes
        }
        socket->Drain();
    }
    EXPECT_EQ(host->Eval("return Chat.echoed"), "hello, server");
    EXPECT_EQ(socket->sent().size(), 1u) << "sent once: the echo came before the next try";
    EXPECT_EQ(Spare<NetCmdData>(), 100);
}

// Networking not switched on: the registry has only the object manager.
class UtilNetOffTest : public ::testing::Test {
  protected:
    // The object manager is enough for the record pool to exist, so scripts can still take records
    // while there is nothing to send them through.
    void SetUp() override {
        core::manager::GameManager::Instance()
            .AddManager<core::manager::ObjectManager>()
            ->Initialize();
        host.emplace();
        host->Run(kChat);
    }
    void TearDown() override {
        host.reset();
        core::manager::GameManager::Instance().Shutdown();
    }
    platform::loop::Player player;
    std::optional<wltest::ScriptHost> host;
};

// The failed send still takes the record over: it is cleared, so firstVal reads 0 instead of 9,
// and the pool count is what it was before.
TEST_F(UtilNetOffTest, SendingBeforeNetworkingStartsLogsAndReturnsTheRecord) {
    auto* pool = core::manager::GameManager::Instance().objManager()->GetPool<NetCmdData>();
    const int spare = pool->countInactive();
    const CaptureSink log;
    EXPECT_EQ(host->Eval("local c = Util.GetNetCmdData(); c.firstVal = 9; Util.SendNetCmdData(c)\n"
                         "return c.firstVal"),
              "0");
    EXPECT_TRUE(log.Contains(Level::Warning, "network is not started"));
    EXPECT_EQ(pool->countInactive(), spare);
}

}  // namespace
