/*
 * Keeps shaders under names and falls back to the platform's lookup for a name it does not hold.
 * Warming up variant collections is a separate coroutine that touches no pool state, while
 * disposal hands the pooled shaders to the bundle manager before forgetting them.
 */
#include "core/manager/ShaderManager.h"

#include "core/manager/AssetBundleManager.h"
#include "core/manager/ResourceManager.h"
#include "platform/log/Log.h"

namespace core::manager {

void ShaderManager::LoadShaders(const std::function<void()>& /*initOK*/) {
    collections_.clear();
}

// Both parameters are taken by value because the coroutine still uses them after its first
// suspension. With three collections, one already warm, it warms two, waits a frame after each,
// then calls initOK.
platform::loop::Routine ShaderManager::InitShaderInternal(
    std::vector<ShaderCollectionInfo> shaderList, std::function<void()> initOK) {
    for (const auto& info : shaderList) {
        auto* collection = info.varCols.get();
        if (collection == nullptr || collection->isWarmedUp()) {
            continue;
        }
        collection->WarmUp();
        platform::log::Info("Shader WramUp:>" + info.shaderName);
        co_await platform::loop::NextFrame();
    }
    if (initOK) {
        initOK();
    }
    platform::log::Info("Init Shader OK!!!");
}

void ShaderManager::AddShader(const std::string& name, platform::assets::Shader* shader) {
    if (shader != nullptr) {
        // The first shader under a name stays; a later one is ignored.
        mShaders.try_emplace(name, shader);
    }
}

platform::assets::Shader* ShaderManager::GetShader(const std::string& shaderName) const {
    if (const auto it = mShaders.find(shaderName); it != mShaders.end() && it->second) {
        return it->second.get();
    }
    return platform::assets::Shader::Find(shaderName);
}

void ShaderManager::Dispose() {
    for (auto& [name, shader] : mShaders) {
        if (AssetBundleManager* bundles = res_.mABMgr.get()) {
            bundles->DestroyAsset(shader.get());
        }
    }
    mShaders.clear();
}

}  // namespace core::manager
