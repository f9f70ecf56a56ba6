#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace platform::assets {

// Shaders are data here: a name that materials refer to.
class Shader : public scene::Object {
  public:
    explicit Shader(std::string shaderName) { set_name(std::move(shaderName)); }
    // The engine's built-in shader of that name ("UI/Default", "Sprites/Default",
    // "Standard", "Unlit/Texture", "Particles/Standard Unlit"), or null.
    static Shader* Find(std::string_view shaderName);
};

// A set of shader variants that can be prepared ahead of first use.
class ShaderVariantCollection : public scene::Object {
  public:
    ShaderVariantCollection(std::string collectionName, std::vector<std::string> shaderNames)
        : shaders(std::move(shaderNames)) {
        set_name(std::move(collectionName));
    }
    bool isWarmedUp() const { return warmedUp_; }
    void WarmUp() { warmedUp_ = true; }

    const std::vector<std::string> shaders;

  private:
    bool warmedUp_ = false;
};

}  // namespace platform::assets
