// What scripts see of platform.scene.Behaviour beyond its template part.
#include "platform/scene/Behaviour.h"
#include "platform/lua/ClassBuilder.h"

using platform::scene::Behaviour;

WL_DECLARE_SCRIPT_SURFACE(Behaviour) {
    c.ScriptProperty("enabled", &Behaviour::enabled, &Behaviour::set_enabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
}
