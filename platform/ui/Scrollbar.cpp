/*
 * Keeps a value and a size between 0 and 1 and shows them by setting the handle's anchors within
 * its parent, the track. Presses and drags are turned into a value and go through Set, which
 * redraws the handle and then notifies listeners if the visible value changed. ScrollRect drives
 * the same state through SetValueWithoutNotify and set_size. Direction is resolved in two parts,
 * axis and reversed, so the geometry is written once for all four directions.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Axis.h"
#include "platform/ui/PointerSpace.h"

namespace platform::ui {

int Scrollbar::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Scrollbar::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

// Five steps give the stops 0, 0.25, 0.5, 0.75 and 1: 0.6 becomes round(2.4) / 4 = 0.5. With one
// step or fewer there is no snapping, which also avoids dividing by zero.
float Scrollbar::Stepped(float v) const {
    v = std::clamp(v, 0.0f, 1.0f);
    if (numberOfSteps > 1) {
        const float steps = static_cast<float>(numberOfSteps - 1);
        v = std::round(v * steps) / steps;
    }
    return v;
}

// Snapped on reading; value_ keeps the unsnapped number, so a later change of numberOfSteps works
// from the original.
float Scrollbar::value() const {
    return Stepped(value_);
}

void Scrollbar::Set(float v, bool notify) {
    const float before = value();
    // NaN is caught first because clamp would let it through.
    value_ = std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
    const float now = value();
    UpdateVisuals();
    // Compares snapped values: with five steps, going from 0.5 to 0.6 is stored but stays silent.
    // The handle has already been placed when the listeners run.
    if (notify && now != before) {
        onValueChanged.Invoke(now);
    }
}

void Scrollbar::set_size(float s) {
    size_ = std::isnan(s) ? 0 : std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// Null when the handle is unset or has no parent; callers then ignore the pointer.
scene::RectTransform* Scrollbar::track() const {
    const auto* handle = handleRect.get();
    if (handle == nullptr || handle->parent() == nullptr) {
        return nullptr;
    }
    return handle->parent()->gameObject()->rectTransform();
}

void Scrollbar::UpdateVisuals() {
    auto* handle = handleRect.get();
    if (handle == nullptr) {
        return;
    }
    const int a = axis();
    // The handle can only travel over the part of the track it does not cover. Value 0.5 with size
    // 0.2 gives 0.4, so the anchors run from 0.4 to 0.6; reversed with value 0.25, they run from
    // 0.6 to 0.8. Across the axis the handle fills the track.
    const float movement = value() * (1 - size_);
    math::Vector2 lo{0, 0};
    math::Vector2 hi{1, 1};
    if (reversed()) {
        AxisRef(lo, a) = 1 - movement - size_;
        AxisRef(hi, a) = 1 - movement;
    } else {
        AxisRef(lo, a) = movement;
        AxisRef(hi, a) = movement + size_;
    }
    handle->set_anchorMin(lo);
    handle->set_anchorMax(hi);
}

void Scrollbar::UpdateDrag(const PointerEventData& eventData) {
    scene::RectTransform* container = track();
    if (container == nullptr) {
        return;
    }
    const int a = axis();
    const auto local =
        ScreenToLocalInRect(*container, eventData.position, eventData.pressEventCamera.get());
    if (!local) {
        return;
    }
    const math::Rect r = container->rect();
    const float length = AxisOf(r.size(), a);
    const float remaining = length * (1 - size_);
    // A handle as long as the track has nowhere to go, and the division below needs a positive
    // length.
    if (remaining <= 0) {
        return;
    }
    // The handle's lower corner along the track, from the grabbed point.
    const float corner = AxisOf(*local - offset_ - r.min(), a) - length * size_ * 0.5f;
    // On a track of 200 with size 0.2, a centre grab now at 120 gives a corner of 100 over 160 of
    // travel, so 0.625.
    const float t = std::clamp(corner / remaining, 0.0f, 1.0f);
    set_value(reversed() ? 1 - t : t);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    // Runs before the checks, so selection and the pressed look are handled even if the press
    // moves nothing.
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable() || !isActiveAndEnabled() || eventData.button != InputButton::Left) {
        return;
    }
    auto* handle = handleRect.get();
    scene::RectTransform* container = track();
    const render::Camera* cam = eventData.pressEventCamera.get();
    // A press on the handle itself must not page; it may be the start of a drag.
    if (handle == nullptr || container == nullptr ||
        RectContainsScreenPoint(*handle, eventData.position, cam)) {
        return;
    }
    // A press on the track beside the handle moves it a page towards the press.
    const auto inHandle = ScreenToLocalInRect(*handle, eventData.position, cam);
    if (!inHandle) {
        return;
    }
    const int a = axis();
    // Side is in track space. On a reversed bar the value grows the other way, so the sign is
    // flipped below. The page is one handle length: 0.5 with size 0.2 goes to 0.7, and Set clamps
    // at the ends.
    const float side = AxisOf(*inHandle, a) < AxisOf(handle->rect().center(), a) ? -1.0f : 1.0f;
    const float page = size_ > 0 ? size_ : 0.1f;
    set_value(value() + (reversed() ? -side : side) * page);
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
    // Stays zero for a drag that began on the track, so the handle then centres on the pointer.
    offset_ = {};
    auto* handle = handleRect.get();
    if (handle == nullptr || eventData.button != InputButton::Left) {
        return;
    }
    const render::Camera* cam = eventData.pressEventCamera.get();
    // Uses the press position, not the current one, because the pointer may have moved before the
    // drag was recognised.
    if (RectContainsScreenPoint(*handle, eventData.pressPosition, cam)) {
        if (const auto local = ScreenToLocalInRect(*handle, eventData.pressPosition, cam)) {
            offset_ = *local - handle->rect().center();
        }
    }
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (!IsInteractable() || !isActiveAndEnabled() || eventData.button != InputButton::Left) {
        return;
    }
    UpdateDrag(eventData);
}

}  // namespace platform::ui

namespace {
using platform::ui::Scrollbar;
platform::ui::UIEvent<float> OnValueChangedOf(const Scrollbar& s) {
    return s.onValueChanged;
}
}  // namespace

// The direction numbers must stay equal to those of the Direction enum.
WL_DECLARE_CLASS(Scrollbar, "platform.ui.Scrollbar") {
    c.Base<platform::ui::Selectable>()
        .Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps)
        .Property("size", &Scrollbar::size, &Scrollbar::set_size)
        .Property("value", &Scrollbar::value, &Scrollbar::set_value)
        .Property("onValueChanged", &OnValueChangedOf)
        .Method("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify, {"input"})
        .Enum("Direction",
              {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
}
