#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/manager/BaseManager.h"
#include "core/net/NetPools.h"
#include "platform/io/BinaryWriter.h"
#include "platform/io/WebSocket.h"

namespace core::net {
class NetDataReceiveManager;
}

namespace core::manager {

// The one connection to the game server: each command goes out as one binary frame; the
// frames that arrive (on the client's thread) wait in a queue until the next update
// hands them, as pooled readers, to the receive queue.
class WebSocketManager : public BaseManager {
  public:
    static constexpr const char* kManagerName = "WebSocketManager";
    enum class MessageType { Message = 0, Exception = 1, Disconnect = 2 };
    using Factory = std::function<std::unique_ptr<platform::io::WebSocket>(
        std::string_view url, platform::io::WebSocketOptions options)>;

    // Connections made by platform::io::MakeWebSocket.
    WebSocketManager();
    explicit WebSocketManager(Factory factory);
    ~WebSocketManager() override;
    WebSocketManager(const WebSocketManager&) = delete;
    WebSocketManager& operator=(const WebSocketManager&) = delete;

    // Connections made by factory from the next ConnectServer on.
    void SetFactory(Factory factory) { factory_ = std::move(factory); }

    void Initialize() override {}
    void OnUpdate(float deltaTime) override;
    void OnDispose() override { Close(); }

    // Opens host, a complete ws:// or wss:// URL (std::invalid_argument for anything
    // else, before any connection exists). A session still there is closed first.
    void ConnectServer(const std::string& host);
    // The writer's message bytes as one frame when the connection is open; false when
    // nothing was sent. The caller keeps the writer.
    bool SendMessage(const platform::io::BinaryWriter& writer);
    bool IsOpen() const;
    // Drops the frames still waiting and closes; no handler of this session runs once
    // it returns.
    void Close();
    // The heartbeat is the client's own ping; this step does nothing.
    void HeartTimerHandler() {}
    // Moves the waiting frames, oldest first, to the receive queue: as many as there are
    // free readers; the rest wait for the next update.
    void DispatchLuaCS();

    std::size_t waitingFrames() const;
    // The receive queue to feed; the registry's when none is set.
    void SetReceiver(net::NetDataReceiveManager* receiver) { receiver_ = receiver; }
    net::NetPools& pools() { return pools_; }

  private:
    void OnOpen(std::uint64_t session);
    void OnBinaryReceived(std::uint64_t session, std::vector<std::uint8_t>&& data);
    void OnClosed(std::uint64_t session, std::uint16_t code, const std::string& message);
    void OnError(std::uint64_t session, const platform::io::WebSocketError& ex);
    // Whether session is still the current one (msgLock held by the caller).
    bool Current(std::uint64_t session) const { return session == session_; }
    net::NetDataReceiveManager* receiver() const;

    Factory factory_;
    std::unique_ptr<platform::io::WebSocket> _webSocket;
    mutable std::mutex msgLock;
    std::vector<std::vector<std::uint8_t>> _pairs;     // under msgLock
    std::uint64_t session_ = 0;                        // under msgLock
    std::vector<std::vector<std::uint8_t>> draining_;  // the main thread's
    net::NetDataReceiveManager* receiver_ = nullptr;
    net::NetPools pools_;
};

}  // namespace core::manager
