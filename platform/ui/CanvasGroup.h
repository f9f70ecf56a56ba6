#pragma once

#include "platform/scene/Behaviour.h"

namespace platform::ui {

// Fades a UI subtree and decides whether it takes pointer events.
class CanvasGroup : public scene::Behaviour {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the graphics below go (and go itself) may be hit: no enabled group on the
    // way up (to a group that ignores its parents) blocks ray casts.
    static bool AllowsRaycasts(const scene::GameObject* go);
    // Whether the controls on go may be used: no enabled group on the way up (to a group
    // that ignores its parents) is non-interactable. Selectables ask it.
    static bool AllowsInteraction(const scene::GameObject* go);
    // The alpha of go's groups multiplied together.
    static float EffectiveAlpha(const scene::GameObject* go);
};

}  // namespace platform::ui
