/*
 * Brings up the three networking managers in a registry through one helper, which can be run again
 * without adding duplicates.
 */
#include "core/net/Networking.h"

#include "core/manager/GameManager.h"
#include "core/manager/WebSocketManager.h"
#include "core/net/NetDataReceiveManager.h"
#include "core/net/NetDataSendManager.h"

namespace core::net {

namespace {

template <class T>
void Ensure(manager::GameManager& registry) {
    T* manager = registry.GetManager<T>();
    // Initialize runs just for a manager added here, so one already registered keeps its state,
    // such as queued commands.
    if (manager == nullptr) {
        manager = registry.AddManager<T>();
        manager->Initialize();
    }
    manager->isOnUpdate = true;
}

}  // namespace

void StartNetworking(manager::GameManager& registry) {
    Ensure<manager::WebSocketManager>(registry);
    Ensure<NetDataReceiveManager>(registry);
    Ensure<NetDataSendManager>(registry);
}

bool NetworkingStarted(const manager::GameManager& registry) {
    return registry.GetManager<NetDataSendManager>() != nullptr;
}

}  // namespace core::net
