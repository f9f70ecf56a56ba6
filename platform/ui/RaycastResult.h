#pragma once

namespace platform::render {
class Camera;
}
namespace platform::scene {
class GameObject;
}

namespace platform::ui {

class Graphic;

// One graphic under a screen position.
struct RaycastResult {
    scene::GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    render::Camera* camera = nullptr;
    int sortingOrder = 0;
    int drawIndex = 0;     // position in draw order within its root canvas
    int sortingLayer = 0;  // the position of its canvas's sorting layer in drawing order
    bool overlay = false;  // on an overlay canvas, which draws over every camera's picture
    int canvasIndex = 0;   // its root canvas among those cast through, in tree order
};

}  // namespace platform::ui
