#pragma once

#include "platform/assets/Sprite.h"
#include "platform/math/Color.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"

namespace platform::render {

// Draws a sprite, tinted by a color, its pivot on its object at the sprite's pixels per
// unit, optionally mirrored across its vertical (flipX) or horizontal (flipY) axis.
class SpriteRenderer : public Renderer {
  public:
    scene::Ref<assets::Sprite> sprite;
    math::Color color = math::Color::white();
    bool flipX = false;
    bool flipY = false;
};

}  // namespace platform::render
