/*
 * Builds a sprite's derived geometry once, at construction, and exposes textures and sprites to
 * scripts. The constructor first limits the borders and the pixel density, then works out the
 * packed flag and the texture coordinates from the corrected values.
 */
#include "platform/assets/Sprite.h"

#include <algorithm>

#include "platform/lua/ClassBuilder.h"

namespace platform::assets {

Sprite::Sprite(std::string spriteName, Texture* tex, math::Rect area, Shape shape)
    : texture(tex), rect(area), shape_(shape) {
    set_name(std::move(spriteName));
    // Borders never reach past the middle of their axis, so inner coordinates stay
    // inside the outer ones.
    shape_.border.x = std::clamp(shape_.border.x, 0.0f, rect.width);
    // The right border gets only what the left one leaves: with width 10, left 8 and right 6,
    // right becomes 2. The vertical pair below works alike, with bottom served first.
    shape_.border.z = std::clamp(shape_.border.z, 0.0f, rect.width - shape_.border.x);
    shape_.border.y = std::clamp(shape_.border.y, 0.0f, rect.height);
    shape_.border.w = std::clamp(shape_.border.w, 0.0f, rect.height - shape_.border.y);
    // Written as a negated comparison so that NaN also falls back to 100.
    if (!(shape_.pixelsPerUnit > 0)) {
        shape_.pixelsPerUnit = 100;
    }
    // Without a usable texture size the rect's own size stands in, so a rect at the origin maps to
    // 0..1.
    const float w = tex != nullptr && tex->width > 0 ? static_cast<float>(tex->width) : rect.width;
    const float h =
        tex != nullptr && tex->height > 0 ? static_cast<float>(tex->height) : rect.height;
    packed_ = tex != nullptr && (rect.x != 0 || rect.y != 0 || rect.width != w || rect.height != h);
    // Avoids dividing by zero when neither the texture nor the rect gives a positive size.
    if (w <= 0 || h <= 0) {
        outerUV_ = innerUV_ = {0, 0, 1, 1};
        return;
    }
    const math::Vector4 b = shape_.border;
    // On a 64x64 texture, a rect at (16, 32) of 16x16 gives outer (0.25, 0.5, 0.5, 0.75); with
    // borders of 4 the inner one is (0.3125, 0.5625, 0.4375, 0.6875).
    outerUV_ = {rect.x / w, rect.y / h, rect.xMax() / w, rect.yMax() / h};
    innerUV_ = {(rect.x + b.x) / w, (rect.y + b.y) / h, (rect.xMax() - b.z) / w,
                (rect.yMax() - b.w) / h};
}

}  // namespace platform::assets

namespace {

using platform::assets::Sprite;
using platform::assets::Texture;

Texture* TextureOf(const Sprite& s) {
    return s.texture.get();
}
platform::math::Rect RectOf(const Sprite& s) {
    return s.rect;
}
int WidthOf(const Texture& t) {
    return t.width;
}
int HeightOf(const Texture& t) {
    return t.height;
}

}  // namespace

WL_DECLARE_CLASS(Texture, "platform.assets.Texture") {
    c.Base<platform::scene::Object>().Property("width", &WidthOf).Property("height", &HeightOf);
}

WL_DECLARE_CLASS(Sprite, "platform.assets.Sprite") {
    c.Base<platform::scene::Object>()
        .Property("texture", &TextureOf)
        .Property("rect", &RectOf)
        .Property("textureRect", &Sprite::textureRect)
        .Property("pivot", &Sprite::pivot)
        .Property("border", &Sprite::border)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .Property("packed", &Sprite::packed)
        .Property("uvRect", &Sprite::uvRect)
        .Property("outerUV", &Sprite::outerUV)
        .Property("innerUV", &Sprite::innerUV);
}
