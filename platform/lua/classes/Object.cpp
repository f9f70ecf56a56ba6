// What scripts see of platform.scene.Object beyond its template part.
#include "platform/scene/Object.h"
#include "platform/lua/ClassBuilder.h"

using platform::scene::Object;

WL_DECLARE_SCRIPT_SURFACE(Object) {
    c.ScriptProperty("name", &Object::name, &Object::set_name)
        .Method("GetInstanceID", &Object::GetInstanceID)
        .StaticMethod("Destroy", &Object::Destroy, {"object"})
        .StaticMethod("DestroyImmediate", &Object::DestroyImmediate, {"object"});
}
