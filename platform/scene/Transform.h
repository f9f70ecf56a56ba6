#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace platform::scene {

using math::Matrix4x4;
using math::Quaternion;
using math::Vector2;
using math::Vector3;

// The axes a move or turn is measured in: the world's, or the transform's own.
enum class Space { World = 0, Self = 1 };

// Placement of a game object relative to its parent; it also holds the children.
class Transform : public Component {
  public:
    Transform();
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the
    // local values are. A null parent makes the object a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    // Makes every child a root of the scene, keeping its world placement.
    void DetachChildren();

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
    virtual void set_localPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 s);

    // Local space to world space and back, kept until this transform or a parent
    // changes, so reading many points of one object walks the parents once.
    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;

    Vector3 position() const;
    void set_position(Vector3 world);
    Quaternion rotation() const;
    void set_rotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    // Rotation and scale, no position.
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;
    // Rotation only (scale and position left out).
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return Quaternion::Inverse(rotation()) * world;
    }

    // The object's own axes in world space; setting one turns the object so that axis
    // points along the value.
    Vector3 right() const { return rotation() * Vector3::right(); }
    void set_right(Vector3 v) { set_rotation(Quaternion::FromToRotation(Vector3::right(), v)); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void set_up(Vector3 v) { set_rotation(Quaternion::FromToRotation(Vector3::up(), v)); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void set_forward(Vector3 v) { set_rotation(Quaternion::LookRotation(v)); }

    // Moves by translation along the world's axes or the object's own (rotation, not
    // scale), or along relativeTo's axes (the world's when null).
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Translate(Vector3 translation, const Transform* relativeTo);
    // Turns by Euler angles (Z, then X, then Y), or by degrees about an axis, measured in
    // the object's own axes or the world's.
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    // Turns the forward axis towards a point, the up axis as close to worldUp as it can
    // be. Looking at its own position leaves the rotation as it is.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    // Turns about the world axis through point, moving the object with the turn.
    void RotateAround(Vector3 point, Vector3 axis, float degrees);

    // Takes every child out of this transform at once (childCount reads 0 right away)
    // and destroys them at the end of the frame, as Object::Destroy does.
    void DestroyChildren();

    // Lets a subclass react when the parent changed (rect transforms re-anchor).
    virtual void OnParentChanged() {}

  protected:
    // The cached matrices of this transform and everything under it are stale; when a
    // rect transform's go stale, the scene's change generation moves (UI drawn from them).
    void MarkWorldDirty();
    // Set by rect transforms: their placement is what the UI draws.
    bool drawnByUi_ = false;

  private:
    friend class GameObject;
    friend class World;
    friend class Scene;

    // Moves ownership of the game object out of its current place (parent or scene).
    std::unique_ptr<GameObject> DetachFromOwner();
    void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);
    static void SendParentChanged(GameObject& moved);

    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();

    // Marks the subtree; true when a rect transform in it went stale.
    bool MarkWorldDirtyTree();
    void EnsureWorld() const;
    void EnsureInverse() const;
    // Read through EnsureWorld only. A clean transform always has a clean parent, so
    // marking stops at the first transform that is dirty already.
    mutable Matrix4x4 localToWorld_;
    mutable Matrix4x4 worldToLocal_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    mutable bool worldDirty_ = true;
    // The inverse is made only when asked for: most reads go local to world.
    mutable bool inverseDirty_ = true;
};

}  // namespace platform::scene
