/*
 * Copies materials and manages their keyword set; shader inputs are held by the ShaderProperties
 * base.
 */
#include "platform/assets/Material.h"

namespace platform::assets {

std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>(shaderName_);
    // Assigns only the ShaderProperties part, so the copy takes over vectors, floats and colours
    // while its scene::Object part stays its own.
    static_cast<ShaderProperties&>(*copy) = *this;
    copy->keywords_ = keywords_;
    copy->set_name(name() + " (Instance)");
    return copy;
}

void Material::DisableKeyword(std::string_view keyword) {
    const auto it = keywords_.find(keyword);
    if (it != keywords_.end()) {
        keywords_.erase(it);
    }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}

}  // namespace platform::assets
