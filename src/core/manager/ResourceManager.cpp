#include "core/manager/ResourceManager.h"

namespace core::manager {

void ResourceManager::Initialize() {}
void ResourceManager::OnUpdate(float /*deltaTime*/) {}
void ResourceManager::OnDispose() {}
void ResourceManager::LoadAllResIdx() {}

}  // namespace core::manager
