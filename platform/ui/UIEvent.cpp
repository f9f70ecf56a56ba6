/*
 * Binds the UI event template to Lua as four classes, one for each argument list: none, bool,
 * float and Vector2. The helper templates below adapt UIEvent's methods for all four. A script
 * function is wrapped in a C++ listener and stored beside it as its identity; Invoke runs the
 * wrapper, and RemoveListener compares the identity.
 */
#include "platform/ui/UIEvent.h"

#include <functional>
#include <utility>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaRef.h"

namespace {
using platform::ui::UIEvent;

template <class E>
int ListenerCount(const E& e) {
    // The size is narrowed to int for the script property.
    return static_cast<int>(e.listenerCount());
}
// A script function is kept with its listener, so RemoveListener finds it again.
template <class... A>
void AddScriptListener(UIEvent<A...>& e, platform::lua::LuaFunction call) {
    // call is used twice: the closure keeps one copy to run, the other is the identity. A
    // std::function cannot be compared with another, so the closure alone could not be found
    // again.
    e.AddListener([call](A... args) { call.Call(args...); }, call);
}
template <class... A>
void AddCallable(UIEvent<A...>& e, std::function<void(A...)> call) {
    // Stored without an identity, so RemoveListener has nothing to match it by; RemoveAllListeners
    // still drops it. An empty function is not added.
    e.AddListener(std::move(call));
}
template <class... A>
void RemoveScriptListener(UIEvent<A...>& e, platform::lua::LuaFunction call) {
    // A function added twice loses both entries at once; one that was never added changes nothing.
    e.RemoveListener(call);
}
}  // namespace

using platform::ui::UIEventBool;
using platform::ui::UIEventFloat;
using platform::ui::UIEventVector2;
using UIEventVoid = UIEvent<>;

WL_DECLARE_CLASS(UIEventVoid, "platform.ui.UIEvent") {
    // AddListener is bound twice: one overload keeps the script function as identity, the other
    // takes a plain callable.
    c.Method("AddListener", &AddScriptListener<>, {"call"})
        .Method("AddListener", &AddCallable<>, {"call"})
        .Method("RemoveListener", &RemoveScriptListener<>, {"call"})
        .Method("RemoveAllListeners", &UIEventVoid::RemoveAllListeners)
        .Method("Invoke", &UIEventVoid::Invoke)
        .Property("listenerCount", &ListenerCount<UIEventVoid>);
}
WL_DECLARE_CLASS(UIEventBool, "platform.ui.UIEventBool") {
    // The type of Toggle's onValueChanged; the value given to Invoke is passed on to each
    // listener.
    c.Method("AddListener", &AddScriptListener<bool>, {"call"})
        .Method("AddListener", &AddCallable<bool>, {"call"})
        .Method("RemoveListener", &RemoveScriptListener<bool>, {"call"})
        .Method("RemoveAllListeners", &UIEventBool::RemoveAllListeners)
        .Method("Invoke", &UIEventBool::Invoke, {"value"})
        .Property("listenerCount", &ListenerCount<UIEventBool>);
}
WL_DECLARE_CLASS(UIEventFloat, "platform.ui.UIEventFloat") {
    c.Method("AddListener", &AddScriptListener<float>, {"call"})
        .Method("AddListener", &AddCallable<float>, {"call"})
        .Method("RemoveListener", &RemoveScriptListener<float>, {"call"})
        .Method("RemoveAllListeners", &UIEventFloat::RemoveAllListeners)
        .Method("Invoke", &UIEventFloat::Invoke, {"value"})
        .Property("listenerCount", &ListenerCount<UIEventFloat>);
}
WL_DECLARE_CLASS(UIEventVector2, "platform.ui.UIEventVector2") {
    c.Method("AddListener", &AddScriptListener<platform::math::Vector2>, {"call"})
        .Method("AddListener", &AddCallable<platform::math::Vector2>, {"call"})
        .Method("RemoveListener", &RemoveScriptListener<platform::math::Vector2>, {"call"})
        .Method("RemoveAllListeners", &UIEventVector2::RemoveAllListeners)
        .Method("Invoke", &UIEventVector2::Invoke, {"value"})
        .Property("listenerCount", &ListenerCount<UIEventVector2>);
}
