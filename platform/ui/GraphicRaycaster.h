#pragma once

#include "platform/scene/Behaviour.h"

namespace platform::ui {

// Marks a canvas whose graphics receive pointer events; the event system looks for it
// on the canvas a hit graphic belongs to.
class GraphicRaycaster : public scene::Behaviour {
  public:
    bool ignoreReversedGraphics = true;
};

}  // namespace platform::ui
