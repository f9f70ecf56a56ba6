#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BaseObject.h"
#include "Singleton.h"
#include "core/manager/BaseManager.h"

namespace core::manager {

class ObjectManager;
class ResourceManager;
class UiManager;

// The manager registry: managers by simple class name in insertion order, and the
// extension objects. It owns them until the boot that made them shuts down.
class GameManager : public Singleton<GameManager> {
  public:
    GameManager() = default;

    void Init();

    template <class T>
    T* AddManager(std::string_view key);
    template <class T>
    T* AddManager() {
        return AddManager<T>(T::kManagerName);
    }
    template <class T>
    T* GetManager() const {
        return dynamic_cast<T*>(GetManager(T::kManagerName));
    }
    BaseManager* GetManager(std::string_view managerName) const;
    BaseObject* GetExtManager(std::string_view componentName) const;
    // Adds an extension object; false (and nothing added) for a name already present.
    bool AddExtManager(std::string name, std::unique_ptr<BaseObject> object);

    UiManager* uiManager() const;
    // Kept at registration: the message path asks for it per message.
    ObjectManager* objManager() const { return objects_; }
    ResourceManager* resManager() const;
    BaseManager* netSendManager() const { return GetManager("NetDataSendManager"); }
    BaseManager* netReceiveManager() const { return GetManager("NetDataReceiveManager"); }

    // Updates the flagged managers, then the flagged extension objects. An error thrown
    // by one ends the pass and reaches the caller.
    void OnUpdate(float deltaTime);
    void OnDispose();
    // Tells every manager, in registration order, that focus came or went.
    void OnApplicationFocus(bool hasFocus);
    // Disposes every manager and extension object and lets them go, the newest first:
    // the registry is as it was before Init, so a later boot in this process starts over.
    void Shutdown();

    const std::vector<std::pair<std::string, std::unique_ptr<BaseManager>>>& Managers() const {
        return managers_;
    }

  private:
    void Initialize();
    void InitializeMgrs();
    bool Contains(std::string_view key) const;
    // Registers; throws std::invalid_argument for a key already present.
    void Register(std::string_view key, std::unique_ptr<BaseManager> manager);

    std::vector<std::pair<std::string, std::unique_ptr<BaseManager>>> managers_;
    std::vector<std::pair<std::string, std::unique_ptr<BaseObject>>> extManagers_;
    ObjectManager* objects_ = nullptr;  // the one registered as "ObjectManager"
};

}  // namespace core::manager

#include "core/gameutil/DebuggerUtil.h"

namespace core::manager {

template <class T>
T* GameManager::AddManager(std::string_view key) {
    auto manager = std::make_unique<T>();
    T* raw = manager.get();
    if (Contains(key)) {
        gameutil::DebuggerUtil::Log("Name:{0}", {std::string(key)});
    }
    Register(key, std::move(manager));
    return raw;
}

}  // namespace core::manager
