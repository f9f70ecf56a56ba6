// The component searches of GameObject by registry class, for callers that know a class
// only at run time (scripts name one by its class table). They walk the tree as the
// typed searches in GameObject.h do.
#include <typeindex>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::scene {
namespace {

// A component of an unregistered type has no entry to ask and so matches nothing.
bool Matches(const Component& c, const ClassInfo& info) {
    const ClassInfo* own = c.classInfo();
    return own != nullptr && own->IsA(info.type);
}

}  // namespace

// The transform comes first in components_ and the others follow in order of attachment, so of two
// matches the one attached earlier wins.
Component* GameObject::GetComponent(const ClassInfo& info) const {
    for (const auto& c : components_) {
        if (Matches(*c, info)) {
            return c.get();
        }
    }
    return nullptr;
}

// Appends without clearing out, which lets the recursive search below gather a whole tree in one
// list.
void GameObject::GetComponents(const ClassInfo& info, std::vector<Component*>& out) const {
    for (const auto& c : components_) {
        if (Matches(*c, info)) {
            out.push_back(c.get());
        }
    }
}

// Depth first: the object itself, then each child's whole subtree before the next sibling.
// Stopping at an inactive object skips no active one, since an object counts as active only while
// its parent does.
Component* GameObject::GetComponentInChildren(const ClassInfo& info, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (Component* own = GetComponent(info)) {
        return own;
    }
    for (int i = 0; i < transform_->childCount(); ++i) {
        const GameObject* child = transform_->GetChild(i)->gameObject();
        if (Component* found = child->GetComponentInChildren(info, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

void GameObject::GetComponentsInChildren(const ClassInfo& info, bool includeInactive,
                                         std::vector<Component*>& out) const {
    if (!includeInactive && !activeInHierarchy_) {
        return;
    }
    GetComponents(info, out);
    for (int i = 0; i < transform_->childCount(); ++i) {
        transform_->GetChild(i)->gameObject()->GetComponentsInChildren(info, includeInactive, out);
    }
}

// Starts at the object itself and climbs to the root. Active state is not consulted, so matches on
// inactive objects are returned too.
Component* GameObject::GetComponentInParent(const ClassInfo& info) const {
    for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
        if (Component* found = t->gameObject()->GetComponent(info)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace platform::scene
