#include "core/manager/ObjectManager.h"

namespace core::manager {

void ObjectManager::Initialize() {}
void ObjectManager::OnUpdate(float /*deltaTime*/) {}
void ObjectManager::OnDispose() {}

}  // namespace core::manager
