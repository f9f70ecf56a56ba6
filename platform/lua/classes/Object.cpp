// What scripts see of platform.scene.Object beyond its template part.
#include "platform/scene/Object.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/Required.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/World.h"

using platform::lua::classes::Required;
using platform::math::Quaternion;
using platform::math::Vector3;
using platform::scene::Object;
using platform::scene::Transform;

namespace {

// Keeps the object's tree (a component's game object's) across scene loads.
void KeepAcrossLoads(Object* target) {
    // A pointer dynamic_cast gives null when the type does not match, and also for a null target,
    // so go is null here unless the target is itself a game object.
    auto* go = dynamic_cast<platform::scene::GameObject*>(target);
    // For a component the kept object is its owner, which replaces the null left by the first
    // cast.
    if (const auto* component = dynamic_cast<platform::scene::Component*>(target)) {
        go = component->gameObject();
    }
    // Nil, an object that is neither a game object nor a component, and a component with no owner
    // all end here quietly. This differs from Instantiate, where a nil original raises an error.
    if (go != nullptr) {
        platform::scene::World::Current().DontDestroyOnLoad(go);
    }
}

}  // namespace

WL_DECLARE_SCRIPT_SURFACE(Object) {
    using platform::scene::InstantiateObject;
    // Instantiate has four forms, told apart by their arguments: the original alone, with a
    // parent, with a position and rotation, or with all of these. Each form checks the original
    // first, so nil raises "the original is nil" before anything is copied.
    c.ScriptProperty("name", &Object::name, &Object::set_name)
        .Method<&Object::GetInstanceID>("GetInstanceID")
        .StaticMethod<&Object::Destroy>("Destroy", {"object"})
        .StaticMethod<&Object::DestroyImmediate>("DestroyImmediate", {"object"})
        .StaticMethod<&KeepAcrossLoads>("DontDestroyOnLoad", {"target"})
        .StaticMethod(
            "Instantiate",
            [](Object* original) { return InstantiateObject(Required(original, "the original")); },
            {"original"})
        .StaticMethod("Instantiate",
                      [](Object* original, Transform* parent) {
                          // Only the original is checked. The parent goes on as it came, so a nil
                          // parent reaches InstantiateObject as a null pointer.
                          return InstantiateObject(Required(original, "the original"), parent);
                      },
                      {"original", "parent"})
        .StaticMethod("Instantiate",
                      [](Object* original, Vector3 position, Quaternion rotation) {
                          return InstantiateObject(Required(original, "the original"), position,
                                                   rotation);
                      },
                      {"original", "position", "rotation"})
        .StaticMethod(
            "Instantiate",
            [](Object* original, Vector3 position, Quaternion rotation, Transform* parent) {
                // Placement and parent are handed over in a single call, so the script need not
                // move the copy afterwards.
                return InstantiateObject(Required(original, "the original"), position, rotation,
                                         parent);
            },
            {"original", "position", "rotation", "parent"});
}
