#pragma once

#include <functional>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace core::ui {

// The view of a panel: loads the panel's template once, reactivates it on later shows.
class LuaUIBase {
  public:
    LuaUIBase(std::string name, std::string resName);

    std::string uiName;
    std::string resName;
    platform::scene::Ref<platform::scene::GameObject> NowUIPanel;
    std::function<void()> OnReady;
    std::string PanelName = "NewPanel";

    // False when the template cannot be loaded.
    bool Show();
    void SetUIName(const std::string& destName, const std::string& srcName);
    const std::string& getResName() const { return resName; }
};

}  // namespace core::ui
