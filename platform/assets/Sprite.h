#pragma once

#include <string>

#include "platform/assets/Texture.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/scene/Ref.h"

namespace platform::assets {

// A named rectangle of a texture. The texture belongs to the same bundle; when the
// bundle goes, both go.
//
// Coordinates follow the UI's: y grows upwards. `rect` is in pixels from the texture's
// lower-left corner (bundle files store it from the top-left; the loader turns it). Its
// texture coordinates put v = 0 at the bottom row of the picture and v = 1 at its top:
// the renderer uploads the texture bottom row first, since GL's origin is the lower
// left, while Texture::pixels() holds the rows top to bottom.
class Sprite : public scene::Object {
  public:
    struct Shape {
        // Where the sprite's origin sits, as a fraction of its rect from the lower left.
        math::Vector2 pivot{0.5f, 0.5f};
        // The parts of the rect that nine-slicing keeps unscaled, in pixels: left,
        // bottom, right, top.
        math::Vector4 border;
        float pixelsPerUnit = 100;
    };

    // area: pixels from the lower-left corner of the texture.
    Sprite(std::string spriteName, Texture* tex, math::Rect area, Shape shape);
    Sprite(std::string spriteName, Texture* tex, math::Rect area)
        : Sprite(std::move(spriteName), tex, area, Shape{}) {}

    const scene::Ref<Texture> texture;
    const math::Rect rect;

    // The part of the texture the sprite samples (no trimming: the rect itself).
    math::Rect textureRect() const { return rect; }
    // The pivot in pixels from the rect's lower-left corner.
    math::Vector2 pivot() const {
        return {shape_.pivot.x * rect.width, shape_.pivot.y * rect.height};
    }
    math::Vector2 normalizedPivot() const { return shape_.pivot; }
    math::Vector4 border() const { return shape_.border; }
    float pixelsPerUnit() const { return shape_.pixelsPerUnit; }
    // Cut out of a larger texture (an atlas page) rather than covering all of it.
    bool packed() const { return packed_; }
    // The texture coordinates of the rect: xMin, yMin, xMax, yMax.
    math::Vector4 outerUV() const { return outerUV_; }
    // The same inside the borders.
    math::Vector4 innerUV() const { return innerUV_; }
    math::Rect uvRect() const {
        return {outerUV_.x, outerUV_.y, outerUV_.z - outerUV_.x, outerUV_.w - outerUV_.y};
    }

  private:
    Shape shape_;
    bool packed_ = false;
    math::Vector4 outerUV_;
    math::Vector4 innerUV_;
};

}  // namespace platform::assets
