/*
 * Lets callers show a panel with optional data, read that data back and register a hide callback
 * without knowing the concrete controller.
 */
#pragma once

#include <functional>
#include <optional>

#include "core/ui/ShowDialogData.h"

namespace core::ui::ctrl {

class IUIController {
  public:
    virtual ~IUIController() = default;
    virtual void Show(std::optional<ShowDialogData> data) = 0;
    virtual void set_OnHideCallback(std::function<void(IUIController*)> callback) = 0;
    virtual const std::optional<ShowDialogData>& showData() const = 0;
};

}  // namespace core::ui::ctrl
