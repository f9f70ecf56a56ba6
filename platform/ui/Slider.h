#pragma once

#include <functional>

#include "platform/scene/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

// A value between two bounds, shown by a fill and a handle that the player drags or
// moves by pressing the track; listeners hear every change.
class Slider : public Selectable, public IDragHandler {
  public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    scene::Ref<scene::RectTransform> fillRect;
    scene::Ref<scene::RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;

    float value() const;
    // Clamped to the range (rounded with wholeNumbers); listeners hear the change.
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // Places the fill and the handle for the value (after changing the range or direction).
    void UpdateVisuals();
    // The value as a share of the range, 0 to 1.
    float normalizedValue() const;
    void set_normalizedValue(float v);

    void AddListener(std::function<void(float)> listener) {
        onValueChanged.AddListener(std::move(listener));
    }

    // A press on the track moves the handle there; a drag follows the pointer.
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

  protected:
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

  private:
    friend struct scene::DeclareClass<Slider>;
    int axis() const;
    bool reversed() const;
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& eventData);
    scene::RectTransform* clickRect() const;

    float value_ = 0;
    // Where in the handle the press landed, so the handle does not jump under the finger.
    math::Vector2 offset_;
};

}  // namespace platform::ui
