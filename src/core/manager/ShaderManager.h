#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/manager/IResPool.h"
#include "platform/assets/Shader.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Ref.h"

namespace core::manager {

class ResourceManager;

// A variant collection to warm up, by shader name.
class ShaderCollectionInfo {
  public:
    ShaderCollectionInfo(std::string name, platform::assets::ShaderVariantCollection* cols)
        : shaderName(std::move(name)), varCols(cols) {}
    std::string shaderName;
    platform::scene::Ref<platform::assets::ShaderVariantCollection> varCols;
};

// Shaders by name, and the warm-up of variant collections spread over frames.
class ShaderManager : public IResPool {
  public:
    explicit ShaderManager(ResourceManager& resources) : res_(resources) {}

    // Starts nothing; initOK is not called.
    void LoadShaders(const std::function<void()>& initOK);
    // Warms up one collection per frame; warm ones are passed over without a frame.
    static platform::loop::Routine InitShaderInternal(std::vector<ShaderCollectionInfo> shaderList,
                                                      std::function<void()> initOK);
    void AddShader(const std::string& name, platform::assets::Shader* shader);
    // The added shader, or else the built-in shader of that name (or null).
    platform::assets::Shader* GetShader(const std::string& shaderName) const;
    void Dispose() override;

    std::map<std::string, platform::scene::Ref<platform::assets::Shader>, std::less<>> mShaders;

  private:
    std::vector<ShaderCollectionInfo> collections_;
    ResourceManager& res_;
};

}  // namespace core::manager
