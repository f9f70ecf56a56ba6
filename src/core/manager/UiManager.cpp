#include "core/manager/UiManager.h"

namespace core::manager {

void UiManager::Initialize() {}
void UiManager::OnUpdate(float /*deltaTime*/) {}
void UiManager::OnDispose() {}

}  // namespace core::manager
