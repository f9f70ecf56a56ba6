/*
 * Copies a tree in two passes: CloneNode builds detached game objects whose components still hold
 * their defaults and records in the CopyContext which copy stands for which original, then
 * CloneWith copies the declared fields with that map at hand. The order matters, since a field may
 * refer to an object that comes later in the tree. The copy stays detached until its fields are
 * filled, so its components wake up in GameObject::Attach with their values in place.
 */
#include "platform/scene/Instantiate.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::scene {
namespace {

struct CopyPair {
    const Component* from;
    Component* to;
    const ClassInfo* info;
};

// Parents are handled before children, and each child is attached under a copy that is itself
// detached, so no component wakes up here.
std::unique_ptr<GameObject> CloneNode(const GameObject& original, CopyContext& ctx,
                                      std::vector<CopyPair>& pairs) {
    const auto kind = original.rectTransform() != nullptr ? GameObject::TransformKind::Rect
                                                          : GameObject::TransformKind::Plain;
    auto copy = GameObject::CreateDetached(original.name(), kind);
    copy->SetActive(original.activeSelf());
    copy->set_layer(original.layer());
    copy->set_tag(original.tag());
    ctx.remap.emplace_back(&original, copy.get());

    for (const auto& c : original.components()) {
        const ClassInfo* info = c->classInfo();
        if (info == nullptr) {
            log::Error("Instantiate: \"" + original.name() +
                       "\" has a component of an undeclared " + "type; it is not copied");
            continue;
        }
        Component* target = nullptr;
        // CreateDetached has already made a transform of the right kind, so that one is paired for
        // the field copy instead of adding another.
        if (c.get() == original.transform()) {
            target = copy->transform();
        } else {
            target = copy->AddComponent(*info);
        }
        if (target == nullptr) {
            continue;
        }
        // Without an entry here, Map hands the original back, and CopyAndAttach relies on that to
        // recognise a component that was not copied.
        ctx.remap.emplace_back(c.get(), target);
        pairs.push_back({c.get(), target, info});
    }
    for (int i = 0; i < original.transform()->childCount(); ++i) {
        auto child = CloneNode(*original.transform()->GetChild(i)->gameObject(), ctx, pairs);
        GameObject::Attach(std::move(child), copy->transform());
    }
    return copy;
}

struct TreeSize {
    std::size_t objects = 0;
    std::size_t components = 0;
};

void Measure(const GameObject& node, TreeSize& size) {
    ++size.objects;
    size.components += node.components().size();
    for (int i = 0; i < node.transform()->childCount(); ++i) {
        Measure(*node.transform()->GetChild(i)->gameObject(), size);
    }
}

// The copy of original's tree; ctx maps every copied object to its copy.
std::unique_ptr<GameObject> CloneWith(const GameObject& original, CopyContext& ctx) {
    // Sized up front: growing these step by step makes a series of large allocations,
    // and each of those costs the allocator a sweep over every small block freed so far.
    TreeSize size;
    // A root with 3 components and two children with 2 each measures 3 objects and 7 components:
    // room for 10 map entries and 7 pairs. Skipped components leave some of it unused.
    Measure(original, size);
    ctx.remap.reserve(size.objects + size.components);
    std::vector<CopyPair> pairs;
    pairs.reserve(size.components);
    auto copy = CloneNode(original, ctx, pairs);
    // std::less gives a total order over unrelated pointers, which a plain < does not promise. The
    // sort has to come after CloneNode, which appends in tree order, and before the first f->copy,
    // which is handed the map.
    std::sort(ctx.remap.begin(), ctx.remap.end(), [](const auto& a, const auto& b) {
        return std::less<const Object*>()(a.first, b.first);
    });
    // Fields after the whole tree exists, so every inner reference has its copy. A tree
    // has many components of few classes: each class's field list is gathered once.
    std::vector<std::pair<const ClassInfo*, std::vector<const FieldInfo*>>> fieldsOf;
    for (const auto& p : pairs) {
        auto known = std::find_if(fieldsOf.begin(), fieldsOf.end(),
                                  [&p](const auto& entry) { return entry.first == p.info; });
        if (known == fieldsOf.end()) {
            // emplace may move the vector's storage, so known takes the iterator it returns; the
            // old one would dangle.
            known = fieldsOf.emplace(fieldsOf.end(), p.info, p.info->allFields());
        }
        for (const FieldInfo* f : known->second) {
            f->copy(*p.from, *p.to, ctx);
        }
    }
    return copy;
}

// The copy of original (a game object or a component) placed under parent, or null.
Object* CopyAndAttach(const Object& original, Transform* parent) {
    const auto* component = dynamic_cast<const Component*>(&original);
    const GameObject* tree =
        component != nullptr ? component->gameObject() : dynamic_cast<const GameObject*>(&original);
    if (tree == nullptr) {
        log::Error("Instantiate: \"" + original.name() +
                   "\" is neither a game object nor a component; nothing is copied");
        return nullptr;
    }
    CopyContext ctx;
    auto copy = CloneWith(*tree, ctx);
    // The whole tree is copied even when original is a component, so the map is what leads back to
    // the matching component.
    Object* wanted = ctx.Map(const_cast<Object*>(&original));
    GameObject::Attach(std::move(copy), parent);
    // A component of an undeclared type has no copy.
    return wanted != &original ? wanted : nullptr;
}

}  // namespace

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    CopyContext ctx;
    return CloneWith(original, ctx);
}

Object* InstantiateObject(const Object& original, Transform* parent) {
    return CopyAndAttach(original, parent);
}

Object* InstantiateObject(const Object& original, math::Vector3 position, math::Quaternion rotation,
                          Transform* parent) {
    Object* copy = CopyAndAttach(original, parent);
    // The placement belongs to the transform, so a component moves its whole game object. A null
    // copy fails both casts and is returned as it is.
    if (const auto* component = dynamic_cast<Component*>(copy)) {
        component->transform()->set_position(position);
        component->transform()->set_rotation(rotation);
    } else if (const auto* go = dynamic_cast<GameObject*>(copy)) {
        go->transform()->set_position(position);
        go->transform()->set_rotation(rotation);
    }
    return copy;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return GameObject::Attach(CloneDetached(original), parent);
}

GameObject* Instantiate(const GameObject& original, math::Vector3 position,
                        math::Quaternion rotation, Transform* parent) {
    GameObject* copy = GameObject::Attach(CloneDetached(original), parent);
    copy->transform()->set_position(position);
    copy->transform()->set_rotation(rotation);
    return copy;
}

}  // namespace platform::scene
