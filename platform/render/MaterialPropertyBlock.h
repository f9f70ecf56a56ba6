#pragma once

#include "platform/assets/ShaderProperties.h"

namespace platform::render {

// Per-renderer overrides of material inputs, applied without making a material copy.
class MaterialPropertyBlock : public assets::ShaderProperties {};

}  // namespace platform::render
