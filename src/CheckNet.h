#pragma once

#include <functional>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

// The no-network panel: its retry button asks the root to start the game again, and
// the panel goes away when it does.
class CheckNet : public platform::scene::Behaviour {
  public:
    platform::scene::Ref<platform::ui::Button> retryButton;
    // What the root was to run once the game had started (the update flow removes its
    // panel there); the retry hands it on, so a start after a retry ends the same way.
    std::function<void()> completion;

    void Retry();

  protected:
    void Start() override;
};
