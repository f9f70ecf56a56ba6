#pragma once

#include "platform/assets/Sprite.h"
#include "platform/math/Color.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"

namespace platform::render {

// Draws a sprite, tinted by a color.
class SpriteRenderer : public Renderer {
  public:
    scene::Ref<assets::Sprite> sprite;
    math::Color color = math::Color::white();
};

}  // namespace platform::render
