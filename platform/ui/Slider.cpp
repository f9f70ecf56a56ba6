/*
 * Turns presses and drags on a track into a value, and the value into anchors for the fill and the
 * handle. A pointer position becomes a point in the track's rect, then a share of its length, then
 * a value that Set clamps, stores, shows and announces. Every change of the stored value goes
 * through Set.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Axis.h"
#include "platform/ui/PointerSpace.h"

namespace platform::ui {

namespace {
scene::RectTransform* ParentRect(const scene::RectTransform* rect) {
    if (rect == nullptr || rect->parent() == nullptr) {
        return nullptr;
    }
    return rect->parent()->gameObject()->rectTransform();
}
}  // namespace

// 0 is x and 1 is y, the index AxisOf and AxisRef take.
int Slider::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

// The bounds are sorted first because std::clamp needs low <= high, and minValue may be the larger
// one.
float Slider::ClampValue(float v) const {
    float c = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) {
        c = std::round(c);
    }
    return c;
}

// Clamped on reading too, as the bounds are public and can change without Set: a stored 8 reads as
// 5 once maxValue drops to 5.
float Slider::value() const {
    return ClampValue(value_);
}

// A collapsed range gives 0 instead of dividing by zero. Swapped bounds still work: 4 between 10
// and 0 is (4 - 10) / (0 - 10) = 0.6.
float Slider::normalizedValue() const {
    if (std::fabs(maxValue - minValue) < 1e-6f) {
        return 0;
    }
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float v) {
    set_value(minValue + (maxValue - minValue) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
    // NaN equals nothing, itself included, so it would pass the equality check below every time.
    if (std::isnan(v)) {
        return;
    }
    const float clamped = ClampValue(v);
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    // The value and its visuals are settled before listeners run, so a listener that reads the
    // slider sees the new state.
    UpdateVisuals();
    if (notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    // Set returns early when the value is already in range, so the anchors are placed here in any
    // case.
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float nv = normalizedValue();
    if (auto* fill = fillRect.get()) {
        math::Vector2 lo{0, 0};
        math::Vector2 hi{1, 1};
        // The fill grows from the starting end: at 0.25 it spans 0 to 0.25, or 0.75 to 1 when
        // reversed.
        if (reversed()) {
            AxisRef(lo, a) = 1 - nv;
        } else {
            AxisRef(hi, a) = nv;
        }
        fill->set_anchorMin(lo);
        fill->set_anchorMax(hi);
    }
    if (auto* handle = handleRect.get()) {
        math::Vector2 lo{0, 0};
        math::Vector2 hi{1, 1};
        AxisRef(lo, a) = AxisRef(hi, a) = reversed() ? 1 - nv : nv;
        handle->set_anchorMin(lo);
        handle->set_anchorMax(hi);
    }
}

// The parent is the track because anchors are shares of the parent's rect. The handle's parent
// comes first, then the fill's.
scene::RectTransform* Slider::clickRect() const {
    if (auto* r = ParentRect(handleRect.get())) {
        return r;
    }
    return ParentRect(fillRect.get());
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    scene::RectTransform* track = clickRect();
    if (track == nullptr) {
        return;
    }
    const int a = axis();
    const float length = AxisOf(track->rect().size(), a);
    if (length <= 0) {
        return;
    }
    const auto local =
        ScreenToLocalInRect(*track, eventData.position, eventData.pressEventCamera.get());
    if (!local) {
        return;
    }
    // Subtracting the rect's minimum measures from its lower left corner. On a track 200 wide with
    // minimum -100, a local x of 50 becomes 150, a share of 0.75, or 0.25 when reversed.
    const math::Vector2 cursor = *local - track->rect().min() - offset_;
    const float t = std::clamp(AxisOf(cursor, a) / length, 0.0f, 1.0f);
    set_normalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!IsInteractable() || !isActiveAndEnabled() || eventData.button != InputButton::Left) {
        return;
    }
    Selectable::OnPointerDown(eventData);
    // Cleared on each press, or the offset of an earlier handle grab would shift a press on the
    // track.
    offset_ = {};
    const render::Camera* cam = eventData.pressEventCamera.get();
    auto* handle = handleRect.get();
    if (handle != nullptr && RectContainsScreenPoint(*handle, eventData.position, cam)) {
        // Held where it was grabbed: the handle does not jump under the finger.
        if (const auto local = ScreenToLocalInRect(*handle, eventData.position, cam)) {
            offset_ = *local - handle->rect().center();
        }
        return;
    }
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked again on each drag, since the slider may be disabled after the press.
    if (!IsInteractable() || !isActiveAndEnabled() || eventData.button != InputButton::Left) {
        return;
    }
    UpdateDrag(eventData);
}

}  // namespace platform::ui

namespace {
using platform::ui::Slider;
platform::ui::UIEvent<float> OnValueChangedOf(const Slider& s) {
    return s.onValueChanged;
}
}  // namespace

// The range and direction are plain fields, so writing them does not move the visuals;
// UpdateVisuals is exposed for that.
WL_DECLARE_CLASS(Slider, "platform.ui.Slider") {
    c.Base<platform::ui::Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Property("value", &Slider::value, &Slider::set_value)
        .ScriptProperty("normalizedValue", &Slider::normalizedValue, &Slider::set_normalizedValue)
        .Property("onValueChanged", &OnValueChangedOf)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify, {"input"})
        .Method("UpdateVisuals", &Slider::UpdateVisuals)
        .Enum("Direction",
              {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
}
