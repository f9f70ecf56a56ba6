/*
 * Looks up shader inputs by name in three separate maps, one per value type, through one shared
 * helper.
 */
#include "platform/assets/ShaderProperties.h"

namespace platform::assets {

namespace {
// Returns a copy, so the result stays valid after a later set or Clear. The maps' std::less<> lets
// find take the string_view without building a std::string.
template <class Map>
auto FindIn(const Map& map, std::string_view name) -> std::optional<typename Map::mapped_type> {
    const auto it = map.find(name);
    if (it == map.end()) {
        return std::nullopt;
    }
    return it->second;
}
}  // namespace

std::optional<math::Vector4> ShaderProperties::FindVector(std::string_view name) const {
    return FindIn(vectors_, name);
}
std::optional<float> ShaderProperties::FindFloat(std::string_view name) const {
    return FindIn(floats_, name);
}
std::optional<math::Color> ShaderProperties::FindColor(std::string_view name) const {
    return FindIn(colors_, name);
}

void ShaderProperties::Clear() {
    vectors_.clear();
    floats_.clear();
    colors_.clear();
}

}  // namespace platform::assets
