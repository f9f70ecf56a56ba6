/*
 * Declares the sprite, its tint and its two mirror switches on top of the base renderer's fields,
 * binding each name straight to its member.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/lua/ClassBuilder.h"

using platform::render::SpriteRenderer;

WL_DECLARE_CLASS(SpriteRenderer, "platform.render.SpriteRenderer") {
    c.Base<platform::render::Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}
