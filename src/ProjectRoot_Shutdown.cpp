// The end of a boot: process-wide state goes back to how the process started, so a
// second boot in the same process (a test after another, an embedder starting over)
// begins as the first did.
#include <exception>

#include "AdSDKManager.h"
#include "AppConst.h"
#include "LuaConst.h"
#include "Messenger.h"
#include "ProjectRoot.h"
#include "ScreenUtil.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/TimerManager.h"
#include "core/gameutil/Util.h"
#include "core/manager/GameManager.h"
#include "core/messenger/LuaMessenger.h"
#include "platform/log/Log.h"

void ProjectRoot::Shutdown() noexcept {
    gameMgr = nullptr;
    updateEnd = false;
    try {
        core::manager::GameManager::Instance().Shutdown();
    } catch (const std::exception& e) {
        platform::log::Error(std::string("shutdown: a manager failed to dispose: ") + e.what());
    }
    core::gameutil::TimerManager::Reset();
    core::gameutil::TimerManager::SetUnscaledTimeSource({});
    core::messenger::LuaMessenger::Cleanup();
    Messenger::Reset();
    ScreenUtil::Reset();
    AdSDKManager::Instance().Reset();
    AppConst::ResetPaths();
    LuaConst::ResetPaths();
    AppConst::ResetSwitches();
    // The logs last, so the teardown stays as quiet as the run was.
    core::gameutil::DebuggerUtil::useLog = true;
    core::gameutil::Util::SetDebugState(true);
}
