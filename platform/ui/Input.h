#pragma once

#include <string>

#include "platform/math/Vector.h"
#include "platform/ui/InputSource.h"

namespace platform::ui {

// The player's input as scripts poll it: the fingers on the screen, the mouse and the
// keys, read from the enabled event system's input source (nothing without one).
class Input {
  public:
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButton(int button);
    static math::Vector3 mousePosition();
    static bool GetKey(const std::string& name);
    static bool touchSupported() { return true; }
};

}  // namespace platform::ui
