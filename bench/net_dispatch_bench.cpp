// Dispatch of received script commands to Lua: 10,000 queued frames through the receive
// queue to CmdHandler.OnRecvCmd({record}), against a hand-written loop that reads each
// header, pushes the payload with lua_pushlstring and calls a cached Lua function with
// pcall. Both scripts read the payload's length. Goal: ours <= 1.2 x baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "LuaRuntime/LuaManager.h"
#include "core/manager/GameManager.h"
#include "core/manager/ObjectManager.h"
#include "core/net/NetDataReceiveManager.h"
#include "platform/io/BinaryReader.h"
#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"

namespace {

constexpr int kFrames = 10'000;
constexpr std::size_t kPayload = 32;

// Builds one frame of 44 bytes: three 32-bit header words in the first 12, then 32 payload bytes.
// The fill value covers the whole buffer, and the header is then copied over its start.
std::vector<std::uint8_t> MakeFrame(std::uint32_t second) {
    std::vector<std::uint8_t> f(12 + kPayload, 0x5A);
    const std::uint32_t header[3] = {1, 4, second};
    std::memcpy(f.data(), header, sizeof header);  // little-endian host
    return f;
}

// The player is declared first, so it exists before the constructor body creates a game object,
// and it is destroyed after the receiver.
struct World {
    platform::loop::Player player;
    LuaRuntime::LuaManager* lua = nullptr;
    core::net::NetDataReceiveManager receiver;

    World() {
        platform::log::Logger::Engine().SetEnabled(false);
        auto& registry = core::manager::GameManager::Instance();
        registry.AddManager<core::manager::ObjectManager>()->Initialize();
        receiver.Initialize();
        lua = platform::scene::GameObject::Create("luaManager")
                  ->AddComponent<LuaRuntime::LuaManager>();
        // Both Lua targets live in one state and do the same countable work: each call adds the
        // payload's length to the global n. OnRecvCmd reads that length before it hands the record
        // to the pool, after which the record may be reused.
        lua->lua->DoString(R"lua(
            Util = core.gameutil.Util
            n = 0
            CmdHandler = {}
            function CmdHandler.OnRecvCmd(args)
              local r = args[1]
              n = n + #r.cmdData
              Util.AddToNetCmdDataPool(r)
            end
            function Baseline(first, second, data) n = n + #data end
        )lua");
    }
    // The body of a destructor runs before the members go, so the managers shut down while the
    // receiver and the player still exist.
    ~World() { core::manager::GameManager::Instance().Shutdown(); }
};

void Ours_Dispatch(benchmark::State& state) {
    World w;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < kFrames; ++i) {
        frames.push_back(MakeFrame(static_cast<std::uint32_t>(i)));
    }
    // Readers for a whole batch (the pool keeps 100), made outside the measured part.
    std::vector<std::shared_ptr<platform::io::BinaryReader>> readers;
    for (int i = 0; i < kFrames; ++i) {
        readers.push_back(std::make_shared<platform::io::BinaryReader>());
    }
    // Queueing sits between PauseTiming and ResumeTiming, so only OnUpdate is measured. The item
    // count credits kFrames to each iteration, which holds as long as one update drains the whole
    // queue.
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kFrames; ++i) {
            readers[i]->SetSource(frames[i]);
            w.receiver.AddToDecodeCmds(readers[i]);
        }
        state.ResumeTiming();
        w.receiver.OnUpdate(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void Baseline_Dispatch(benchmark::State& state) {
    World w;
    lua_State* L = w.lua->lua->L();
    lua_getglobal(L, "Baseline");
    // luaL_ref pops the function and keeps it in the registry, so the loop fetches it by integer
    // key instead of looking up a global name each time.
    const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < kFrames; ++i) {
        frames.push_back(MakeFrame(static_cast<std::uint32_t>(i)));
    }
    for (auto _ : state) {
        for (const auto& f : frames) {
            std::uint32_t header[3];
            std::memcpy(header, f.data(), sizeof header);
            lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
            lua_pushinteger(L, header[1]);
            lua_pushinteger(L, header[2]);
            // The payload starts after the 12 header bytes, so a 44-byte frame gives a Lua string
            // of 32. Lua makes its own copy of the bytes.
            lua_pushlstring(L, reinterpret_cast<const char*>(f.data()) + 12, f.size() - 12);
            // A successful pcall removes the function and its three arguments and leaves no
            // result, so the stack stays level over all the frames.
            if (lua_pcall(L, 3, 0, 0) != 0) {
                state.SkipWithError(lua_tostring(L, -1));
                return;
            }
        }
    }
    luaL_unref(L, LUA_REGISTRYINDEX, fn);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

BENCHMARK(Ours_Dispatch)->Name("ours/dispatch_10k_script_commands")->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_Dispatch)
    ->Name("baseline/dispatch_10k_script_commands")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
