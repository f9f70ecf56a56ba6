#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace platform::scene {

using math::Quaternion;
using math::Vector2;
using math::Vector3;

// Placement of a game object relative to its parent; it also holds the children.
class Transform : public Component {
  public:
    Transform();
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the
    // local values are. A null parent makes the object a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Finds a descendant by a path of names such as "Canvas/panelRoot"; inactive
    // children are found too.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;

    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void set_localPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion q) { localRotation_ = q.normalized(); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 s) { localScale_ = s; }

    Vector3 position() const;
    void set_position(Vector3 world);
    Quaternion rotation() const;
    void set_rotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return Quaternion::Inverse(rotation()) * world;
    }

    // Lets a subclass react when the parent changed (rect transforms re-anchor).
    virtual void OnParentChanged() {}

  private:
    friend class GameObject;
    friend class World;
    friend class Scene;

    // Moves ownership of the game object out of its current place (parent or scene).
    std::unique_ptr<GameObject> DetachFromOwner();
    void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);

    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
};

}  // namespace platform::scene
