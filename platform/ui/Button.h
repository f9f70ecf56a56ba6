#pragma once

#include <cstddef>
#include <functional>

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform::ui {

// A clickable control: a left click the event system delivers to it presses it.
class Button : public Selectable, public IPointerClickHandler {
  public:
    UIEvent<> onClick;

    void AddListener(std::function<void()> listener) { onClick.AddListener(std::move(listener)); }
    void RemoveAllListeners() { onClick.RemoveAllListeners(); }
    std::size_t listenerCount() const { return onClick.listenerCount(); }
    // Runs every click listener when the button is active and interactable.
    void Press();
    // A left click presses the button.
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace platform::ui
