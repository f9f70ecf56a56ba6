#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/manager/GameManager.h"
#include "core/manager/ObjectManager.h"
#include "core/manager/WebSocketManager.h"
#include "core/net/NetDataReceiveManager.h"
#include "core/net/NetDataSendManager.h"
#include "core/net/Networking.h"
#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "support/FakeWebSocket.h"

namespace wltest {

// The registry with the object manager and networking switched on, its connections
// made by FakeWebSockets.
class NetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::log::Logger::Engine().SetEnabled(true);
        auto& registry = core::manager::GameManager::Instance();
        registry.AddManager<core::manager::ObjectManager>()->Initialize();
        registry.AddManager<core::manager::WebSocketManager>()->SetFactory(sockets.factory());
        core::net::StartNetworking(registry);
    }
    void TearDown() override { core::manager::GameManager::Instance().Shutdown(); }

    static core::manager::GameManager& registry() { return core::manager::GameManager::Instance(); }
    static core::manager::ObjectManager& objects() { return *registry().objManager(); }
    static core::manager::WebSocketManager& session() {
        return *registry().GetManager<core::manager::WebSocketManager>();
    }
    static core::net::NetDataReceiveManager& receiver() {
        return *registry().GetManager<core::net::NetDataReceiveManager>();
    }
    static NetDataSendManager& sender() { return *registry().GetManager<NetDataSendManager>(); }
    // One frame of the registry: session, receive queue, send queue.
    static void Update() { registry().OnUpdate(0.02f); }
    // Connects and waits for the open event.
    FakeWebSocket& Connect(const std::string& url = "ws://127.0.0.1:1/game") {
        session().ConnectServer(url);
        return *sockets.last();
    }
    template <class T>
    int Spare() {
        return objects().GetPool<T>()->countInactive();
    }

    platform::loop::Player player;
    FakeWebSockets sockets;
};

// A frame as the layout gives it, written byte by byte (not by our encoder).
inline std::vector<std::uint8_t> Frame(std::int32_t kind, std::uint32_t first, std::uint32_t second,
                                       const std::vector<std::uint8_t>& payload = {}) {
    std::vector<std::uint8_t> out;
    for (const std::uint32_t v : {static_cast<std::uint32_t>(kind), first, second}) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

}  // namespace wltest
