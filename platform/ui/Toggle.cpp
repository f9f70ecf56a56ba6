/*
 * Keeps on/off controls and their exclusive groups in step, and binds both to Lua. A click or a
 * setter ends in Toggle::Set, which stores the value, updates the check mark, lets the group turn
 * the others off and then raises onValueChanged. The group calls back into Set for each toggle it
 * turns off, so the two classes re-enter each other. allowSwitchOff is raised for the length of
 * such calls, because Set would otherwise be free to refuse them.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group.get();
    if (g != nullptr) {
        // group is a public field and can be assigned without SetGroup, so membership is made sure
        // of here; Register ignores a toggle it already has.
        g->Register(this);
        // The last toggle on of a group that must keep one stays on.
        if (!on && isOn_ && !g->allowSwitchOff) {
            const auto others = g->ActiveToggles();
            if (std::none_of(others.begin(), others.end(), [&](Toggle* t) { return t != this; })) {
                return;
            }
        }
    }
    // An unchanged value raises no event, which also ends any recursion when a listener sets the
    // same value again.
    if (on == isOn_) {
        return;
    }
    // Stored before the group and the listeners are told, so whatever they read or call back sees
    // the new value.
    isOn_ = on;
    ShowGraphic();
    if (on && g != nullptr) {
        // The others go off before this toggle's own event. With A on and B clicked, A's listeners
        // hear false first, then B's hear true.
        g->NotifyToggleOn(this, notify);
    }
    if (notify) {
        onValueChanged.Invoke(on);
    }
}

void Toggle::SetGroup(ToggleGroup* g) {
    // The old group must be left while group still points to it; setting the same group again
    // skips this step.
    if (ToggleGroup* old = group.get(); old != nullptr && old != g) {
        old->Unregister(this);
    }
    group = g;
    if (g != nullptr) {
        g->Register(this);
        // A toggle that joins while on wins: the toggles already on in the group turn off, and
        // their listeners are told.
        if (isOn_) {
            g->NotifyToggleOn(this);
        }
    }
}

void Toggle::ShowGraphic() const {
    if (Graphic* check = graphic.get()) {
        check->set_enabled(isOn_);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.get()) {
        g->Register(this);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group.get()) {
        // Only the group's list forgets the toggle. The group reference and isOn_ stay, so
        // OnEnable can join the same group again.
        g->Unregister(this);
    }
    Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsInteractable() || !isActiveAndEnabled()) {
        return;
    }
    // Goes through Set, so clicking the only toggle on in a group without allowSwitchOff changes
    // nothing and raises no event.
    set_isOn(!isOn_);
}

// Keeps each toggle in the list once, in order of registration. That order decides which toggle
// GetFirstActiveToggle returns and which one EnsureValidState turns on.
void ToggleGroup::Register(Toggle* toggle) {
    const bool known = std::any_of(toggles_.begin(), toggles_.end(),
                                   [&](const scene::Ref<Toggle>& t) { return t.get() == toggle; });
    if (!known) {
        toggles_.emplace_back(toggle);
    }
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // Empty references are swept out in the same pass.
    std::erase_if(toggles_, [&](const scene::Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    Register(toggle);
    // A copy, because turning a toggle off runs listeners that may register or unregister toggles
    // and so change toggles_ during the loop.
    const auto toggles = toggles_;
    for (const auto& t : toggles) {
        if (Toggle* other = t.get(); other != nullptr && other != toggle && other->isOn()) {
            // Raised so that the keep-one check in Set cannot refuse to turn other off, then put
            // back to the value it had.
            const bool allow = allowSwitchOff;
            allowSwitchOff = true;
            if (sendCallback) {
                other->set_isOn(false);
            } else {
                other->SetIsOnWithoutNotify(false);
            }
            allowSwitchOff = allow;
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return GetFirstActiveToggle() != nullptr;
}

// A toggle counts only if it is on and its own group field still names this group, so a stale
// entry in toggles_ is passed over.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const auto& t : toggles_) {
        if (Toggle* toggle = t.get();
            toggle != nullptr && toggle->isOn() && toggle->group.get() == this) {
            on.push_back(toggle);
        }
    }
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    const auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allow = allowSwitchOff;
    // Without this the last toggle still on would refuse to turn off in Set.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles()) {
        if (sendCallback) {
            t->set_isOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = allow;
}

// Does nothing for a group with no toggles. Otherwise the first registered toggle that still
// belongs here turns on through set_isOn, so its listeners hear it.
void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || AnyTogglesOn()) {
        return;
    }
    for (const auto& t : toggles_) {
        if (Toggle* toggle = t.get(); toggle != nullptr && toggle->group.get() == this) {
            toggle->set_isOn(true);
            return;
        }
    }
}

}  // namespace platform::ui

namespace {
using platform::ui::Toggle;
using platform::ui::ToggleGroup;

platform::ui::UIEvent<bool> OnValueChangedOf(const Toggle& t) {
    return t.onValueChanged;
}
void SetGroupOf(Toggle* t, ToggleGroup* g) {
    t->SetGroup(g);
}
// A member function pointer carries no default argument, so the call without arguments needs its
// own function.
void AllOff(ToggleGroup* g) {
    g->SetAllTogglesOff();
}
}  // namespace

WL_DECLARE_CLASS(Toggle, "platform.ui.Toggle") {
    // m_IsOn is bound to the member itself and group to the plain field, so neither passes through
    // Set or SetGroup; the isOn property and the SetGroup method do.
    c.Base<platform::ui::Selectable>()
        .Field("group", &Toggle::group)
        .Field("graphic", &Toggle::graphic)
        .Field("m_IsOn", &Toggle::isOn_)
        .Method("SetGroup", &SetGroupOf, {"group"})
        .ScriptProperty("isOn", &Toggle::isOn, &Toggle::set_isOn)
        .Property("onValueChanged", &OnValueChangedOf)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify, {"value"});
}
WL_DECLARE_CLASS(ToggleGroup, "platform.ui.ToggleGroup") {
    c.Base<platform::scene::Behaviour>()
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
        .Method("GetFirstActiveToggle", &ToggleGroup::GetFirstActiveToggle)
        .Method("SetAllTogglesOff", &AllOff)
        .Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff, {"sendCallback"})
        .Method("EnsureValidState", &ToggleGroup::EnsureValidState);
}
