#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform::ui {

class Graphic;
class ToggleGroup;

// An on/off control; a click flips it, listeners hear every change. Its graphic (the
// check mark) shows while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
  public:
    scene::Ref<ToggleGroup> group;
    scene::Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void set_isOn(bool on) { Set(on, true); }
    // Sets the value without telling the listeners.
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    // Moves the toggle to another group (or none), leaving the old one.
    void SetGroup(ToggleGroup* g);
    void AddListener(std::function<void(bool)> listener) {
        onValueChanged.AddListener(std::move(listener));
    }
    void RemoveAllListeners() { onValueChanged.RemoveAllListeners(); }

    void OnPointerClick(PointerEventData& eventData) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    // The check mark set after the toggle woke shows its state from the first frame.
    void Start() override { ShowGraphic(); }

  private:
    friend struct scene::DeclareClass<Toggle>;
    void Set(bool on, bool notify);
    void ShowGraphic() const;
    bool isOn_ = false;
};

// At most one toggle of the group is on; unless allowSwitchOff, exactly one once any is.
class ToggleGroup : public scene::Behaviour {
  public:
    bool allowSwitchOff = false;
    // Called by a toggle of the group that turned on: the others turn off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // Without allowSwitchOff and nothing on, the first toggle turns on.
    void EnsureValidState();

  protected:
    void Start() override { EnsureValidState(); }

  private:
    std::vector<scene::Ref<Toggle>> toggles_;
    bool switchingOff_ = false;
};

}  // namespace platform::ui
