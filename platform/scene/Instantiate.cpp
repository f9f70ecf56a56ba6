#include "platform/scene/Instantiate.h"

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

std::unique_ptr<GameObject> CloneNode(const GameObject& original, CopyContext& ctx,
                                      std::vector<CopyPair>& pairs) {
    const auto kind = original.rectTransform() != nullptr ? GameObject::TransformKind::Rect
                                                          : GameObject::TransformKind::Plain;
    auto copy = GameObject::CreateDetached(original.name(), kind);
    copy->SetActive(original.activeSelf());
    copy->set_layer(original.layer());
    copy->set_tag(original.tag());
    ctx.remap.emplace(&original, copy.get());

    for (const auto& c : original.components()) {
        const ClassInfo* info = c->classInfo();
        if (info == nullptr) {
            log::Error("Instantiate: \"" + original.name() +
                       "\" has a component of an undeclared " + "type; it is not copied");
            continue;
        }
        Component* target = nullptr;
        if (c.get() == original.transform()) {
            target = copy->transform();
        } else {
            target = copy->AddComponent(*info);
        }
        if (target == nullptr) {
            continue;
        }
        ctx.remap.emplace(c.get(), target);
        pairs.push_back({c.get(), target, info});
    }
    for (int i = 0; i < original.transform()->childCount(); ++i) {
        auto child = CloneNode(*original.transform()->GetChild(i)->gameObject(), ctx, pairs);
        GameObject::Attach(std::move(child), copy->transform());
    }
    return copy;
}

}  // namespace

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    CopyContext ctx;
    std::vector<CopyPair> pairs;
    auto copy = CloneNode(original, ctx, pairs);
    // Fields after the whole tree exists, so every inner reference has its copy.
    for (const auto& p : pairs) {
        for (const FieldInfo* f : p.info->allFields()) {
            f->copy(*p.from, *p.to, ctx);
        }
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
