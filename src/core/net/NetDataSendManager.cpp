/*
 * Turns outgoing commands into encoded frames and hands them to the socket in batches. The two
 * AddTo methods each take a pooled writer, encode into it and queue it under msgLock. OnUpdate
 * then calls SendMessage, which takes the whole queue, tries each writer on the session and
 * returns it to its pool whether or not it went out. A batch is tried once and not requeued.
 */
#include "core/net/NetDataSendManager.h"

#include <string>
#include <utility>

#include "core/gameutil/DebuggerUtil.h"
#include "core/manager/GameManager.h"
#include "core/manager/WebSocketManager.h"
#include "core/net/NetCmdData.h"
#include "core/net/NetDataReceiveManager.h"
#include "core/net/NetFrame.h"
#include "platform/log/Log.h"

using core::gameutil::DebuggerUtil;
using core::manager::GameManager;

void NetDataSendManager::Initialize() {
    const std::lock_guard lock(msgLock);
    sPacketPool.clear();
}

void NetDataSendManager::OnUpdate(float deltaTime) {
    (void)deltaTime;
    SendMessage();
}

// The queue is swapped out under msgLock and the writers are returned after it is released, so
// msgLock is not held while the pool takes its own lock.
void NetDataSendManager::OnDispose() {
    std::vector<std::shared_ptr<platform::io::BinaryWriter>> dropped;
    {
        const std::lock_guard lock(msgLock);
        std::swap(dropped, sPacketPool);
    }
    for (auto& writer : dropped) {
        pools_.Return(std::move(writer));
    }
}

void NetDataSendManager::AddToSendQueue(std::shared_ptr<NetCmdData> data, ProtoType tp) {
    if (data == nullptr) {
        return;
    }
    auto writer = pools_.Take<platform::io::BinaryWriter>();
    writer->Reset();
    // The command bytes are copied into the frame before the record goes back at the end; once
    // returned, another caller may take and refill it.
    core::net::WriteFrame(*writer, tp, data->firstVal, data->secondVal, data->cmdData);
    Queue(std::move(writer));
    pools_.Return(std::move(data));
}

bool NetDataSendManager::AddToSendPool(std::string_view typeName,
                                       std::span<const std::uint8_t> data, ProtoType tp) {
    core::net::AllCmdValueDatas* values = cmdValues();
    const std::optional<core::net::CmdValue> id =
        values != nullptr ? values->GetCmdValue(typeName) : std::nullopt;
    // The lookup comes before a writer is taken, so this early return has nothing to give back.
    if (!id) {
        if (values == nullptr) {
            DebuggerUtil::LogError("{0} is null", {std::string(typeName)});
        }
        return false;
    }
    auto writer = pools_.Take<platform::io::BinaryWriter>();
    writer->Reset();
    core::net::WriteFrame(*writer, tp, id->firstVal, id->secondVal, data);
    Queue(std::move(writer));
    return true;
}

void NetDataSendManager::Queue(std::shared_ptr<platform::io::BinaryWriter> writer) {
    const std::lock_guard lock(msgLock);
    sPacketPool.push_back(std::move(writer));
}

void NetDataSendManager::SendMessage() {
    {
        const std::lock_guard lock(msgLock);
        if (sPacketPool.empty()) {
            return;
        }
        // sending_ was cleared by the previous call, so the swap leaves an empty queue. Commands
        // added while the sockets are busy wait for the next call instead of blocking on msgLock.
        std::swap(sPacketPool, sending_);
    }
    core::manager::WebSocketManager* socket = session();
    std::size_t dropped = 0;
    for (auto& writer : sending_) {
        // With no session the short circuit counts every writer as dropped: three queued commands
        // give one warning saying 3, and all three writers still return to the pool.
        if (socket == nullptr || !socket->SendMessage(*writer)) {
            ++dropped;
        }
        pools_.Return(std::move(writer));
    }
    sending_.clear();
    if (dropped > 0) {
        platform::log::Warning("dropped " + std::to_string(dropped) +
                               " commands: the connection is not open");
    }
}

std::size_t NetDataSendManager::queued() const {
    const std::lock_guard lock(msgLock);
    return sPacketPool.size();
}

// A session given through SetSession wins; otherwise the registry is asked on each call and may
// yield null.
core::manager::WebSocketManager* NetDataSendManager::session() const {
    return session_ != nullptr
               ? session_
               : GameManager::Instance().GetManager<core::manager::WebSocketManager>();
}

core::net::AllCmdValueDatas* NetDataSendManager::cmdValues() const {
    if (cmdValues_ != nullptr) {
        return cmdValues_;
    }
    auto* receiver = GameManager::Instance().GetManager<core::net::NetDataReceiveManager>();
    return receiver != nullptr ? &receiver->cmdValues() : nullptr;
}
