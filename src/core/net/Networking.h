#pragma once

namespace core::manager {
class GameManager;
}

namespace core::net {

// Switches networking on in the registry: the session, the receive queue and the send
// queue, registered in that order with their per-frame update (frames received are
// handed over, dispatched, and what the scripts sent in reply goes out, all in one
// frame). Managers already there are kept and updated from now on. The object manager must be
// registered.
void StartNetworking(manager::GameManager& registry);
// Whether the send queue is there.
bool NetworkingStarted(const manager::GameManager& registry);

}  // namespace core::net
