#pragma once

#include <vector>

namespace platform::ui {

class Canvas;

// The active canvases that sort on their own (root canvases and nested ones that
// override their parent's sorting), in drawing order: canvases seen through a camera
// (or placed in the world) first, overlay canvases on top; then by sorting layer, then
// sorting order; ties keep tree order.
std::vector<Canvas*> SortedCanvasGroups();

}  // namespace platform::ui
