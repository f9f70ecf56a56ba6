#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/manager/ObjectManager.h"
#include "core/net/NetCmdData.h"
#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/log/Log.h"

namespace core::net {

// The network path's use of the object manager's pools, which must not fail a message:
// an empty pool yields a new element (with one warning per kind), a pool that already
// holds its full number of spares lets a returned element go, and a command record handed
// back twice is logged and kept once, so no two callers ever share it.
class NetPools {
  public:
    static constexpr int kMaxSpare = 100;  // AppConst.NetMessagePoolMax

    // The object manager of the registry when none is given.
    explicit NetPools(manager::ObjectManager* objects = nullptr) : objects_(objects) {}

    template <class T>
    std::shared_ptr<T> Take() {
        if (auto spare = TakeSpare<T>()) {
            return spare;
        }
        const std::string kind = manager::ShortTypeName(typeid(T));
        if (warnedEmpty_.insert(kind).second) {
            platform::log::Warning("the " + kind +
                                   " pool is empty: more messages in flight than it holds; "
                                   "making new ones");
        }
        return std::make_shared<T>();
    }

    // A spare element, or null when the pool has none (nothing is made).
    template <class T>
    std::shared_ptr<T> TakeSpare() {
        auto* pool = Pool<T>();
        return pool != nullptr ? pool->TryGet() : nullptr;
    }

    template <class T>
    int Spare() const {
        auto* pool = Pool<T>();
        return pool != nullptr ? pool->countInactive() : 0;
    }

    // Back to its pool (let go when the pool is full). A command record, which scripts
    // hand back, is checked: one that is there already is logged and not pushed again.
    template <class T>
    bool Return(std::shared_ptr<T> element) {
        return ReturnTo(Pool<T>(), std::move(element));
    }

    // Each of elements back to its pool under one lock (those a full pool does not take
    // are let go); elements ends empty. Not for command records, which are checked one by
    // one.
    template <class T>
    void ReturnAll(std::vector<std::shared_ptr<T>>& elements) {
        static_assert(!std::is_same_v<T, NetCmdData>);
        if (auto* pool = Pool<T>()) {
            pool->ReleaseAllBelow(elements, kMaxSpare);
        }
        elements.clear();
    }

    template <class T>
    static bool ReturnTo(objectpool::ObjectPool<T>* pool, std::shared_ptr<T> element) {
        if (pool == nullptr || element == nullptr) {
            return true;
        }
        if constexpr (requires { element->pooled; }) {
            if (element->pooled) {
                platform::log::Error("a " + manager::ShortTypeName(typeid(T)) +
                                     " was handed back to its pool twice; the second time is "
                                     "ignored");
                return false;
            }
        }
        if constexpr (requires { element->HandBackToPass(); }) {
            // Handed back inside OnRecvCmd: the receive pass takes it when the call returns.
            if (element->HandBackToPass()) {
                return true;
            }
        }
        // A full pool hands it back: it goes when the last holder lets it go.
        pool->ReleaseBelow(std::move(element), kMaxSpare);
        return true;
    }

    manager::ObjectManager* objects() const;

  private:
    // The object manager finds a pool it has found before with a few compares.
    template <class T>
    objectpool::ObjectPool<T>* Pool() const {
        auto* objects = this->objects();
        return objects != nullptr ? objects->GetPool<T>() : nullptr;
    }

    manager::ObjectManager* objects_;
    std::set<std::string> warnedEmpty_;
};

}  // namespace core::net
