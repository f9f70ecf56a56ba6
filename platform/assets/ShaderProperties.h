/*
 * Stores shader inputs by name, with one independent map for each value type. Setters insert or
 * overwrite; the Find methods report absence as an empty optional, and the Get methods build on
 * them to supply a default instead.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace platform::assets {

// Named shader inputs: vectors, floats and colours.
class ShaderProperties {
  public:
    // operator[] needs a real std::string key, hence the conversion, which the lookups avoid.
    void SetVector(std::string_view name, math::Vector4 value) {
        vectors_[std::string(name)] = value;
    }
    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    void SetColor(std::string_view name, math::Color value) { colors_[std::string(name)] = value; }
    std::optional<math::Vector4> FindVector(std::string_view name) const;
    std::optional<float> FindFloat(std::string_view name) const;
    std::optional<math::Color> FindColor(std::string_view name) const;
    math::Vector4 GetVector(std::string_view name) const {
        return FindVector(name).value_or(math::Vector4{});
    }
    // A missing name and a stored 0 look the same here; use FindFloat where the difference
    // matters.
    float GetFloat(std::string_view name) const { return FindFloat(name).value_or(0.0f); }
    math::Color GetColor(std::string_view name) const {
        return FindColor(name).value_or(math::Color{});
    }
    bool empty() const { return vectors_.empty() && floats_.empty() && colors_.empty(); }
    void Clear();

  private:
    // The same name may be present in more than one map, since setting a float does not remove a
    // colour of that name.
    std::map<std::string, math::Vector4, std::less<>> vectors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, math::Color, std::less<>> colors_;
};

}  // namespace platform::assets
