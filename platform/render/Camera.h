#pragma once

#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/scene/Behaviour.h"

namespace platform::render {

// What a camera clears before it draws. Without a sky, Skybox clears to the background
// colour as SolidColor does.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

using math::Rect;
using math::Vector3;

// A view into the scene from its object's transform, looking along the transform's
// forward (+z) with +y up. Points are converted between three spaces:
// - world;
// - viewport: x and y from 0 to 1 across the camera's rect, z the distance in front of
//   the camera along its forward (0 or less for a point behind it);
// - screen: pixels from the lower-left corner of the screen, z as in the viewport.
// The object's scale does not affect the view.
class Camera : public scene::Behaviour {
  public:
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float fieldOfView = 60;      // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1};  // the part of the screen drawn to, in viewport units
    float depth = 0;        // cameras with a higher depth draw later
    int cullingMask = -1;   // the layers drawn
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    math::Color backgroundColor{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f};

    // Width over height of the camera's part of the screen.
    float aspect() const;
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    // From the near plane through the point, away from the camera.
    math::Ray ScreenPointToRay(Vector3 screen) const;
    math::Ray ViewportPointToRay(Vector3 viewport) const;

    // The first enabled camera on an active object tagged "MainCamera", in tree order;
    // null when there is none.
    static Camera* main();

  private:
    // Half the view's width and height at distance one (perspective) or at any distance
    // (orthographic).
    math::Vector2 HalfExtent() const;
};

}  // namespace platform::render
