#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

// The no-network panel: its retry button asks the root to start the game again, and
// the panel goes away when it does.
class CheckNet : public platform::scene::Behaviour {
  public:
    platform::scene::Ref<platform::ui::Button> retryButton;

    void Retry();

  protected:
    void Start() override;
};
