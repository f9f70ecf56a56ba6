#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/manager/BaseManager.h"
#include "core/ui/ShowDialogData.h"
#include "core/ui/ctrl/LuaUICtrl.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

class ProjectRoot;

namespace core::manager {

// Opens panels by name and keeps one controller per panel name for its whole life.
class UiManager : public BaseManager {
  public:
    static constexpr const char* kManagerName = "UiManager";

    platform::scene::Ref<platform::scene::Transform> uiRoot;
    std::map<std::string, std::unique_ptr<core::ui::ctrl::LuaUICtrl>> allLuaCtrls;

    void Initialize() override;
    void OnUpdate(float deltaTime) override;
    void OnDispose() override;

    // Errors of the show are logged as "show ui error:", never raised.
    void OnShowDialog(const std::string& name, std::optional<core::ui::ShowDialogData> data);
    // Requires the controller script (every time) and gives the controller of the name.
    core::ui::ctrl::IUIController* createUICtrl(const std::string& name);
    void ShowDialog(core::ui::ctrl::IUIController* ui,
                    std::optional<core::ui::ShowDialogData> data);
};

}  // namespace core::manager
