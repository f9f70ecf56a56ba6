#pragma once

#include "platform/scene/Behaviour.h"

namespace platform::ui {

// Marks a canvas as one that takes pointer input (the system adds one to the canvases
// its panels draw on) and carries the ray caster's settings from templates. The event
// system does not look for it: the graphics of every active canvas are hit, and
// ignoreReversedGraphics changes nothing.
class GraphicRaycaster : public scene::Behaviour {
  public:
    bool ignoreReversedGraphics = true;
};

}  // namespace platform::ui
