#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/ui/EventHandlers.h"

namespace platform::ui {

// A clickable control: a left click the event system delivers to it presses it.
class Button : public scene::Behaviour, public IPointerClickHandler, public ISelectHandler {
  public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // Runs every click listener when the button is active and interactable.
    void Press();
    // A left click presses the button.
    void OnPointerClick(PointerEventData& eventData) override;

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace platform::ui
