#pragma once

#include <memory>
#include <type_traits>

#include "platform/scene/Object.h"

namespace platform::scene {

// Weak handle to an object: reads empty once the object is gone, never dangles.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object != nullptr) {
            const auto& anchor = static_cast<const Object*>(object)->anchor();
            anchor_ = anchor;
            anchorSeen_ = anchor.get();
            cached_ = object;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The object, or null once it was destroyed.
    // Objects live and die on the main thread, so an anchor not yet expired cannot go
    // between the check and the read: no strong reference (two atomic writes) is taken.
    T* get() const {
        if (anchor_.expired() || anchorSeen_->object == nullptr) {
            return nullptr;
        }
        return cached_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // True when the handle was set to an object that has since been destroyed.
    bool expired() const { return cached_ != nullptr && get() == nullptr; }
    void reset() {
        anchor_.reset();
        anchorSeen_ = nullptr;
        cached_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    std::weak_ptr<detail::Anchor> anchor_;
    const detail::Anchor* anchorSeen_ = nullptr;  // read only while anchor_ has not expired
    T* cached_ = nullptr;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace platform::scene
