#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/lua/LuaRef.h"
#include "platform/math/Vector.h"

namespace platform::ui {

// The event a control raises (a click, a new value): listeners added from C++ or Lua run
// in the order they were added. A copy is the same event, so the value scripts read from
// a control's property adds to the control's own listeners.
template <class... A>
class UIEvent {
  public:
    using Listener = std::function<void(A...)>;

    void AddListener(Listener listener) { AddListener(std::move(listener), {}); }
    // A listener known by a script function, which RemoveListener finds it by.
    void AddListener(Listener listener, lua::LuaRef identity) {
        if (listener) {
            listeners_->push_back({std::move(listener), std::move(identity)});
        }
    }
    // Removes the listeners added with that script function.
    void RemoveListener(const lua::LuaRef& identity) {
        if (identity.isNil()) {
            return;
        }
        std::erase_if(*listeners_, [&](const Entry& e) { return e.identity == identity; });
    }
    void RemoveAllListeners() { listeners_->clear(); }
    std::size_t listenerCount() const { return listeners_->size(); }
    // A listener may add listeners or destroy the control: the ones present now run.
    void Invoke(A... args) const {
        const auto listeners = *listeners_;
        for (const auto& entry : listeners) {
            entry.call(args...);
        }
    }

  private:
    struct Entry {
        Listener call;
        lua::LuaRef identity;
    };
    std::shared_ptr<std::vector<Entry>> listeners_ = std::make_shared<std::vector<Entry>>();
};

using UIEventBool = UIEvent<bool>;
using UIEventFloat = UIEvent<float>;
using UIEventVector2 = UIEvent<math::Vector2>;

}  // namespace platform::ui
