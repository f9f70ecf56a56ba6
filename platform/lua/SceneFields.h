#pragma once

#include "platform/scene/TypeRegistry.h"

namespace platform::lua {

// Gives the fields declared in scene/ (template parts, which know nothing of Lua) their
// script accessors, when their value type can cross. A field bound once stays as it
// is, so calling this again binds only what was added since.
void BindSceneFields(scene::TypeRegistry& registry);

}  // namespace platform::lua
