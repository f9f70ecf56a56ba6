#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/assets/ShaderProperties.h"
#include "platform/scene/Object.h"

namespace platform::assets {

// A shader by name with its inputs and enabled keywords. Materials are assets; a
// renderer's own instance is made on first use of Renderer::material().
class Material : public scene::Object, public ShaderProperties {
  public:
    Material() = default;
    explicit Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}
    // A copy under the name "<name> (Instance)".
    std::unique_ptr<Material> Clone() const;

    const std::string& shaderName() const { return shaderName_; }
    void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& shaderKeywords() const { return keywords_; }

  private:
    std::string shaderName_;
    std::set<std::string, std::less<>> keywords_;
};

}  // namespace platform::assets
