#pragma once

#include <string_view>

#include "platform/scene/GameObject.h"

namespace Client::Extensions {

// Scene-tree helpers; every one takes none (null) and then finds nothing.
class TransformExtensions {
  public:
    // The descendant at the path subnode, or null.
    static platform::scene::GameObject* GetChild(const platform::scene::GameObject* go,
                                                 std::string_view subnode);
    template <class T>
    static T* GetChild(const platform::scene::GameObject* go, std::string_view subnode) {
        platform::scene::GameObject* child = GetChild(go, subnode);
        return child != nullptr ? child->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetChild(const platform::scene::Transform* t, std::string_view subnode) {
        return t != nullptr ? GetChild<T>(t->gameObject(), subnode) : nullptr;
    }
    // The object at the path subnode below go's parent, or null.
    static platform::scene::GameObject* GetPeer(const platform::scene::GameObject* go,
                                                std::string_view subnode);
    // Destroys every child, the last first.
    static void ClearChild(const platform::scene::GameObject* go);
    // Puts the object and everything below on the named layer; an unknown name changes
    // nothing.
    static void SetLayer(platform::scene::GameObject* root, std::string_view layerName);
    static void SetLayer(const platform::scene::Transform* root, std::string_view layerName);
};

}  // namespace Client::Extensions
