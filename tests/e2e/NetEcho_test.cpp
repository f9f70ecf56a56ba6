// The chat sample against a real WebSocket peer (python3-websockets echoing every binary
// frame): connect, send a script command, receive the echo in CmdHandler.OnRecvCmd.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "core/manager/GameManager.h"
#include "core/manager/ObjectManager.h"
#include "platform/io/WebSocket.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "support/ScriptHost.h"
#include "support/ServerProcess.h"

namespace {

using core::manager::GameManager;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Why the real client cannot run here, or none when it can.
std::optional<std::string> NoClient() {
    try {
        (void)platform::io::MakeWebSocket("ws://127.0.0.1:9/");
    } catch (const std::exception& e) {
        if (std::string(e.what()).find("no WebSocket client in this build") != std::string::npos) {
            return std::string(e.what());
        }
    }
    return std::nullopt;
}

TEST(NetEcho, TheChatSampleGetsItsLineBackFromARealPeer) {
    if (const auto why = NoClient()) {
        GTEST_SKIP() << "the WebSocket client is not part of this build yet (" << *why << ")";
    }
    // The peer is local: a proxy set for the machine must not be asked for it.
    const char* const noProxy = std::getenv("no_proxy");
    const std::string keptNoProxy = noProxy != nullptr ? noProxy : "";
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    platform::loop::Player player;
    GameManager::Instance().AddManager<core::manager::ObjectManager>()->Initialize();
    {
        wltest::ServerProcess peer({"/usr/bin/python3", wltest::SupportFile("ws_echo_peer.py")});
        wltest::ScriptHost host;
        host.Run(ReadText(std::string(WL_SOURCE_DIR) + "/samples/chat/chat.lua"));
        const platform::log::CaptureSink log;
        host.Run("Chat.Start('ws://127.0.0.1:" + std::to_string(peer.port()) + "/chat')");
        // Frames until the echo is there; a peer that never answers ends the test.
        for (int frame = 0; frame < 500 && host.Eval("return Chat.echoed") == "nil"; ++frame) {
            GameManager::Instance().OnUpdate(0.02f);
            host.Run("Chat.Tick()");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(host.Eval("return Chat.echoed"), "hello, server");
        EXPECT_TRUE(log.Contains("------------WebSocket Open!"));
        GameManager::Instance().Shutdown();
    }
    if (noProxy != nullptr) {
        setenv("no_proxy", keptNoProxy.c_str(), 1);
    } else {
        unsetenv("no_proxy");
    }
}

}  // namespace
