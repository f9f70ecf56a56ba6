/*
 * Forwards pointer events to Lua functions and drives the press feedback through animScale. Start
 * decides whether the feedback applies, unless _customedScale shows that the choice was already
 * made, and then prepares animScale; the down and up handlers read _clickScale each time. In each
 * handler the plain field is called before its Go partner. The binding at the end also lets
 * scripts call the handlers directly.
 */
#include "core/ui/PointerUpDownListener.h"

#include "AppConst.h"
#include "core/ui/LuaFunctionField.h"
#include "platform/log/Log.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphics.h"

namespace core::ui {

using platform::ui::PointerEventData;

void PointerUpDownListener::Start() {
    // set_clickScale raises _customedScale, so a choice made before Start is kept: a script that
    // set clickScale to false gets no feedback even on an image with a sprite.
    if (!_customedScale) {
        ApplyScaleRule();
    }
    animScale.Init(transform());
}

void PointerUpDownListener::ApplyScaleRule() {
    auto* image = gameObject()->GetComponent<platform::ui::Image>();
    if (image == nullptr) {
        return;
    }
    if (image->sprite() != nullptr) {
        _customedScale = true;
        _clickScale = true;
    } else if (AppConst::LogMode) {
        platform::log::Warning("Missing sprite:" + gameObject()->name());
    }
}

void PointerUpDownListener::OnPointerDown(PointerEventData& eventData) {
    if (_clickScale) {
        animScale.clickScale();
    }
    CallIfFunction(ondown);
    CallIfFunction(ondownGo, eventData);
}

void PointerUpDownListener::OnPointerUp(PointerEventData& eventData) {
    // Comes before the selection check, so the scale is restored even when the release is not
    // reported to Lua.
    if (_clickScale) {
        animScale.reClickScale();
    }
    // Without a selected object neither onup nor onupGo is called. OnPointerDown has no such
    // condition, so a script can see a down without an up.
    if (!eventData.selectedObject) {
        return;
    }
    CallIfFunction(onup);
    CallIfFunction(onupGo, eventData);
}

void PointerUpDownListener::OnPointerEnter(PointerEventData& eventData) {
    CallIfFunction(onenter);
    CallIfFunction(onenterGo, eventData);
}

void PointerUpDownListener::OnPointerExit(PointerEventData& eventData) {
    CallIfFunction(onexit);
    CallIfFunction(onexitGo, eventData);
}

void PointerUpDownListener::OnPointerClick(PointerEventData& eventData) {
    CallIfFunction(onclick);
    CallIfFunction(onclickGo, eventData);
}

}  // namespace core::ui

using core::ui::PointerUpDownListener;
namespace {
using platform::ui::PointerEventData;
// The handler takes a non-const reference, which the by-value parameter provides; the handler
// works on this wrapper's own copy. The four wrappers below do the same.
void Down(PointerUpDownListener* l, PointerEventData eventData) {
    l->OnPointerDown(eventData);
}
void Up(PointerUpDownListener* l, PointerEventData eventData) {
    l->OnPointerUp(eventData);
}
void Enter(PointerUpDownListener* l, PointerEventData eventData) {
    l->OnPointerEnter(eventData);
}
void Exit(PointerUpDownListener* l, PointerEventData eventData) {
    l->OnPointerExit(eventData);
}
void Click(PointerUpDownListener* l, PointerEventData eventData) {
    l->OnPointerClick(eventData);
}
}  // namespace

WL_DECLARE_CLASS(PointerUpDownListener, "core.ui.PointerUpDownListener") {
    // Writing the _clickScale field leaves _customedScale alone, so Start may still overwrite it;
    // the clickScale property sets both.
    c.Base<platform::scene::Behaviour>()
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, ondown)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, ondownGo)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, onup)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, onupGo)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, onenter)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, onenterGo)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, onexit)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, onexitGo)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, onclick)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, onclickGo)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, ondisable)
        .WL_LUA_FUNCTION_FIELD(PointerUpDownListener, ondisableGo)
        .Field("_clickScale", &PointerUpDownListener::_clickScale)
        .Field("_customedScale", &PointerUpDownListener::_customedScale)
        .ScriptProperty("clickScale", &PointerUpDownListener::clickScale,
                        &PointerUpDownListener::set_clickScale)
        .Method("OnPointerDown", &Down, {"eventData"})
        .Method("OnPointerUp", &Up, {"eventData"})
        .Method("OnPointerEnter", &Enter, {"eventData"})
        .Method("OnPointerExit", &Exit, {"eventData"})
        .Method("OnPointerClick", &Click, {"eventData"});
}
