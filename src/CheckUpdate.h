#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphics.h"

// The update panel's flow. The panel's objects (progress slider, status text, tip with
// its text and button, the further panel) are wired from its template.
class CheckUpdate : public platform::scene::Behaviour {
  public:
    platform::scene::Ref<platform::ui::Slider> slider;
    platform::scene::Ref<platform::ui::Text> statusText;
    platform::scene::Ref<platform::scene::GameObject> tip;
    platform::scene::Ref<platform::ui::Text> tipText;
    platform::scene::Ref<platform::ui::Button> tipButton;
    platform::scene::Ref<platform::scene::GameObject> furtherPanel;

  protected:
    void Start() override;
};
