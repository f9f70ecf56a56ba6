/*
 * Runs a panel whose logic is a Lua table. Show keeps the request, creates the view on first use
 * and shows it; the view then calls back into OnReady, which hands the request's data to the
 * script's OnCreate. onHide tells the registered callback first and the script second.
 */
#include "core/ui/ctrl/LuaUICtrl.h"

#include <stdexcept>

#include "Client/ObjBehaviour/LuaBehaviour.h"
#include "LuaRuntime/LuaManager.h"

namespace core::ui::ctrl {

// The members are declared in this order, so uiName is already set when the others are built from
// it: "Bag" gives "BagCtrl".
LuaUICtrl::LuaUICtrl(std::string name)
    : uiName(std::move(name)),
      uiCtrlName(uiName + "Ctrl"),
      uiCtrlCls(Client::ObjBehaviour::LuaBehaviour::ClassName(uiCtrlName)) {}

void LuaUICtrl::Show(std::optional<ShowDialogData> data) {
    // Stored before the view is shown, as OnReady reads it during luaWin->Show().
    _data = std::move(data);
    if (!luaWin) {
        luaWin = std::make_unique<LuaUIBase>(uiName, uiName);
        luaWin->OnReady = [this] { OnReady(); };
    }
    if (!luaWin->Show()) {
        throw std::runtime_error("show lua win error");
    }
}

// Runs on each successful Show, so the script's OnCreate is called for repeated shows too.
void LuaUICtrl::OnReady() {
    const platform::lua::Value data = _data ? _data->data : platform::lua::Value{};
    if (auto* lua = LuaRuntime::LuaManager::Instance()) {
        lua->CallFunctionNoReturn(uiCtrlCls, "OnCreate", {data});
    }
}

void LuaUICtrl::onHide() {
    if (_OnHideCallback) {
        _OnHideCallback(this);
    }
    // The view reaches the script as its panel object, the script side's handle on it.
    platform::lua::Value view;
    if (luaWin && luaWin->NowUIPanel) {
        view = platform::scene::Ref<platform::scene::Object>(luaWin->NowUIPanel.get());
    }
    if (auto* lua = LuaRuntime::LuaManager::Instance()) {
        lua->CallFunctionNoReturn(uiCtrlCls, "OnHide", {view});
    }
}

}  // namespace core::ui::ctrl
