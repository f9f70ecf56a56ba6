/*
 * Looks up, clears and copies the named inputs and keywords of a material. The three finders share
 * one template that returns no value for an unset name, so callers can tell that apart from an
 * input set to zero.
 */
#include "platform/render/Material.h"

namespace platform::render {

namespace {
template <class Map>
auto FindIn(const Map& map, std::string_view name) -> std::optional<typename Map::mapped_type> {
    // The maps compare with std::less<>, so this searches by string_view without building a
    // string.
    const auto it = map.find(name);
    if (it == map.end()) {
        return std::nullopt;
    }
    return it->second;
}
}  // namespace

std::optional<Vector4> ShaderProperties::FindVector(std::string_view name) const {
    return FindIn(vectors_, name);
}
std::optional<float> ShaderProperties::FindFloat(std::string_view name) const {
    return FindIn(floats_, name);
}
std::optional<Color> ShaderProperties::FindColor(std::string_view name) const {
    return FindIn(colors_, name);
}

void ShaderProperties::Clear() {
    vectors_.clear();
    floats_.clear();
    colors_.clear();
}

std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>(shaderName_);
    // Assigning through this base copies just the three input maps and leaves the copy's Object
    // part its own.
    static_cast<ShaderProperties&>(*copy) = *this;
    copy->keywords_ = keywords_;
    // The suffix is added each time, so a clone of a clone carries it twice.
    copy->set_name(name() + " (Instance)");
    return copy;
}

void Material::DisableKeyword(std::string_view keyword) {
    // Found first and erased by iterator, since erasing by key would need a std::string before
    // C++23.
    const auto it = keywords_.find(keyword);
    if (it != keywords_.end()) {
        keywords_.erase(it);
    }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}

}  // namespace platform::render
