#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace platform::scene {

class Scene;
class Transform;
class RectTransform;

// A node of the scene: a name, an active switch, a layer and a tag, exactly one
// transform (always the first component) and further components in the order added.
// Game objects are owned by their parent's transform, by their scene when they are
// roots, or by whoever holds a detached one (a template).
class GameObject final : public Object {
  public:
    enum class TransformKind { Plain, Rect };

    // A new root object in the given scene (the world's active scene when none).
    static GameObject* Create(std::string name, TransformKind kind = TransformKind::Plain,
                              Scene* scene = nullptr);
    // A new object that belongs to no scene; it stays inactive in the hierarchy, so no
    // component of it wakes up, until it is parented into a scene.
    static std::unique_ptr<GameObject> CreateDetached(std::string name,
                                                      TransformKind kind = TransformKind::Plain);
    // Puts a detached object into the scene graph: under parent, or as a root of scene
    // (the world's active scene when both are null). Its components wake up if it is
    // active there.
    static GameObject* Attach(std::unique_ptr<GameObject> detached, Transform* parent,
                              Scene* scene = nullptr);
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    // The rect transform, or null for an object with a plain transform.
    RectTransform* rectTransform() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // The scene of the root of this object; null while detached.
    Scene* scene() const;

    template <class T>
    T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Adds a component through the type registry; null (logged for a transform) when the
    // class is no component that can be added: an abstract one, or a second transform. A
    // rect transform added to an object with a plain one takes its place, keeping its
    // placement and children, as a UI object needs.
    Component* AddComponent(const ClassInfo& info);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInParent() const;

    // The same searches by registry class: a component matches when its class is info's
    // or derives from it (ComponentSearch.cpp).
    Component* GetComponent(const ClassInfo& info) const;
    void GetComponents(const ClassInfo& info, std::vector<Component*>& out) const;
    Component* GetComponentInChildren(const ClassInfo& info, bool includeInactive = false) const;
    void GetComponentsInChildren(const ClassInfo& info, bool includeInactive,
                                 std::vector<Component*>& out) const;
    Component* GetComponentInParent(const ClassInfo& info) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds an active object: a bare name anywhere in the loaded scenes, or a path such
    // as "Canvas/panelRoot" from a root object.
    static GameObject* Find(std::string_view path);
    // The first active object with the tag, in tree order over the loaded scenes; and
    // every one of them.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Visits this object and every descendant, depth first, parents before children.
    template <class F>
    void ForEachInTree(F&& visit, bool includeInactive = true);

  private:
    friend class Transform;
    friend class Scene;
    friend class World;
    friend class Component;

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    // Recomputes active-in-hierarchy for this subtree and sends the life-cycle calls.
    void RefreshActiveState();
    bool ParentActive() const;
    void RemoveComponent(Component* component);
    // Puts a new transform in the place of the current one (AddComponent's rect case).
    Transform* ReplaceTransform(std::unique_ptr<Component> made);
    void DestroyNow() override;

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    int layer_ = 0;
    std::string tag_ = "Untagged";
};

}  // namespace platform::scene

#include "platform/scene/Transform.h"

namespace platform::scene {

template <class T>
T* Component::GetComponent() const {
    return owner_ != nullptr ? owner_->GetComponent<T>() : nullptr;
}

template <class F>
void GameObject::ForEachInTree(F&& visit, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) {
        return;
    }
    visit(*this);
    for (int i = 0; i < transform_->childCount(); ++i) {
        transform_->GetChild(i)->gameObject()->ForEachInTree(visit, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (int i = 0; i < transform_->childCount(); ++i) {
        if (T* found =
                transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !activeInHierarchy_) {
        return;
    }
    GetComponents<T>(out);
    for (int i = 0; i < transform_->childCount(); ++i) {
        transform_->GetChild(i)->gameObject()->GetComponentsInChildren<T>(includeInactive, out);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
        if (T* found = t->gameObject()->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace platform::scene
