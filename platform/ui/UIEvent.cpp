#include "platform/ui/UIEvent.h"

#include "platform/lua/ClassBuilder.h"

namespace {
template <class E>
int ListenerCount(const E& e) {
    return static_cast<int>(e.listenerCount());
}
}  // namespace

using platform::ui::UIEvent;
using platform::ui::UIEventBool;
using platform::ui::UIEventFloat;
using platform::ui::UIEventVector2;
using UIEventVoid = UIEvent<>;

WL_DECLARE_CLASS(UIEventVoid, "platform.ui.UIEvent") {
    c.Method("AddListener", &UIEventVoid::AddListener, {"call"})
        .Method("RemoveAllListeners", &UIEventVoid::RemoveAllListeners)
        .Method("Invoke", &UIEventVoid::Invoke)
        .Property("listenerCount", &ListenerCount<UIEventVoid>);
}
WL_DECLARE_CLASS(UIEventBool, "platform.ui.UIEventBool") {
    c.Method("AddListener", &UIEventBool::AddListener, {"call"})
        .Method("RemoveAllListeners", &UIEventBool::RemoveAllListeners)
        .Method("Invoke", &UIEventBool::Invoke, {"value"})
        .Property("listenerCount", &ListenerCount<UIEventBool>);
}
WL_DECLARE_CLASS(UIEventFloat, "platform.ui.UIEventFloat") {
    c.Method("AddListener", &UIEventFloat::AddListener, {"call"})
        .Method("RemoveAllListeners", &UIEventFloat::RemoveAllListeners)
        .Method("Invoke", &UIEventFloat::Invoke, {"value"})
        .Property("listenerCount", &ListenerCount<UIEventFloat>);
}
WL_DECLARE_CLASS(UIEventVector2, "platform.ui.UIEventVector2") {
    c.Method("AddListener", &UIEventVector2::AddListener, {"call"})
        .Method("RemoveAllListeners", &UIEventVector2::RemoveAllListeners)
        .Method("Invoke", &UIEventVector2::Invoke, {"value"})
        .Property("listenerCount", &ListenerCount<UIEventVector2>);
}
