// The root group of Util: what scripts ask of the object manager's root objects.
#include <utility>

#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "core/manager/GameManager.h"
#include "core/manager/ObjectManager.h"
#include "platform/lua/ScriptRoutine.h"

namespace core::gameutil {

void Util::CreateNoDestroy(const std::string& name) {
    if (auto* objects = manager::GameManager::Instance().objManager()) {
        // Taken names are left alone: the object manager returns none for them.
        objects->AddNotDestryRoot(name);
    }
}

platform::loop::RoutineHandle Util::StartRoutine(platform::loop::Routine routine) {
    auto* objects = manager::GameManager::Instance().objManager();
    platform::scene::Behaviour* root = objects != nullptr ? objects->projectHost.get() : nullptr;
    if (root == nullptr) {
        DebuggerUtil::LogError("StartRoutine: there is no root component to run it on");
        return {};
    }
    return root->StartRoutine(std::move(routine));
}

void Util::StartRoutine(const platform::lua::LuaRef& routine) {
    StartRoutine(platform::lua::ScriptRoutine(routine));
}

}  // namespace core::gameutil
