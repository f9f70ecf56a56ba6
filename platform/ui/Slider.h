#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/ui/EventHandlers.h"

namespace platform::ui {

// A value between two bounds; listeners hear every change.
class Slider : public scene::Behaviour, public ISelectHandler {
  public:
    float minValue = 0;
    float maxValue = 1;
    float value() const { return value_; }
    // Clamped to the range; listeners hear the change.
    void set_value(float v);
    void AddListener(std::function<void(float)> listener) {
        listeners_.push_back(std::move(listener));
    }

  private:
    friend struct scene::DeclareClass<Slider>;
    float value_ = 0;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace platform::ui
