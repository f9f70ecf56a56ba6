#pragma once

#include <functional>

#include "platform/scene/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

// A handle sliding along its track: value 0 to 1 is where it sits, size the share of the
// track it covers. The player drags the handle or presses the track to move it a page.
class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler {
  public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    scene::Ref<scene::RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    // Above 1, the value snaps to that many evenly spaced steps.
    int numberOfSteps = 0;
    UIEvent<float> onValueChanged;

    float value() const;
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void set_size(float s);

    // Places the handle for the value and size.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

  protected:
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

  private:
    friend struct scene::DeclareClass<Scrollbar>;
    int axis() const;
    bool reversed() const;
    float Stepped(float v) const;
    void Set(float v, bool notify);
    scene::RectTransform* track() const;
    void UpdateDrag(const PointerEventData& eventData);

    float value_ = 0;
    float size_ = 0.2f;
    // Where in the handle the drag took hold, from its centre.
    math::Vector2 offset_;
};

}  // namespace platform::ui
