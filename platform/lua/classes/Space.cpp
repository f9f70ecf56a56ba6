// The axes a transform moves and turns in, as scripts name them: platform.scene.Space.Self
// (the values of platform::scene::Space).
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/Transform.h"

namespace platform::lua::classes {
// Stands for the enumeration, which has no class of its own to carry its table.
struct SpaceNames {};
}  // namespace platform::lua::classes

WL_DECLARE_CLASS(platform::lua::classes::SpaceNames, "platform.scene.Space") {
    using platform::scene::Space;
    c.Enum("",
           {{"World", static_cast<int>(Space::World)}, {"Self", static_cast<int>(Space::Self)}});
}
