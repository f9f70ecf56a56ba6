#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/ui/EventHandlers.h"

namespace platform::ui {

// A text entry: selected by a press, it takes typed text; listeners hear each change.
class InputField : public scene::Behaviour, public IPointerClickHandler, public ISelectHandler {
  public:
    bool interactable = true;
    int characterLimit = 0;  // 0: no limit

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    // Typed text, appended up to the limit.
    void Append(const std::string& typed);
    void AddListener(std::function<void(const std::string&)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }

    void OnPointerClick(PointerEventData&) override {}

  private:
    friend struct scene::DeclareClass<InputField>;
    std::string text_;
    std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace platform::ui
