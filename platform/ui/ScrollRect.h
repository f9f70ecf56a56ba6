#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

class Scrollbar;

// A view onto content larger than itself: the player drags the content (or turns the
// wheel) within the viewport, and it glides on, springs back or stops at the edges by
// its movement type. The physics run in LateUpdate on unscaled time. Subclasses (lists,
// paged views) override the drag handlers and SetContentAnchoredPosition.
class ScrollRect : public scene::Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    // An axis-aligned box in the viewport's local space.
    struct Bounds {
        math::Vector2 min;
        math::Vector2 max;
        math::Vector2 size() const { return max - min; }
        math::Vector2 center() const { return (min + max) * 0.5f; }
        bool operator==(const Bounds&) const = default;
    };

    scene::Ref<scene::RectTransform> content;
    // The visible area; none: the scroll view's own rect.
    scene::Ref<scene::RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // The spring-back time of elastic movement, in seconds.
    float elasticity = 0.1f;
    bool inertia = true;
    // The share of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    UIEvent<math::Vector2> onValueChanged;

    math::Vector2 velocity() const { return velocity_; }
    void set_velocity(math::Vector2 v);
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.get(); }
    void set_horizontalScrollbar(Scrollbar* bar);
    Scrollbar* verticalScrollbar() const { return verticalScrollbar_.get(); }
    void set_verticalScrollbar(Scrollbar* bar);

    // Where the view is over the content, 0 to 1 on each axis (0: left or bottom edge).
    math::Vector2 normalizedPosition() const;
    void set_normalizedPosition(math::Vector2 v);
    float horizontalNormalizedPosition() const;
    void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const;
    void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    virtual void SetNormalizedPosition(float value, int axis);

    scene::RectTransform* viewRect() const;
    Bounds viewBounds() const;
    // The content's box in the viewport's space, grown to the view where it is smaller.
    Bounds contentBounds() const;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

  protected:
    // Moves the content (on the enabled axes only).
    virtual void SetContentAnchoredPosition(math::Vector2 position);
    // Glides, springs back and clamps, then tells the scrollbars and the listeners.
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    // How far the content must move to come back inside the view after moving by delta.
    math::Vector2 CalculateOffset(math::Vector2 delta) const;

  private:
    static float RubberDelta(float overStretching, float viewSize);
    void UpdateScrollbars(math::Vector2 offset);
    void UpdatePrevData();

    scene::Ref<Scrollbar> horizontalScrollbar_;
    scene::Ref<Scrollbar> verticalScrollbar_;
    math::Vector2 velocity_;
    bool dragging_ = false;
    math::Vector2 pointerStartLocalCursor_;
    math::Vector2 contentStartPosition_;
    math::Vector2 prevPosition_;
    Bounds prevViewBounds_;
    Bounds prevContentBounds_;
    bool hasPrevData_ = false;
};

}  // namespace platform::ui
