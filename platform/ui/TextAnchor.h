#pragma once

namespace platform::ui {

// The nine points of a rectangle, row by row from the upper left: where a group puts
// its children in its free space (and where text sits in its box).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

}  // namespace platform::ui
