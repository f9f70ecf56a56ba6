#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventHandlers.h"

namespace platform::ui {

class ToggleGroup;

// An on/off control; a click flips it, listeners hear every change.
class Toggle : public scene::Behaviour, public IPointerClickHandler, public ISelectHandler {
  public:
    bool interactable = true;
    scene::Ref<ToggleGroup> group;

    bool isOn() const { return isOn_; }
    void set_isOn(bool on);
    // Sets the value without telling the listeners.
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    void AddListener(std::function<void(bool)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }

    void OnPointerClick(PointerEventData& eventData) override;

  private:
    friend struct scene::DeclareClass<Toggle>;
    bool isOn_ = false;
    std::vector<std::function<void(bool)>> listeners_;
};

// At most one toggle of the group is on (none when allowSwitchOff).
class ToggleGroup : public scene::Behaviour {
  public:
    bool allowSwitchOff = false;
    // Called by a toggle of the group that turned on: the others turn off.
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn() const;
    void Register(Toggle* toggle);

  private:
    std::vector<scene::Ref<Toggle>> toggles_;
};

}  // namespace platform::ui
