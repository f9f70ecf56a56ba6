// What scripts see of platform.scene.Component beyond its template part.
#include "platform/scene/Component.h"
#include "platform/lua/ClassBuilder.h"

using platform::scene::Component;

WL_DECLARE_SCRIPT_SURFACE(Component) {
    c.Property("gameObject", &Component::gameObject).Property("transform", &Component::transform);
}
