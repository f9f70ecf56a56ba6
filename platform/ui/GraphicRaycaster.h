#pragma once

#include <vector>

#include "platform/math/Vector.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/RaycastResult.h"

namespace platform::render {
class Camera;
}

namespace platform::ui {

class Canvas;
struct PointerEventData;

// Finds the graphics of its canvas under a pointer (the system adds one to the canvases
// its panels draw on). The event system casts through every active root canvas: with
// the canvas's own ray caster where it has one, else with the default settings, so a
// canvas without one is hit all the same.
class GraphicRaycaster : public scene::Behaviour {
  public:
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

    // Skips graphics that face away from the canvas's camera.
    bool ignoreReversedGraphics = true;
    // Other objects that could cover the UI; nothing is checked but None.
    BlockingObjects blockingObjects = BlockingObjects::None;

    // The canvas on the ray caster's object, if enabled.
    Canvas* canvas() const;
    render::Camera* eventCamera() const;
    // Appends the graphics of its canvas's tree under eventData's position, unsorted
    // (SortResults puts the topmost first).
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    // Casts through canvas's tree (nested canvases included) with these settings.
    static void RaycastCanvas(Canvas& canvas, math::Vector2 screenPosition, bool ignoreReversed,
                              std::vector<RaycastResult>& results);
    // Topmost first: overlay over the rest, then sorting layer, sorting order, root canvas
    // in tree order, draw order.
    static void SortResults(std::vector<RaycastResult>& results);
};

}  // namespace platform::ui
