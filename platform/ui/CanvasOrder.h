#pragma once

#include <vector>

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
// The same into out, reusing its storage and that of roots (scratch for the world's
// roots), so a per-frame caller allocates nothing.
void SortedCanvasGroups(std::vector<Canvas*>& out, std::vector<scene::GameObject*>& roots);

}  // namespace platform::ui
