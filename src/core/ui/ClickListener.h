#pragma once

#include <functional>

#include "platform/lua/LuaRef.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/EventHandlers.h"

namespace core::ui {

// Calls onClick with its scene object on a click that does not end a drag.
class ClickListener : public platform::scene::Behaviour, public platform::ui::IPointerClickHandler {
  public:
    std::function<void(platform::scene::GameObject*)> onClick;
    // The Lua value scripts set onClick from, read back as it was given.
    platform::lua::LuaRef onClickLua;

    void OnPointerClick(platform::ui::PointerEventData& eventData) override;
};

}  // namespace core::ui
