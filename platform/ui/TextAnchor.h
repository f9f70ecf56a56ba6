#pragma once

#include "platform/text/TextGenerator.h"

namespace platform::ui {

// The nine points of a rectangle, row by row from the upper left: where a group puts
// its children in its free space and where text sits in its box. One type for both, so
// a script's `TextAnchor` value means the same to each.
using TextAnchor = text::TextAnchor;

}  // namespace platform::ui
