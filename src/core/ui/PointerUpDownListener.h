#pragma once

#include "core/ui/AnimScale.h"
#include "platform/lua/LuaRef.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/EventHandlers.h"

namespace core::ui {

// Turns pointer down, up, enter, exit and click into calls of its Lua function fields:
// the plain ones without arguments, the ...Go ones with the pointer event.
class PointerUpDownListener : public platform::scene::Behaviour,
                              public platform::ui::IPointerDownHandler,
                              public platform::ui::IPointerUpHandler,
                              public platform::ui::IPointerEnterHandler,
                              public platform::ui::IPointerExitHandler,
                              public platform::ui::IPointerClickHandler {
  public:
    platform::lua::LuaRef ondown, ondownGo, onup, onupGo, onenter, onenterGo, onexit, onexitGo,
        onclick, onclickGo;
    // Kept for scripts; nothing calls them.
    platform::lua::LuaRef ondisable, ondisableGo;

    bool _customedScale = false;
    bool _clickScale = false;
    AnimScale animScale;

    bool clickScale() const { return _clickScale; }
    void set_clickScale(bool on) {
        _clickScale = on;
        _customedScale = true;
    }

    void OnPointerDown(platform::ui::PointerEventData& eventData) override;
    void OnPointerUp(platform::ui::PointerEventData& eventData) override;
    void OnPointerEnter(platform::ui::PointerEventData& eventData) override;
    void OnPointerExit(platform::ui::PointerEventData& eventData) override;
    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

  protected:
    void Start() override;
    void OnDisable() override { animScale.Recover(); }

  private:
    // An image with a sprite gets the press feedback unless a script chose.
    void ApplyScaleRule();
};

}  // namespace core::ui
