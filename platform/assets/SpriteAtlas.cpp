/*
 * Keeps two views of the same sprites: one in the order given, for listing and membership, and one
 * sorted by name, for binary search. Both are filled in the constructor and not changed afterwards
 * by the methods here.
 */
#include "platform/assets/SpriteAtlas.h"

#include <algorithm>

#include "platform/lua/ClassBuilder.h"

namespace platform::assets {

SpriteAtlas::SpriteAtlas(std::string atlasName, std::vector<Sprite*> sprites) {
    set_name(std::move(atlasName));
    for (Sprite* s : sprites) {
        if (s != nullptr) {
            sprites_.emplace_back(s);
            // The name is copied at this point, so renaming a sprite later does not change how the
            // atlas finds it.
            byName_.emplace_back(s->name(), scene::Ref<Sprite>(s));
        }
    }
    // Stability keeps sprites of equal name in their given order, so GetSprite returns the first
    // of them.
    std::stable_sort(byName_.begin(), byName_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

Sprite* SpriteAtlas::GetSprite(std::string_view spriteName) const {
    const auto it =
        std::lower_bound(byName_.begin(), byName_.end(), spriteName,
                         [](const auto& entry, std::string_view n) { return entry.first < n; });
    // lower_bound yields the first name not less than the wanted one, so equality must be checked:
    // "b" among "a" and "c" lands on "c".
    return it != byName_.end() && it->first == spriteName ? it->second.get() : nullptr;
}

std::vector<Sprite*> SpriteAtlas::GetSprites() const {
    std::vector<Sprite*> out;
    out.reserve(sprites_.size());
    for (const auto& s : sprites_) {
        if (s) {
            out.push_back(s.get());
        }
    }
    return out;
}

// Compares identity, not name: a different sprite object with the same name does not match.
bool SpriteAtlas::CanBindTo(const Sprite* sprite) const {
    return sprite != nullptr &&
           std::any_of(sprites_.begin(), sprites_.end(),
                       [sprite](const scene::Ref<Sprite>& s) { return s.get() == sprite; });
}

}  // namespace platform::assets

using platform::assets::SpriteAtlas;

WL_DECLARE_CLASS(SpriteAtlas, "platform.assets.SpriteAtlas") {
    c.Base<platform::scene::Object>()
        .Property("spriteCount", &SpriteAtlas::spriteCount)
        .Method("GetSprite", &SpriteAtlas::GetSprite, {"name"})
        .Method("GetSprites", &SpriteAtlas::GetSprites)
        .Method("CanBindTo", &SpriteAtlas::CanBindTo, {"sprite"});
}
