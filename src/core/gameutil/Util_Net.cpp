#include <memory>
#include <string>
#include <utility>

#include "core/gameutil/Util.h"
#include "core/manager/GameManager.h"
#include "core/manager/WebSocketManager.h"
#include "core/net/NetCmdData.h"
#include "core/net/NetDataSendManager.h"
#include "core/net/NetPools.h"
#include "core/net/Networking.h"
#include "platform/log/Log.h"

namespace core::gameutil {

namespace {

NetDataSendManager* Sender() {
    return manager::GameManager::Instance().GetManager<NetDataSendManager>();
}

}  // namespace

std::shared_ptr<NetCmdData> Util::GetNetCmdData() {
    auto* objects = manager::GameManager::Instance().objManager();
    if (objects == nullptr || !objects->Exist<NetCmdData>()) {
        return nullptr;
    }
    if (auto* sender = Sender()) {
        return sender->pools().Take<NetCmdData>();
    }
    return net::NetPools(objects).Take<NetCmdData>();
}

void Util::AddToNetCmdDataPool(std::shared_ptr<NetCmdData> cmd) {
    if (auto* objects = manager::GameManager::Instance().objManager()) {
        net::NetPools::ReturnTo(objects->GetPool<NetCmdData>(), std::move(cmd));
    }
}

void Util::ConnectServer(const std::string& url) {
    auto& registry = manager::GameManager::Instance();
    net::StartNetworking(registry);
    registry.GetManager<manager::WebSocketManager>()->ConnectServer(url);
}

void Util::SendNetCmdData(std::shared_ptr<NetCmdData> cmd) {
    if (cmd == nullptr) {
        return;
    }
    NetDataSendManager* sender = Sender();
    if (sender == nullptr) {
        platform::log::Warning("network is not started");
        AddToNetCmdDataPool(std::move(cmd));
        return;
    }
    sender->AddToSendQueue(std::move(cmd), net::ProtoType::LuaProtoMsg);
}

}  // namespace core::gameutil
