#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "core/manager/BaseManager.h"
#include "core/net/AllCmdValueDatas.h"
#include "core/net/NetPools.h"
#include "core/net/ProtoType.h"
#include "platform/io/BinaryWriter.h"

class NetCmdData;

namespace core::manager {
class WebSocketManager;
}
namespace core::net {
class NetDataReceiveManager;
}

// The outgoing commands, each encoded into a pooled writer, sent once per update.
class NetDataSendManager : public core::manager::BaseManager {
  public:
    static constexpr const char* kManagerName = "NetDataSendManager";
    using ProtoType = core::net::ProtoType;

    void Initialize() override;
    void OnUpdate(float deltaTime) override;
    // Drops what is still queued.
    void OnDispose() override;

    // Encodes a script command and queues it; the record goes back to its pool.
    void AddToSendQueue(std::shared_ptr<NetCmdData> data, ProtoType tp);
    // Encodes a framework message of a registered type and queues it; an unregistered
    // type is reported ("{0} is null") and nothing is queued.
    template <class T>
    bool SendNetMsg(const T& message) {
        const std::string bytes = message.SerializeAsString();
        return AddToSendPool(T::descriptor()->full_name(),
                             {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                             ProtoType::CSProtoMsg);
    }
    bool AddToSendPool(std::string_view typeName, std::span<const std::uint8_t> data, ProtoType tp);
    // Sends everything queued when the connection is open; otherwise drops it (with the
    // count in the log). Every writer goes back to its pool once.
    void SendMessage();

    std::size_t queued() const;
    void SetSession(core::manager::WebSocketManager* session) { session_ = session; }
    void SetCmdValues(core::net::AllCmdValueDatas* values) { cmdValues_ = values; }
    core::net::NetPools& pools() { return pools_; }

  private:
    void Queue(std::shared_ptr<platform::io::BinaryWriter> writer);
    core::manager::WebSocketManager* session() const;
    core::net::AllCmdValueDatas* cmdValues() const;

    mutable std::mutex msgLock;
    std::vector<std::shared_ptr<platform::io::BinaryWriter>> sPacketPool;  // under msgLock
    std::vector<std::shared_ptr<platform::io::BinaryWriter>> sending_;
    core::manager::WebSocketManager* session_ = nullptr;
    core::net::AllCmdValueDatas* cmdValues_ = nullptr;
    core::net::NetPools pools_;
};
