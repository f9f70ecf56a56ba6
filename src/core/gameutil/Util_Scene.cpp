#include <stdexcept>
#include <string>
#include <vector>

#include "core/gameutil/Util.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace core::gameutil {
namespace {
using platform::scene::ClassInfo;
using platform::scene::Component;
using platform::scene::GameObject;
using platform::scene::Object;
}  // namespace

bool Util::CheckNull(const platform::scene::Ref<Object>& go) {
    return go.get() == nullptr;
}

GameObject* Util::GetChild(const platform::scene::Transform* trans, std::string_view childName) {
    if (trans == nullptr) {
        throw std::runtime_error("GetChild: no transform to search below");
    }
    const platform::scene::Transform* child = trans->Find(childName);
    if (child == nullptr) {
        throw std::runtime_error("GetChild: \"" + trans->gameObject()->name() +
                                 "\" has no child \"" + std::string(childName) + "\"");
    }
    return child->gameObject();
}

GameObject* Util::CloneObjAndSetDefaultTransform(const GameObject* go) {
    if (go == nullptr) {
        return nullptr;
    }
    GameObject* copy = platform::scene::Instantiate(*go);
    copy->set_name(go->name());
    platform::scene::Transform* t = copy->transform();
    t->set_localPosition(platform::math::Vector3::zero());
    t->set_localRotation(platform::math::Quaternion::identity());
    t->set_localScale(platform::math::Vector3::one());
    return copy;
}

GameObject* Util::Instantiate(const GameObject& original) {
    return platform::scene::Instantiate(original);
}

GameObject* Util::Instantiate(const GameObject& original, platform::math::Vector3 position,
                              platform::math::Quaternion rotation) {
    return platform::scene::Instantiate(original, position, rotation);
}

Component* Util::GetOrCreate(GameObject* go, const ClassInfo& type) {
    if (go == nullptr) {
        return nullptr;
    }
    if (Component* existing = go->GetComponent(type)) {
        return existing;
    }
    return go->AddComponent(type);
}

Component* Util::GetOrAddComponent(const ClassInfo& tp, GameObject* go, bool delExists) {
    if (go == nullptr) {
        return nullptr;
    }
    if (Component* existing = go->GetComponent(tp)) {
        // An object keeps its one transform.
        if (!delExists || existing == go->transform()) {
            return existing;
        }
        Object::Destroy(existing);
    }
    return go->AddComponent(tp);
}

Component* Util::Add(GameObject* go, const ClassInfo& type) {
    if (go == nullptr) {
        return nullptr;
    }
    if (type.IsA(typeid(platform::scene::Transform))) {
        return go->GetComponent(type);
    }
    std::vector<Component*> existing;
    go->GetComponents(type, existing);
    for (Component* c : existing) {
        Object::Destroy(c);
    }
    return go->AddComponent(type);
}

void Util::ClearChildren(const platform::scene::Transform* root) {
    if (root == nullptr) {
        return;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        Object::Destroy(root->GetChild(i)->gameObject());
    }
}

}  // namespace core::gameutil
