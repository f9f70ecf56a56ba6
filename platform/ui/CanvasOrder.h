#pragma once

#include <vector>

#include "platform/ui/UiComponentKinds.h"

namespace platform::scene {
class GameObject;
}

namespace platform::ui {

class Canvas;

// The active canvases that sort on their own (root canvases and nested ones that
// override their parent's sorting), in drawing order: canvases seen through a camera
// (or placed in the world) first, overlay canvases on top; then by sorting layer, then
// sorting order; ties keep tree order.
std::vector<Canvas*> SortedCanvasGroups();
// What a per-frame caller keeps between calls so that they allocate nothing.
struct CanvasOrderScratch {
    std::vector<scene::GameObject*> roots;
    UiComponentKinds kinds;
};
// The same into out, reusing its storage and the scratch's.
void SortedCanvasGroups(std::vector<Canvas*>& out, CanvasOrderScratch& scratch);

}  // namespace platform::ui
