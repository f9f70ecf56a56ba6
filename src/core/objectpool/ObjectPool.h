#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/log/Log.h"

namespace core::objectpool {

// Raised by Get on an empty pool: the pool never grows, its elements are all it has.
class PoolEmptyError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A lock-guarded stack of spare elements, last released on top. It never creates
// elements; it holds exactly those released into it and not yet taken.
template <class T>
class ObjectPool {
  public:
    using Element = std::shared_ptr<T>;
    using Action = std::function<void(T&)>;

    ObjectPool(Action actionOnGet, Action actionOnRelease)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    Element Get() {
        const std::lock_guard lock(objLock);
        if (m_Stack.empty()) {
            throw PoolEmptyError("ObjectPool: no spare element left");
        }
        Element element = std::move(m_Stack.back());
        m_Stack.pop_back();
        if (m_ActionOnGet) {
            m_ActionOnGet(*element);
        }
        return element;
    }

    // An element, or null when none is spare: one lock, where a count then a Get take two.
    Element TryGet() {
        const std::lock_guard lock(objLock);
        if (m_Stack.empty()) {
            return nullptr;
        }
        Element element = std::move(m_Stack.back());
        m_Stack.pop_back();
        if (m_ActionOnGet) {
            m_ActionOnGet(*element);
        }
        return element;
    }

    void Release(Element element) {
        if (!element) {
            return;
        }
        const std::lock_guard lock(objLock);
        ReleaseLocked(std::move(element));
    }

    // Releases element while fewer than max are spare; otherwise hands it back to the
    // caller, which lets it go. One lock for the count and the release.
    Element ReleaseBelow(Element element, int max) {
        if (!element) {
            return nullptr;
        }
        const std::lock_guard lock(objLock);
        if (static_cast<int>(m_Stack.size()) >= max) {
            return element;
        }
        ReleaseLocked(std::move(element));
        return nullptr;
    }

    // ReleaseBelow for each of elements under one lock, for a caller handing back many
    // at once. Those a full pool hands back stay in elements, the rest are taken out.
    void ReleaseAllBelow(std::vector<Element>& elements, int max) {
        const std::lock_guard lock(objLock);
        std::size_t kept = 0;
        for (auto& element : elements) {
            if (!element) {
                continue;
            }
            if (static_cast<int>(m_Stack.size()) >= max) {
                elements[kept++] = std::move(element);
                continue;
            }
            ReleaseLocked(std::move(element));
        }
        elements.resize(kept);
    }

    // Whether element is among the spares (a second hand-back of it would give it to
    // two callers).
    bool Holds(const Element& element) const {
        const std::lock_guard lock(objLock);
        for (const auto& spare : m_Stack) {
            if (spare == element) {
                return true;
            }
        }
        return false;
    }

    int countInactive() const {
        const std::lock_guard lock(objLock);
        return static_cast<int>(m_Stack.size());
    }

  private:
    void ReleaseLocked(Element element) {
        if (!m_Stack.empty() && m_Stack.back() == element) {
            platform::log::Error(
                "Internal error. Trying to destroy object that is already released to pool.");
        }
        if (m_ActionOnRelease) {
            m_ActionOnRelease(*element);
        }
        m_Stack.push_back(std::move(element));
    }

    std::vector<Element> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    mutable std::mutex objLock;
};

}  // namespace core::objectpool
