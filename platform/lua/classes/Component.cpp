// What scripts see of platform.scene.Component beyond its template part.
#include <string>
#include <string_view>
#include <utility>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/ComponentSearches.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

using platform::lua::classes::SearchRoot;
using platform::scene::Component;

WL_DECLARE_SCRIPT_SURFACE(Component) {
    // The tag belongs to the game object: SearchRoot goes from the component to its owner, so
    // components on one object read and write the same tag. A component without a game object
    // raises a Lua error here.
    c.Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .ScriptProperty(
            "tag", +[](const Component& self) { return SearchRoot(&self).tag(); },
            +[](Component& self, std::string tag) { SearchRoot(&self).set_tag(std::move(tag)); })
        .Method(
            "CompareTag",
            [](Component* self, std::string_view tag) { return SearchRoot(self).CompareTag(tag); },
            {"tag"});
    // Searches called on a component therefore start at its game object and can find its siblings.
    platform::lua::classes::DeclareComponentSearches<Component>(c);
}
