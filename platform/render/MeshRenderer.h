#pragma once

#include "platform/render/Renderer.h"

namespace platform::render {

// Draws a mesh with the renderer's material.
class MeshRenderer : public Renderer {};

}  // namespace platform::render
