/*
 * Binds the component searches of the Lua classes to the matching GameObject methods.
 * DeclareComponentSearches adds one lambda for each search form to the builder it is given; the
 * lambda finds its starting object through SearchRoot and passes on the class info held by the
 * ComponentClass argument. With Self as a template parameter, the same lambdas serve game objects
 * and components.
 */
#pragma once

#include <type_traits>
#include <vector>

#include "platform/lua/ComponentClass.h"
#include "platform/lua/Runtime.h"
#include "platform/lua/classes/Required.h"
#include "platform/scene/GameObject.h"

namespace platform::lua::classes {

// The game object a search starts from: the object itself, or a component's.
template <class Self>
scene::GameObject& SearchRoot(Self* self) {
    // Decided at compile time: the branch not taken is dropped for that Self, so gameObject() is
    // needed only on the component side.
    if constexpr (std::is_same_v<std::remove_const_t<Self>, scene::GameObject>) {
        return Required(self, "self");
    } else {
        // The inner check has to pass before gameObject() is called. The two texts tell a nil
        // component from one that has no game object.
        return Required(Required(self, "self").gameObject(), "the component's game object");
    }
}

// The component searches by class table that game objects and components both offer:
// go:GetComponent(platform.ui.Image), comp:GetComponentsInChildren(cls, true), ...
template <class Self, class Builder>
void DeclareComponentSearches(Builder& c) {
    using scene::Component;
    // Where a name is bound twice, the shorter form passes false for includeInactive.
    c.Method(
         "GetComponent",
         [](Self* self, ComponentClass type) { return SearchRoot(self).GetComponent(*type.info); },
         {"type"})
        .Method("GetComponents",
                [](Self* self, ComponentClass type) {
                    // The search fills a vector supplied by its caller, so each call starts with a
                    // fresh one and returns it by value.
                    std::vector<Component*> out;
                    SearchRoot(self).GetComponents(*type.info, out);
                    return out;
                },
                {"type"})
        .Method("GetComponentInChildren",
                [](Self* self, ComponentClass type) {
                    return SearchRoot(self).GetComponentInChildren(*type.info, false);
                },
                {"type"})
        .Method("GetComponentInChildren",
                [](Self* self, ComponentClass type, bool includeInactive) {
                    return SearchRoot(self).GetComponentInChildren(*type.info, includeInactive);
                },
                {"type", "includeInactive"})
        .Method("GetComponentsInChildren",
                [](Self* self, ComponentClass type) {
                    std::vector<Component*> out;
                    SearchRoot(self).GetComponentsInChildren(*type.info, false, out);
                    return out;
                },
                {"type"})
        .Method("GetComponentsInChildren",
                [](Self* self, ComponentClass type, bool includeInactive) {
                    std::vector<Component*> out;
                    SearchRoot(self).GetComponentsInChildren(*type.info, includeInactive, out);
                    return out;
                },
                {"type", "includeInactive"})
        .Method("GetComponentInParent",
                [](Self* self, ComponentClass type) {
                    return SearchRoot(self).GetComponentInParent(*type.info);
                },
                {"type"});
}

}  // namespace platform::lua::classes
