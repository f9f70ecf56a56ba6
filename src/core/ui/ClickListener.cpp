/*
 * Hands a click on a scene object to the one handler set for it, from C++ or from a script. The
 * script setter keeps the Lua value for reading back and wraps it in onClick, which is what
 * OnPointerClick runs. Setting onClick from C++ leaves the Lua value as it was.
 */
#include "core/ui/ClickListener.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

namespace core::ui {

void ClickListener::OnPointerClick(platform::ui::PointerEventData& eventData) {
    if (eventData.dragging || !onClick) {
        return;
    }
    // Held by copy: the handler may replace onClick or destroy this object.
    const auto handler = onClick;
    handler(gameObject());
}

}  // namespace core::ui

using core::ui::ClickListener;
namespace {
platform::lua::LuaRef GetOnClick(const ClickListener& l) {
    return l.onClickLua;
}
void SetOnClick(ClickListener& l, platform::lua::LuaRef v) {
    l.onClickLua = v;
    // Nil clears onClick, so later clicks return early.
    if (v.isNil()) {
        l.onClick = nullptr;
        return;
    }
    l.onClick = [v = std::move(v)](platform::scene::GameObject* go) {
        platform::lua::LuaFunction(v).Call(go);
    };
}
void Click(ClickListener* l, platform::ui::PointerEventData eventData) {
    l->OnPointerClick(eventData);
}
}  // namespace

WL_DECLARE_CLASS(ClickListener, "core.ui.ClickListener") {
    c.Base<platform::scene::Behaviour>()
        .ScriptProperty("onClick", &GetOnClick, &SetOnClick)
        .Method("OnPointerClick", &Click, {"eventData"});
}
