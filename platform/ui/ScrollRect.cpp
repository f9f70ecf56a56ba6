/*
 * Scrolls a content rectangle behind a view rectangle. Drag and wheel handlers turn pointer input
 * into a new anchored position, CalculateOffset says how far that position leaves an edge
 * uncovered, and SetContentAnchoredPosition writes it on the enabled axes. LateUpdate then runs
 * once per frame: it springs, glides or clamps while no drag is on, samples velocity_ while one
 * is, and refreshes scrollbars and listeners if something changed. The scrollbars feed back
 * through SetNormalizedPosition, and they are updated without notification so the two do not call
 * each other in a loop. Edges are compared in the view's local space.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Axis.h"
#include "platform/ui/PointerSpace.h"
#include "platform/ui/Scrollbar.h"

namespace platform::ui {

namespace {

// Critically damped spring towards target (as the engine's SmoothDamp): a step of dt
// seconds taking about smoothTime to arrive, never overshooting.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Leaves velocity untouched, and keeps the division by dt further down away from zero.
    if (dt <= 0) {
        return current;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step has passed the target on the far side from current. Output is then pinned
    // to the target, which makes the velocity below come out as zero.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = (output - target) / dt;
    }
    return output;
}

// Zero when there is no current player; LateUpdate then skips both the movement and the velocity
// sampling.
float UnscaledDelta() {
    const auto* player = loop::Player::CurrentOrNull();
    return player != nullptr ? static_cast<float>(player->time().unscaledDeltaTime) : 0;
}

}  // namespace

void ScrollRect::set_velocity(math::Vector2 v) {
    // A speed that is no number would carry the content off for good.
    velocity_ = {std::isfinite(v.x) ? v.x : 0, std::isfinite(v.y) ? v.y : 0};
}

scene::RectTransform* ScrollRect::viewRect() const {
    if (auto* v = viewport.get()) {
        return v;
    }
    return gameObject()->rectTransform();
}

// The view's own rectangle in its local space, or an empty box when there is no rect transform.
ScrollRect::Bounds ScrollRect::viewBounds() const {
    const scene::RectTransform* view = viewRect();
    if (view == nullptr) {
        return {};
    }
    const math::Rect r = view->rect();
    return {r.min(), r.max()};
}

// Takes the content's world corners into the view's local space and boxes them, so a scaled or
// rotated content still gives an axis-aligned result. With no view or no content the box is empty.
ScrollRect::Bounds ScrollRect::contentBounds() const {
    const scene::RectTransform* view = viewRect();
    const scene::RectTransform* c = content.get();
    if (view == nullptr || c == nullptr) {
        return {};
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first corner replaces both ends.
    Bounds b{{inf, inf}, {-inf, -inf}};
    for (const auto& corner : c->GetWorldCorners()) {
        const math::Vector3 p = view->InverseTransformPoint(corner);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content smaller than the view fills it, around the content's pivot.
    const Bounds view2 = viewBounds();
    math::Vector2 size = b.size();
    math::Vector2 center = b.center();
    const math::Vector2 excess = view2.size() - size;
    const math::Vector2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        if (AxisOf(excess, a) > 0) {
            // Shifts the centre so that the pivot's side stays put while the box grows. For a view
            // of 0 to 100 and content of 30 to 70 with pivot 0, excess is 60 and the centre goes
            // from 50 to 80, giving 30 to 130; with pivot 1 it gives -30 to 70.
            AxisRef(center, a) -= AxisOf(excess, a) * (AxisOf(pivot, a) - 0.5f);
            AxisRef(size, a) = AxisOf(view2.size(), a);
        }
    }
    return {center - size * 0.5f, center + size * 0.5f};
}

// Zero on an axis means no gap there, or that the axis is disabled. The delta lets callers test a
// position before writing it: with a view of 0 to 100 and content of -50 to 150, a delta of 70
// puts the low edge at 20, so the answer is -20.
math::Vector2 ScrollRect::CalculateOffset(math::Vector2 delta) const {
    math::Vector2 offset;
    if (movementType == MovementType::Unrestricted || content.get() == nullptr) {
        return offset;
    }
    const Bounds view = viewBounds();
    const Bounds c = contentBounds();
    const math::Vector2 lo = c.min + delta;
    const math::Vector2 hi = c.max + delta;
    const bool enabled[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!enabled[a]) {
            continue;
        }
        // At most one edge can show a gap on an axis, since contentBounds never returns a box
        // smaller than the view.
        if (AxisOf(lo, a) > AxisOf(view.min, a)) {
            AxisRef(offset, a) = AxisOf(view.min, a) - AxisOf(lo, a);
        } else if (AxisOf(hi, a) < AxisOf(view.max, a)) {
            AxisRef(offset, a) = AxisOf(view.max, a) - AxisOf(hi, a);
        }
    }
    return offset;
}

// Turns the distance pulled past an edge into the smaller distance shown, keeping its sign. The
// result approaches viewSize but does not reach it: in a view of 100, a pull of 100 shows about 35
// and a pull of 1000 about 85.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) {
        return 0;
    }
    const float sign = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// Drag, wheel and LateUpdate all move the content through here, so a subclass can override one
// place. A disabled axis keeps its present coordinate, and an unchanged position is not written
// again.
void ScrollRect::SetContentAnchoredPosition(math::Vector2 position) {
    scene::RectTransform* c = content.get();
    if (c == nullptr) {
        return;
    }
    const math::Vector2 now = c->anchoredPosition();
    if (!horizontal) {
        position.x = now.x;
    }
    if (!vertical) {
        position.y = now.y;
    }
    if (!(position == now)) {
        c->set_anchoredPosition(position);
    }
}

// Stops a running glide. OnBeginDrag does not touch velocity_, so this is the step that clears the
// old speed.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) {
        velocity_ = {};
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !isActiveAndEnabled() ||
        content.get() == nullptr) {
        return;
    }
    // If the pointer can't be mapped into the view, the drag still starts, measured from the local
    // origin.
    pointerStartLocalCursor_ = {};
    if (const auto local = ScreenToLocalInRect(*viewRect(), eventData.position,
                                               eventData.pressEventCamera.get())) {
        pointerStartLocalCursor_ = *local;
    }
    // OnDrag works from this fixed pair of start values, so both must be taken at the same moment.
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != InputButton::Left || !isActiveAndEnabled() ||
        content.get() == nullptr) {
        return;
    }
    const auto local =
        ScreenToLocalInRect(*viewRect(), eventData.position, eventData.pressEventCamera.get());
    // No point in the view for this pointer position: the content stays where the last event left
    // it.
    if (!local) {
        return;
    }
    // Counted from the start of the drag, not from the last event, so the elastic resistance is
    // not applied on top of itself.
    math::Vector2 position = contentStartPosition_ + (*local - pointerStartLocalCursor_);
    // Past the edges, an elastic view follows the finger less and less.
    const math::Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // Puts the content exactly on the edge, which is the whole job for a clamped view. For an
    // elastic one, the lines below push it out again by the damped amount: an offset of -100 in a
    // view of 100 ends about 35 past the edge.
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        const math::Vector2 view = viewBounds().size();
        position.x -= RubberDelta(offset.x, view.x);
        position.y -= RubberDelta(offset.y, view.y);
    }
    SetContentAnchoredPosition(position);
}

// Keeps velocity_ as LateUpdate last sampled it, so the content glides on after release.
void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) {
        dragging_ = false;
    }
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || content.get() == nullptr) {
        return;
    }
    math::Vector2 delta = eventData.scrollDelta;
    // The wheel turned up shows what is above: the content moves down.
    delta.y *= -1;
    // With one axis enabled, the stronger wheel direction drives it. For a vertical view, a delta
    // of (3, -1) becomes (0, 3), so a sideways wheel still scrolls.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0;
    }
    math::Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Only a clamped view is limited here. An elastic one may pass the edge, and LateUpdate
    // springs it back.
    if (movementType == MovementType::Clamped) {
        position = position + CalculateOffset(position - content->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
}

// The order matters: movement first, then the velocity sample against prevPosition_, and last the
// change check that overwrites prevPosition_.
void ScrollRect::LateUpdate() {
    scene::RectTransform* c = content.get();
    if (c == nullptr) {
        return;
    }
    const float dt = UnscaledDelta();
    const math::Vector2 offset = CalculateOffset({});
    // Skipped when the content is at rest inside the view, and during a drag, when OnDrag alone
    // places the content.
    if (dt > 0 && !dragging_ && (!(offset == math::Vector2{}) || !(velocity_ == math::Vector2{}))) {
        math::Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            float& speed = AxisRef(velocity_, a);
            // The spring applies only on an axis that is out of bounds. It shares velocity_ with
            // the glide, so content arriving at speed carries that speed into the spring.
            if (movementType == MovementType::Elastic && AxisOf(offset, a) != 0) {
                const float from = AxisOf(position, a);
                AxisRef(position, a) =
                    SmoothDamp(from, from + AxisOf(offset, a), speed, elasticity, dt);
                // A speed under one unit per second counts as stopped; otherwise the decay would
                // go on for a long time with no visible movement.
                if (std::fabs(speed) < 1) {
                    speed = 0;
                }
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of the frame rate. At 0.135,
                // a speed of 1000 falls to about 367 after half a second and 135 after a full one,
                // however many frames that takes. The clamp keeps the speed from growing and pow
                // from getting a negative base.
                speed *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::fabs(speed) < 1) {
                    speed = 0;
                }
                AxisRef(position, a) += speed * dt;
            } else {
                speed = 0;
            }
        }
        // Runs after both axes have moved, so the glide ends flush with the edge. It also brings
        // content back when inertia is off and the view or content was resized.
        if (movementType == MovementType::Clamped) {
            position = position + CalculateOffset(position - c->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        const math::Vector2 now = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends the new sample in over several frames, so one jerky frame does not decide the
        // release speed. At dt 0.02 it takes a fifth of the new value; from 0.1 seconds up it
        // takes all of it. Holding the pointer still feeds in zeros and lets the speed die away.
        const float t = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (now - velocity_) * t;
    }
    const Bounds view = viewBounds();
    const Bounds bounds = contentBounds();
    // Sizes are compared as well as the position, since a resize changes the normalized position
    // and the bar sizes without moving the content.
    if (!hasPrevData_ || !(view == prevViewBounds_) || !(bounds == prevContentBounds_) ||
        !(c->anchoredPosition() == prevPosition_)) {
        UpdateScrollbars(offset);
        onValueChanged.Invoke(normalizedPosition());
        // Taken after the listeners have run, so content they move counts as seen and does not
        // raise another event next frame.
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData() {
    if (const auto* c = content.get()) {
        prevPosition_ = c->anchoredPosition();
    }
    prevViewBounds_ = viewBounds();
    prevContentBounds_ = contentBounds();
    hasPrevData_ = true;
}

// Sets each bar's size to the visible share of the content, reduced by the overstretch: a view of
// 100 on content of 400 gives 0.25, and 0.2 while pulled 20 past an edge. The position may lie
// outside 0 to 1 during an overstretch; the bar clamps it.
void ScrollRect::UpdateScrollbars(math::Vector2 offset) {
    const Bounds view = viewBounds();
    const Bounds bounds = contentBounds();
    Scrollbar* bars[2] = {horizontalScrollbar_.get(), verticalScrollbar_.get()};
    for (int a = 0; a < 2; ++a) {
        Scrollbar* bar = bars[a];
        if (bar == nullptr) {
            continue;
        }
        const float length = AxisOf(bounds.size(), a);
        bar->set_size(
            length > 0
                ? std::clamp((AxisOf(view.size(), a) - std::fabs(AxisOf(offset, a))) / length, 0.0f,
                             1.0f)
                : 1.0f);
        // A notifying setter would call the bar's listener, which moves the content and clears its
        // velocity.
        bar->SetValueWithoutNotify(a == 0 ? horizontalNormalizedPosition()
                                          : verticalNormalizedPosition());
    }
}

// Links the bar both ways: its listener scrolls axis 0, and the update at the end shows the
// present position on it at once. Null only unlinks.
void ScrollRect::set_horizontalScrollbar(Scrollbar* bar) {
    horizontalScrollbar_ = bar;
    if (bar != nullptr) {
        // A bar later swapped out keeps its listener; it no longer moves this view.
        bar->onValueChanged.AddListener(
            [self = scene::Ref<ScrollRect>(this), ref = scene::Ref<Scrollbar>(bar)](float v) {
                if (self && ref && self->horizontalScrollbar_.get() == ref.get()) {
                    self->SetNormalizedPosition(v, 0);
                }
            });
    }
    UpdateScrollbars({});
}

// The same link as for the horizontal bar, on axis 1, with the same check that this bar is still
// the current one.
void ScrollRect::set_verticalScrollbar(Scrollbar* bar) {
    verticalScrollbar_ = bar;
    if (bar != nullptr) {
        bar->onValueChanged.AddListener(
            [self = scene::Ref<ScrollRect>(this), ref = scene::Ref<Scrollbar>(bar)](float v) {
                if (self && ref && self->verticalScrollbar_.get() == ref.get()) {
                    self->SetNormalizedPosition(v, 1);
                }
            });
    }
    UpdateScrollbars({});
}

// The hidden width to the left of the view over the whole hidden width. View 0 to 100 and content
// -50 to 150 give 50 / 100 = 0.5. The result is not clamped, so it leaves 0 to 1 while the content
// is pulled past an edge.
float ScrollRect::horizontalNormalizedPosition() const {
    const Bounds view = viewBounds();
    const Bounds bounds = contentBounds();
    // Nothing is hidden, so the fraction would divide by about zero; the answer is one end or the
    // other.
    if (bounds.size().x <= view.size().x + 1e-4f) {
        return view.min.x > bounds.min.x ? 1.0f : 0.0f;
    }
    return (view.min.x - bounds.min.x) / (bounds.size().x - view.size().x);
}

// Measured from the bottom: content from -300 to 100 in a view of 0 to 100 gives 300 / 300 = 1,
// the top.
float ScrollRect::verticalNormalizedPosition() const {
    const Bounds view = viewBounds();
    const Bounds bounds = contentBounds();
    if (bounds.size().y <= view.size().y + 1e-4f) {
        return view.min.y > bounds.min.y ? 1.0f : 0.0f;
    }
    return (view.min.y - bounds.min.y) / (bounds.size().y - view.size().y);
}

math::Vector2 ScrollRect::normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::set_normalizedPosition(math::Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// The inverse of the normalized getters: finds where the content's low edge must lie and moves the
// content by the difference. With view 0 to 100, content -50 to 150 and value 0.25, the edge
// belongs at -25, so the content moves by 25. The value is not clamped, and a non-finite one is
// ignored.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    scene::RectTransform* c = content.get();
    if (c == nullptr || (axis != 0 && axis != 1) || !std::isfinite(value)) {
        return;
    }
    const Bounds view = viewBounds();
    const Bounds bounds = contentBounds();
    const float hidden = AxisOf(bounds.size(), axis) - AxisOf(view.size(), axis);
    const float boundsMin = AxisOf(view.min, axis) - value * hidden;
    math::Vector2 position = c->anchoredPosition();
    const float next = AxisOf(position, axis) + boundsMin - AxisOf(bounds.min, axis);
    // Smaller differences are left alone, so rounding does not cancel a running glide.
    if (std::fabs(AxisOf(position, axis) - next) > 0.01f) {
        AxisRef(position, axis) = next;
        // Written directly, not through SetContentAnchoredPosition, so this also moves an axis
        // that is disabled for dragging.
        c->set_anchoredPosition(position);
        AxisRef(velocity_, axis) = 0;
    }
}

// Makes the next LateUpdate refresh the bars and call the listeners even if nothing has moved.
void ScrollRect::OnEnable() {
    hasPrevData_ = false;
}

// Ends the drag here, so later drag events do nothing until a new OnBeginDrag.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

}  // namespace platform::ui

namespace {
using platform::ui::Scrollbar;
using platform::ui::ScrollRect;
platform::ui::UIEvent<platform::math::Vector2> OnValueChangedOf(const ScrollRect& s) {
    return s.onValueChanged;
}
using BarRef = platform::scene::Ref<Scrollbar>;
BarRef HBarOf(const ScrollRect& s) {
    return BarRef(s.horizontalScrollbar());
}
// Goes through the setter, so a bar assigned from script gets its listener and its first update
// too.
void SetHBar(ScrollRect& s, BarRef bar) {
    s.set_horizontalScrollbar(bar.get());
}
BarRef VBarOf(const ScrollRect& s) {
    return BarRef(s.verticalScrollbar());
}
void SetVBar(ScrollRect& s, BarRef bar) {
    s.set_verticalScrollbar(bar.get());
}
void SetNormalized(ScrollRect* s, float value, int axis) {
    s->SetNormalizedPosition(value, axis);
}
}  // namespace

// The numbers in the enum table must stay equal to those of MovementType in the header.
WL_DECLARE_CLASS(ScrollRect, "platform.ui.ScrollRect") {
    c.Base<platform::scene::Behaviour>()
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Property("horizontalScrollbar", &HBarOf, &SetHBar)
        .Property("verticalScrollbar", &VBarOf, &SetVBar)
        .ScriptProperty("velocity", &ScrollRect::velocity, &ScrollRect::set_velocity)
        .ScriptProperty("normalizedPosition", &ScrollRect::normalizedPosition,
                        &ScrollRect::set_normalizedPosition)
        .ScriptProperty("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                        &ScrollRect::set_horizontalNormalizedPosition)
        .ScriptProperty("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                        &ScrollRect::set_verticalNormalizedPosition)
        .Property("onValueChanged", &OnValueChangedOf)
        .Property("viewRect", &ScrollRect::viewRect)
        .Property("dragging", &ScrollRect::dragging)
        .Method("StopMovement", &ScrollRect::StopMovement)
        .Method("SetNormalizedPosition", &SetNormalized, {"value", "axis"})
        .Method("OnBeginDrag", &ScrollRect::OnBeginDrag, {"eventData"})
        .Method("OnDrag", &ScrollRect::OnDrag, {"eventData"})
        .Method("OnEndDrag", &ScrollRect::OnEndDrag, {"eventData"})
        .Method("OnScroll", &ScrollRect::OnScroll, {"eventData"})
        .Enum("MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
}
