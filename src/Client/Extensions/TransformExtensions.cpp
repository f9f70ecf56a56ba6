/*
 * Finds, clears and relayers scene objects through their transforms. The lookups return null both
 * for a null start object and for a path that is not found, so callers need a single test. The
 * transform overload of SetLayer only forwards to the object one, which walks the tree.
 */
#include "Client/Extensions/TransformExtensions.h"

#include <string>

#include "core/gameutil/DebuggerUtil.h"
#include "platform/render/Layers.h"

namespace Client::Extensions {
using platform::scene::GameObject;

GameObject* TransformExtensions::GetChild(const GameObject* go, std::string_view subnode) {
    if (go == nullptr) {
        return nullptr;
    }
    const platform::scene::Transform* child = go->transform()->Find(subnode);
    return child != nullptr ? child->gameObject() : nullptr;
}

GameObject* TransformExtensions::GetPeer(const GameObject* go, std::string_view subnode) {
    // An object at the root has no parent transform to search from, so it has no peers.
    if (go == nullptr || go->transform()->parent() == nullptr) {
        return nullptr;
    }
    const platform::scene::Transform* peer = go->transform()->parent()->Find(subnode);
    return peer != nullptr ? peer->gameObject() : nullptr;
}

void TransformExtensions::ClearChild(const GameObject* go) {
    if (go == nullptr) {
        return;
    }
    const platform::scene::Transform* t = go->transform();
    // Counting down keeps the remaining indexes valid whether or not Destroy detaches a child at
    // once; three children go in the order 2, 1, 0.
    for (int i = t->childCount() - 1; i >= 0; --i) {
        platform::scene::Object::Destroy(t->GetChild(i)->gameObject());
    }
}

void TransformExtensions::SetLayer(GameObject* root, std::string_view layerName) {
    if (root == nullptr) {
        return;
    }
    const int layer = platform::render::LayerMask::NameToLayer(layerName);
    // An unknown name comes back as a negative number; returning here keeps it from being written
    // to any node.
    if (layer < 0) {
        core::gameutil::DebuggerUtil::LogError("SetLayer: no layer \"" + std::string(layerName) +
                                               "\"");
        return;
    }
    root->ForEachInTree([layer](GameObject& node) { node.set_layer(layer); });
}

void TransformExtensions::SetLayer(const platform::scene::Transform* root,
                                   std::string_view layerName) {
    if (root != nullptr) {
        SetLayer(root->gameObject(), layerName);
    }
}

}  // namespace Client::Extensions
