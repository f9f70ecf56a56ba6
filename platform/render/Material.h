#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/scene/Object.h"

namespace platform::render {

using math::Color;
using math::Vector4;

// Named shader inputs: vectors, floats and colours.
class ShaderProperties {
  public:
    void SetVector(std::string_view name, Vector4 value) { vectors_[std::string(name)] = value; }
    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    void SetColor(std::string_view name, Color value) { colors_[std::string(name)] = value; }
    std::optional<Vector4> FindVector(std::string_view name) const;
    std::optional<float> FindFloat(std::string_view name) const;
    std::optional<Color> FindColor(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const { return FindVector(name).value_or(Vector4{}); }
    float GetFloat(std::string_view name) const { return FindFloat(name).value_or(0.0f); }
    Color GetColor(std::string_view name) const { return FindColor(name).value_or(Color{}); }
    bool empty() const { return vectors_.empty() && floats_.empty() && colors_.empty(); }
    void Clear();

  private:
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};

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

// Per-renderer overrides of material inputs, applied without making a material copy.
class MaterialPropertyBlock : public ShaderProperties {};

}  // namespace platform::render
