#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/manager/BaseManager.h"
#include "core/objectpool/ObjectPool.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

class ProjectRoot;

namespace core::manager {

// The short name of a class ("BinaryWriter" for platform::io::BinaryWriter), which keys
// its pool.
std::string ShortTypeName(const std::type_info& type);

// Persistent scene roots, named persistent objects, and the typed pools of reusable
// message objects.
class ObjectManager : public BaseManager {
  public:
    static constexpr const char* kManagerName = "ObjectManager";

    void Initialize() override;
    void OnUpdate(float deltaTime) override;
    void OnDispose() override;

    platform::scene::Transform* PoolRootObject();

    template <class T>
    objectpool::ObjectPool<T>* CreatePool(
        typename objectpool::ObjectPool<T>::Action actionOnGet,
        typename objectpool::ObjectPool<T>::Action actionOnRelease);
    template <class T>
    objectpool::ObjectPool<T>* GetPool() const;
    template <class T>
    bool Exist() const {
        return GetPool<T>() != nullptr;
    }
    // An element of T's pool; null without a pool, PoolEmptyError when it is empty.
    template <class T>
    std::shared_ptr<T> Get() {
        auto* pool = GetPool<T>();
        return pool != nullptr ? pool->Get() : nullptr;
    }
    template <class T>
    void Release(std::shared_ptr<T> obj) {
        if (auto* pool = GetPool<T>()) {
            pool->Release(std::move(obj));
        }
    }

    // A new persistent object under the persistent root; null when the name is taken.
    platform::scene::GameObject* AddNotDestryRoot(const std::string& name);
    void UnloadAsset(platform::scene::GameObject* go) { (void)go; }
    void ClearNotDestry();

    // The root component; the boot records it here after the managers have initialised,
    // once as itself and once as the behaviour that hosts routines for the modules below
    // the boot (Util.StartRoutine).
    ProjectRoot* project = nullptr;
    platform::scene::Ref<platform::scene::Behaviour> projectHost;
    platform::scene::Ref<platform::scene::Transform> notDestryTrans;
    platform::scene::Ref<platform::scene::GameObject> audioSourceBg;
    platform::scene::Ref<platform::scene::GameObject> audioSourceClip;

  private:
    // One address per pooled type, the key of the found-pools list.
    template <class T>
    static constexpr char kPoolKey = 0;
    // Pools found by name already, by type key; emptied whenever the pools change. A few
    // pointer compares where the name lookup and the type check cost more than a message.
    struct FoundPool {
        const void* key;
        void* pool;
    };

    struct AnyPool {
        virtual ~AnyPool() = default;
    };
    template <class T>
    struct TypedPool : AnyPool {
        explicit TypedPool(typename objectpool::ObjectPool<T>::Action get,
                           typename objectpool::ObjectPool<T>::Action release)
            : pool(std::move(get), std::move(release)) {}
        objectpool::ObjectPool<T> pool;
    };

    platform::scene::Ref<platform::scene::Transform> m_PoolRootObject;
    std::map<std::string, std::unique_ptr<AnyPool>, std::less<>> m_ObjectPools;
    std::map<std::string, platform::scene::Ref<platform::scene::GameObject>, std::less<>>
        notDestryObj;
    std::uint64_t poolsVersion_ = 0;  // changes whenever a pool is made or replaced
    mutable std::vector<FoundPool> found_;
    mutable std::uint64_t foundVersion_ = 0;
};

template <class T>
objectpool::ObjectPool<T>* ObjectManager::CreatePool(
    typename objectpool::ObjectPool<T>::Action actionOnGet,
    typename objectpool::ObjectPool<T>::Action actionOnRelease) {
    auto typed = std::make_unique<TypedPool<T>>(std::move(actionOnGet), std::move(actionOnRelease));
    auto* pool = &typed->pool;
    m_ObjectPools[ShortTypeName(typeid(T))] = std::move(typed);
    ++poolsVersion_;
    return pool;
}

template <class T>
objectpool::ObjectPool<T>* ObjectManager::GetPool() const {
    if (foundVersion_ != poolsVersion_) {
        found_.clear();
        foundVersion_ = poolsVersion_;
    }
    for (const FoundPool& f : found_) {
        if (f.key == &kPoolKey<T>) {
            return static_cast<objectpool::ObjectPool<T>*>(f.pool);
        }
    }
    // The name once per type: lookups on the message path allocate nothing.
    static const std::string name = ShortTypeName(typeid(T));
    const auto it = m_ObjectPools.find(name);
    if (it == m_ObjectPools.end()) {
        return nullptr;
    }
    auto* typed = dynamic_cast<TypedPool<T>*>(it->second.get());
    auto* pool = typed != nullptr ? &typed->pool : nullptr;
    if (pool != nullptr) {
        found_.push_back(FoundPool{&kPoolKey<T>, pool});
    }
    return pool;
}

}  // namespace core::manager
