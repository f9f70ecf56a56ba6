#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform::render {
class Camera;
}

namespace platform::ui {

// The root of a UI tree. A root canvas covers the screen: its rect transform is kept at
// the screen's size, so anchored children follow the screen.
class Canvas : public scene::Behaviour {
  public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a screen-space-camera canvas; none maps the canvas straight to pixels.
    scene::Ref<render::Camera> worldCamera;
    int sortingOrder = 0;
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    int sortingLayerID = 0;

    bool isRootCanvas() const;
    // The camera its graphics are seen through on the screen; none for an overlay
    // canvas and a camera canvas without its camera, whose world units are pixels.
    render::Camera* eventCamera() const;
    // Sizes a root canvas to the screen; nested canvases keep their layout.
    void FitToScreen();

  protected:
    void Awake() override { FitToScreen(); }
    void Update() override { FitToScreen(); }
};

}  // namespace platform::ui
