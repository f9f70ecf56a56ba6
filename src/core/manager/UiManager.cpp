/*
 * Opens Lua-backed panels by name. A show request first has the Lua runtime prepare the controller
 * script, then finds or creates the cached controller, and finally passes it the dialog data.
 * Initialization has to run first for the panel root and pointer input to be in place; it also
 * empties the cache, as disposal does, which ends the life of controllers handed out earlier.
 */
#include "core/manager/UiManager.h"

#include <exception>

#include "AppConst.h"
#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/DebuggerUtil.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"

namespace core::manager {

namespace {
// Panels take pointer input: the panel root's canvas gets a ray caster and the scene an
// event system, unless they have them.
void PrepareInput(platform::scene::Transform* root) {
    if (root != nullptr) {
        if (auto* canvas = root->gameObject()->GetComponentInParent<platform::ui::Canvas>()) {
            if (canvas->gameObject()->GetComponent<platform::ui::GraphicRaycaster>() == nullptr) {
                canvas->gameObject()->AddComponent<platform::ui::GraphicRaycaster>();
            }
        }
    }
    // Checked even without a panel root, so the scene gets an event system either way.
    if (platform::ui::EventSystem::current() == nullptr) {
        platform::scene::GameObject::Create("EventSystem")
            ->AddComponent<platform::ui::EventSystem>();
    }
}
}  // namespace

void UiManager::Initialize() {
    allLuaCtrls.clear();
    auto* panelRoot = platform::scene::GameObject::Find("Canvas/panelRoot");
    uiRoot = panelRoot != nullptr ? panelRoot->transform() : nullptr;
    PrepareInput(uiRoot.get());
    core::gameutil::DebuggerUtil::Log("UiManager.Initialize.end");
}

void UiManager::OnUpdate(float /*deltaTime*/) {}

void UiManager::OnDispose() {
    allLuaCtrls.clear();
}

void UiManager::OnShowDialog(const std::string& name,
                             std::optional<core::ui::ShowDialogData> data) {
    if (AppConst::LogMode) {
        platform::log::Info("on show panel :" + name);
    }
    // A controller script that cannot be required raises to the caller.
    ShowDialog(createUICtrl(name), std::move(data));
}

core::ui::ctrl::IUIController* UiManager::createUICtrl(const std::string& name) {
    // Name "Bag" gives the module and cache key "BagCtrl", while the controller itself is built
    // with the plain "Bag".
    const std::string module = name + "Ctrl";
    if (auto* lua = LuaRuntime::LuaManager::Instance()) {
        lua->PrepareFile(module);
    }
    // The slot is made only after the script is prepared, so a script that throws adds no entry to
    // the cache.
    auto& slot = allLuaCtrls[module];
    if (!slot) {
        slot = std::make_unique<core::ui::ctrl::LuaUICtrl>(name);
    }
    return slot.get();
}

void UiManager::ShowDialog(core::ui::ctrl::IUIController* ui,
                           std::optional<core::ui::ShowDialogData> data) {
    // Covers only the show itself: a standard exception ends here as a log line, so the caller
    // cannot tell that the panel failed.
    try {
        ui->Show(std::move(data));
    } catch (const std::exception& e) {
        platform::log::Error(std::string("show ui error:") + e.what());
    }
}

}  // namespace core::manager
