#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/scene/Ref.h"

namespace platform::assets {

// The sprites packed into one texture page, found by name. It belongs to the bundle of
// its sprites and only refers to them: they stay assets of the bundle on their own.
class SpriteAtlas : public scene::Object {
  public:
    SpriteAtlas(std::string atlasName, std::vector<Sprite*> sprites);

    // The sprite of that name, or null.
    Sprite* GetSprite(std::string_view spriteName) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    // In the order the bundle lists them; sprites destroyed since are left out.
    std::vector<Sprite*> GetSprites() const;
    bool CanBindTo(const Sprite* sprite) const;

  private:
    // Sorted by name: atlases hold tens to hundreds of sprites, looked up by name often.
    std::vector<std::pair<std::string, scene::Ref<Sprite>>> byName_;
    std::vector<scene::Ref<Sprite>> sprites_;
};

}  // namespace platform::assets
