// What scripts see of platform.scene.GameObject beyond its template part.
#include <string>
#include <utility>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

using platform::scene::GameObject;

WL_DECLARE_SCRIPT_SURFACE(GameObject) {
    c.Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .ScriptProperty("layer", &GameObject::layer, &GameObject::set_layer)
        .ScriptProperty("tag", &GameObject::tag, &GameObject::set_tag)
        .Method("SetActive", &GameObject::SetActive, {"active"})
        .Method("CompareTag", &GameObject::CompareTag, {"tag"})
        .StaticMethod("Find", &GameObject::Find, {"path"})
        .StaticMethod("New", +[](std::string name) { return GameObject::Create(std::move(name)); },
                      {"name"});
}
