#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/assets/Font.h"
#include "platform/assets/Sprite.h"
#include "platform/math/Color.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventHandlers.h"

namespace platform::ui {

// Something drawn in the UI that pointer events may hit.
class Graphic : public scene::Behaviour {
  public:
    math::Color color = math::Color::white();
    bool raycastTarget = true;
};

class Image : public Graphic {
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    // The sprite asset (sprites arrive with the bundles); none draws a plain rectangle.
    scene::Ref<assets::Sprite> sprite;
    scene::Ref<assets::Sprite> overrideSprite;
    Type type = Type::Simple;
    float fillAmount = 1;
};

class Text : public Graphic {
  public:
    enum class Anchor { UpperLeft = 0, UpperCenter = 1, MiddleLeft = 3, MiddleCenter = 4 };
    std::string text;
    scene::Ref<assets::Font> font;
    int fontSize = 14;
    Anchor alignment = Anchor::UpperLeft;
    bool supportRichText = true;
};

// A clickable control; the event system calls Press when a click lands on it.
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
