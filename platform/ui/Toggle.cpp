#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

namespace platform::ui {

void Toggle::set_isOn(bool on) {
    if (ToggleGroup* g = group.get()) {
        g->Register(this);
        // The last toggle on of a group that must keep one stays on.
        if (!on && isOn_ && !g->allowSwitchOff) {
            return;
        }
    }
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    if (on) {
        if (ToggleGroup* g = group.get()) {
            g->NotifyToggleOn(this);
        }
    }
    const auto listeners = listeners_;
    const scene::Ref<Toggle> self(this);
    for (const auto& listener : listeners) {
        if (!self) {
            return;
        }
        listener(on);
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !interactable || !isActiveAndEnabled()) {
        return;
    }
    set_isOn(!isOn_);
}

void ToggleGroup::Register(Toggle* toggle) {
    const bool known = std::any_of(toggles_.begin(), toggles_.end(),
                                   [&](const scene::Ref<Toggle>& t) { return t.get() == toggle; });
    if (!known) {
        toggles_.emplace_back(toggle);
    }
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    Register(toggle);
    const auto toggles = toggles_;
    for (const auto& t : toggles) {
        if (Toggle* other = t.get(); other != nullptr && other != toggle && other->isOn()) {
            const bool allow = allowSwitchOff;
            allowSwitchOff = true;
            other->set_isOn(false);
            allowSwitchOff = allow;
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const scene::Ref<Toggle>& t) { return t && t->isOn(); });
}

}  // namespace platform::ui

using platform::ui::Toggle;
using platform::ui::ToggleGroup;
WL_DECLARE_CLASS(Toggle, "platform.ui.Toggle") {
    c.Base<platform::scene::Behaviour>()
        .Field("interactable", &Toggle::interactable)
        .Field("group", &Toggle::group)
        .Field("m_IsOn", &Toggle::isOn_)
        .ScriptProperty("isOn", &Toggle::isOn, &Toggle::set_isOn)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify, {"on"});
}
WL_DECLARE_CLASS(ToggleGroup, "platform.ui.ToggleGroup") {
    c.Base<platform::scene::Behaviour>()
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn);
}
