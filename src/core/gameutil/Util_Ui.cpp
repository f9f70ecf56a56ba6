// The panel group of Util.
#include "core/gameutil/Util.h"
#include "core/manager/GameManager.h"
#include "core/manager/UiManager.h"

namespace core::gameutil {

// A no-op when no UI manager is registered, for example before GameManager::Init or after
// Shutdown; the data is moved on.
void Util::ShowUiPanel(const std::string& panelName, std::optional<core::ui::ShowDialogData> data) {
    if (auto* ui = core::manager::GameManager::Instance().uiManager()) {
        ui->OnShowDialog(panelName, std::move(data));
    }
}

}  // namespace core::gameutil
