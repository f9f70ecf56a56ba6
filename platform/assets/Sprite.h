#pragma once

#include <string>

#include "platform/assets/Texture.h"
#include "platform/math/Rect.h"
#include "platform/scene/Ref.h"

namespace platform::assets {

// A named rectangle of a texture, in pixels from the texture's top-left corner. The
// texture belongs to the same bundle; when the bundle goes, both go.
class Sprite : public scene::Object {
  public:
    Sprite(std::string spriteName, Texture* tex, math::Rect area) : texture(tex), rect(area) {
        set_name(std::move(spriteName));
    }
    const scene::Ref<Texture> texture;
    const math::Rect rect;
};

}  // namespace platform::assets
