/*
 * Brings a panel on screen from its template and tells its owner when it is there. The first
 * successful Show loads the template through the resource manager and keeps the object in
 * NowUIPanel; while that reference holds, later calls only switch the object on. Both paths then
 * run OnReady.
 */
#include "core/ui/LuaUIBase.h"

#include <string>

#include "AppConst.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/manager/GameManager.h"
#include "core/manager/ResourceManager.h"
#include "platform/loop/Player.h"

namespace core::ui {

namespace {
std::string Seconds() {
    auto* player = platform::loop::Player::CurrentOrNull();
    return std::to_string(player != nullptr ? player->time().realtimeSinceStartup : 0.0);
}
}  // namespace

LuaUIBase::LuaUIBase(std::string name, std::string res)
    : uiName(std::move(name)), resName(std::move(res)) {
    SetUIName(uiName, resName);
}

// srcName wins when it is given; destName is the fallback.
void LuaUIBase::SetUIName(const std::string& destName, const std::string& srcName) {
    PanelName = srcName.empty() ? destName : srcName;
}

bool LuaUIBase::Show() {
    using core::gameutil::DebuggerUtil;
    if (AppConst::LogMode) {
        DebuggerUtil::Log("start show ui:" + resName + ",tm:" + Seconds());
    }
    if (auto* panel = NowUIPanel.get()) {
        panel->SetActive(true);
    } else {
        auto* res = core::manager::GameManager::Instance().resManager();
        platform::scene::GameObject* loaded = res != nullptr ? res->LoadUi(resName) : nullptr;
        // NowUIPanel has not been set at this point, so the next Show tries the load again.
        if (loaded == nullptr) {
            return false;
        }
        NowUIPanel = loaded;
    }
    if (AppConst::LogMode) {
        DebuggerUtil::Log("-->ui load ready:" + resName + ",tm:" + Seconds());
    }
    // Runs on every successful show, not just after a load, so the handler must cope with repeats.
    if (OnReady) {
        OnReady();
    }
    if (AppConst::LogMode) {
        DebuggerUtil::Log("ui init ready:" + resName + ",tm:" + Seconds());
    }
    return true;
}

}  // namespace core::ui
