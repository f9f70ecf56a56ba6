/*
 * Boots, updates and tears down the managers. Init first registers the core managers, then
 * initializes them in a different order, because they look each other up through this registry.
 * Registration order decides the order of updates, focus calls and disposal, while Shutdown
 * destroys in reverse.
 */
#include "core/manager/GameManager.h"

#include <exception>
#include <stdexcept>

#include "core/manager/ObjectManager.h"
#include "core/manager/ResourceManager.h"
#include "core/manager/UiManager.h"
#include "platform/loop/Player.h"
#include "platform/tween/Tweening.h"

namespace core::manager {

using gameutil::DebuggerUtil;

void GameManager::Init() {
    platform::tween::Tweening::Init(/*recycleAllByDefault=*/true, /*useSafeMode=*/true);
    // Without a running player this setting is skipped and the boot goes on.
    if (auto* player = platform::loop::Player::CurrentOrNull()) {
        player->application().screenNeverSleeps = true;
    }
    Initialize();
    InitializeMgrs();
    DebuggerUtil::Log("GameManager.Init.end");
}

// AddManager only constructs and registers. ObjectManager comes first, so it is updated first and
// destroyed last.
void GameManager::Initialize() {
    AddManager<ObjectManager>();
    AddManager<ResourceManager>();
    AddManager<UiManager>();
    DebuggerUtil::Log("GameManager.Initialize.end");
}

void GameManager::InitializeMgrs() {
    // Not registration order: the UI manager needs the object manager's roots, and the
    // resource manager comes last.
    objManager()->Initialize();
    uiManager()->Initialize();
    resManager()->Initialize();
    DebuggerUtil::Log("GameManager.InitializeMgrs.end");
}

bool GameManager::Contains(std::string_view key) const {
    return GetManager(key) != nullptr;
}

// Takes ownership in either case: when the key is taken, the new manager is destroyed as the
// exception leaves.
void GameManager::Register(std::string_view key, std::unique_ptr<BaseManager> manager) {
    if (Contains(key)) {
        throw std::invalid_argument("a manager named \"" + std::string(key) +
                                    "\" is already registered");
    }
    if (key == ObjectManager::kManagerName) {
        // Null if the object registered under that name is of another type.
        objects_ = dynamic_cast<ObjectManager*>(manager.get());
    }
    managers_.emplace_back(std::string(key), std::move(manager));
}

BaseManager* GameManager::GetManager(std::string_view managerName) const {
    for (const auto& [name, manager] : managers_) {
        if (name == managerName) {
            return manager.get();
        }
    }
    return nullptr;
}

BaseObject* GameManager::GetExtManager(std::string_view componentName) const {
    for (const auto& [name, object] : extManagers_) {
        if (name == componentName) {
            return object.get();
        }
    }
    return nullptr;
}

// A refused object is destroyed on return, since ownership has already passed in.
bool GameManager::AddExtManager(std::string name, std::unique_ptr<BaseObject> object) {
    if (GetExtManager(name) != nullptr) {
        return false;
    }
    extManagers_.emplace_back(std::move(name), std::move(object));
    return true;
}

UiManager* GameManager::uiManager() const {
    return GetManager<UiManager>();
}
ResourceManager* GameManager::resManager() const {
    return GetManager<ResourceManager>();
}

void GameManager::OnUpdate(float deltaTime) {
    // Index loops: an update may register further managers.
    for (std::size_t i = 0; i < managers_.size(); ++i) {
        // Growth of the vector may move the pairs but not the managers they own, so this pointer
        // survives a registration made during the update. The size is read again each round, so a
        // newcomer that is flagged is updated in the same pass.
        BaseManager* m = managers_[i].second.get();
        if (m != nullptr && m->isOnUpdate) {
            m->OnUpdate(deltaTime);
        }
    }
    for (std::size_t i = 0; i < extManagers_.size(); ++i) {
        BaseObject* o = extManagers_[i].second.get();
        if (o != nullptr && o->isOnUpdate) {
            o->OnUpdate(deltaTime);
        }
    }
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    for (std::size_t i = 0; i < managers_.size(); ++i) {
        if (BaseManager* m = managers_[i].second.get()) {
            m->OnApplicationFocus(hasFocus);
        }
    }
}

// Runs in registration order and removes nothing. The first exception ends the pass, so later
// entries are not disposed.
void GameManager::OnDispose() {
    for (auto& [name, manager] : managers_) {
        manager->OnDispose();
    }
    for (auto& [name, object] : extManagers_) {
        object->OnDispose();
    }
}

void GameManager::Shutdown() {
    // Forgotten even after a failed dispose, so the next boot starts empty.
    std::exception_ptr failure;
    try {
        OnDispose();
    } catch (...) {
        failure = std::current_exception();
    }
    // Popped one at a time because clear() promises no order; extension objects go before the
    // managers.
    while (!extManagers_.empty()) {
        extManagers_.pop_back();
    }
    while (!managers_.empty()) {
        // The cached pointer is cleared just before its manager dies, so managers destroyed
        // earlier can still reach it from their destructors.
        if (managers_.back().second.get() == objects_) {
            objects_ = nullptr;
        }
        managers_.pop_back();
    }
    // Rethrown only now, when both lists are empty.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace core::manager
