#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/ui/LuaUIBase.h"
#include "core/ui/ctrl/IUIController.h"

namespace core::ui::ctrl {

// The controller of one panel name: its Lua controller table and its view.
class LuaUICtrl : public IUIController {
  public:
    explicit LuaUICtrl(std::string name);

    std::string uiName;
    std::string uiCtrlName;
    std::string uiCtrlCls;
    std::unique_ptr<LuaUIBase> luaWin;
    int sortOrder = 0;
    bool isFull = false;

    // Raises std::runtime_error "show lua win error" when the view cannot load.
    void Show(std::optional<ShowDialogData> data) override;
    void set_OnHideCallback(std::function<void(IUIController*)> callback) override {
        _OnHideCallback = std::move(callback);
    }
    const std::optional<ShowDialogData>& showData() const override { return _data; }
    LuaUIBase* win() const { return luaWin.get(); }
    bool isFullscreen() const { return isFull; }
    bool CheckOpenDialog(const std::optional<ShowDialogData>&) const { return true; }
    bool CheckPoint() const { return false; }
    bool CheckPoint_ModifyData(const std::optional<ShowDialogData>&) const { return false; }
    void Initial() {}

    // The hide step: the callback, then the script's OnHide with the view.
    void onHide();

  private:
    void OnReady();

    std::optional<ShowDialogData> _data;
    std::function<void(IUIController*)> _OnHideCallback;
};

}  // namespace core::ui::ctrl
