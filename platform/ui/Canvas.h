#pragma once

#include <string>

#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform::render {
class Camera;
}

namespace platform::ui {

// Where a canvas's graphics sit and in which order they draw. A root canvas in a screen
// mode covers the screen: its rect is the screen (or its camera's part of it) divided by
// the scale factor, and its scale is the scale factor, so anchored children follow the
// screen in reference units. A world-space canvas is placed by its transform.
//
// A nested canvas draws in its parent's order unless it overrides the sorting, in which
// case it sorts among all canvases by its own sorting layer and order.
class Canvas : public scene::Behaviour {
  public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a screen-space-camera canvas; none maps the canvas straight to pixels.
    scene::Ref<render::Camera> worldCamera;
    // The stored sorting: a nested canvas without overrideSorting ignores its own and
    // draws in sortingCanvas()'s (see renderSortingOrder()).
    int sortingOrder = 0;
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    int sortingLayerID = 0;
    // How far in front of its camera a screen-space-camera canvas stands.
    float planeDistance = 100;
    float referencePixelsPerUnit = 100;

    bool isRootCanvas() const;
    // The topmost enabled canvas above (or at) this one.
    Canvas* rootCanvas() const;
    // The canvas whose sorting this one draws in: itself when root or overriding.
    Canvas* sortingCanvas() const;
    int renderSortingOrder() const;
    // The position of the layer of sortingCanvas() in drawing order.
    int renderSortingLayerValue() const;
    // Where this canvas's sorting group comes among the active ones in drawing order
    // (0 first); -1 while it is not drawn.
    int renderOrder() const;

    // Screen pixels per canvas unit: set by a CanvasScaler on the root; a nested canvas
    // reads its root's.
    float scaleFactor() const;
    void set_scaleFactor(float factor);
    // The screen area the canvas covers, in pixels; the camera's for a camera canvas.
    math::Rect pixelRect() const;

    // The camera its graphics are seen through on the screen; none for an overlay
    // canvas and a camera canvas without its camera, whose world units are pixels.
    render::Camera* eventCamera() const;
    // Sizes and places a root canvas for the screen; nested canvases keep their layout.
    void FitToScreen();

  protected:
    void Awake() override { FitToScreen(); }
    void Update() override { FitToScreen(); }

  private:
    float scaleFactor_ = 1;
};

}  // namespace platform::ui
