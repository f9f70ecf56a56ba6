#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace platform::render {
class Camera;
}

namespace platform::ui {

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// What the event system knows about one pointer while it delivers an event.
struct PointerEventData {
    // -1 the mouse, 0 and up a finger's touch id.
    int pointerId = -1;
    math::Vector2 position;
    math::Vector2 delta;
    math::Vector2 pressPosition;
    math::Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    // The object under the pointer, the one that took the press, the one being dragged.
    scene::Ref<scene::GameObject> pointerEnter;
    scene::Ref<scene::GameObject> pointerPress;
    scene::Ref<scene::GameObject> rawPointerPress;
    scene::Ref<scene::GameObject> pointerDrag;
    scene::Ref<scene::GameObject> pointerCurrentRaycast;
    scene::Ref<render::Camera> pressEventCamera;
    scene::Ref<render::Camera> enterEventCamera;
    // The event system's selected object when the event went out.
    scene::Ref<scene::GameObject> selectedObject;
};

}  // namespace platform::ui
