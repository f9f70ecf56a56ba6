/*
 * Registers the mesh renderer under its base, adding no fields.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/lua/ClassBuilder.h"

WL_DECLARE_CLASS(platform::render::MeshRenderer, "platform.render.MeshRenderer") {
    c.Base<platform::render::Renderer>();
}
