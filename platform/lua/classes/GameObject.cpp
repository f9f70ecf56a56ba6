// What scripts see of platform.scene.GameObject beyond its template part.
#include <string>
#include <utility>

#include "platform/log/Log.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/ComponentClass.h"
#include "platform/lua/classes/ComponentSearches.h"
#include "platform/lua/classes/Required.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

using platform::lua::ComponentClass;
using platform::lua::classes::Required;
using platform::scene::Component;
using platform::scene::GameObject;

namespace {

// Null, logged, for a class that cannot be made (the scene logs the transform case).
Component* AddByClass(GameObject* self, ComponentClass type) {
    Component* added = Required(self, "self").AddComponent(*type.info);
    if (added == nullptr && !type.info->IsA(typeid(platform::scene::Transform))) {
        platform::log::Error("AddComponent: " + type.info->name +
                             " cannot be made on its own; add one of its concrete classes");
    }
    return added;
}

}  // namespace

WL_DECLARE_SCRIPT_SURFACE(GameObject) {
    c.Constructor([] { return GameObject::Create("New Game Object"); })
        .Constructor([](std::string name) { return GameObject::Create(std::move(name)); }, {"name"})
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .ScriptProperty("layer", &GameObject::layer, &GameObject::set_layer)
        .ScriptProperty("tag", &GameObject::tag, &GameObject::set_tag)
        .Method<&GameObject::SetActive>("SetActive", {"active"})
        .Method<&GameObject::CompareTag>("CompareTag", {"tag"})
        .Method<&AddByClass>("AddComponent", {"type"})
        .StaticMethod<&GameObject::Find>("Find", {"path"});
    platform::lua::classes::DeclareComponentSearches<GameObject>(c);
}
