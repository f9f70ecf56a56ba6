/*
 * Keeps the tree of transforms and their world-space values. Local position, rotation and scale
 * are the source; the world matrix, rotation, scale and inverse are caches that EnsureWorld and
 * EnsureInverse rebuild on demand, parents first, and that MarkWorldDirty makes stale down the
 * subtree after a change. World-space setters convert to local values through the parent.
 * Ownership follows the tree: SetParent takes the object's unique_ptr out with DetachFromOwner and
 * gives it to a parent's children_ or a scene's roots.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <exception>

#include "platform/log/Log.h"
#include "platform/scene/ChangeGeneration.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneClassBuilder.h"
#include "platform/scene/World.h"

namespace platform::scene {

Transform::Transform() = default;
Transform::~Transform() = default;

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return const_cast<Transform*>(t);
}

void Transform::DetachChildren() {
    // From the last, so each move leaves the others' indexes alone; a child that cannot
    // move (no world to root it in) stays and ends the loop.
    for (int i = childCount() - 1; i >= 0; --i) {
        Transform* child = GetChild(i);
        if (child == nullptr) {
            continue;
        }
        child->SetParent(nullptr, true);
        if (child->parent_ == this) {
            return;
        }
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)]->transform();
}

// Takes one name per step among direct children: "Panel/Button" finds Panel, then Button below it.
// The first match wins and there is no going back, so with two children named Panel, a Button
// under the second is not found. An empty path gives this transform, and "Panel/" equals "Panel".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name() == part) {
                next = child->transform();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (parent_ != nullptr) {
        const auto& siblings = parent_->children_;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == gameObject()) {
                return static_cast<int>(i);
            }
        }
        return 0;
    }
    const Scene* scene = gameObject()->scene_;
    // A detached root has no siblings and reads 0; max also turns the -1 of IndexOf into 0.
    return scene != nullptr ? std::max(0, scene->IndexOf(gameObject())) : 0;
}

void Transform::SetSiblingIndex(int index) {
    ChangeGeneration::Bump();  // drawing order follows the hierarchy
    GameObject* self = gameObject();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        const int from = GetSiblingIndex();
        // The index is the final place, counted after the object was taken out. In A B C D, moving
        // B to 2 gives A C B D; an index of 9 becomes 3 and gives A C D B.
        const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
        auto owned = std::move(siblings[static_cast<std::size_t>(from)]);
        siblings.erase(siblings.begin() + from);
        siblings.insert(siblings.begin() + to, std::move(owned));
    } else if (Scene* scene = self->scene_) {
        auto owned = scene->ReleaseRoot(self);
        // The object has already left the list here, so rootCount() itself means the end and no 1
        // is subtracted.
        const int to = std::clamp(index, 0, scene->rootCount());
        scene->AdoptRoot(std::move(owned), to);
    }
}

void Transform::SetAsLastSibling() {
    // The parent case knows the last index; for roots a huge number is passed and clamped to the
    // end by SetSiblingIndex.
    SetSiblingIndex(parent_ != nullptr ? parent_->childCount() - 1 : 1 << 30);
}

// A transform counts as its own child here. SetParent needs that, to refuse parenting an object to
// itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

// Hands over the unique_ptr from whichever list holds the object. The search result is used
// unchecked, because a set parent_ implies an entry in that parent's children_. A null result
// means no list held it.
std::unique_ptr<GameObject> Transform::DetachFromOwner() {
    ChangeGeneration::Bump();
    GameObject* self = gameObject();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [self](const auto& c) { return c.get() == self; });
        std::unique_ptr<GameObject> owned = std::move(*it);
        siblings.erase(it);
        parent_ = nullptr;
        MarkWorldDirty();
        return owned;
    }
    // Nothing is marked stale on this path: a root's world values equal its local ones, and
    // AdoptChild marks them if a parent follows.
    if (Scene* scene = self->scene_) {
        self->scene_ = nullptr;
        return scene->ReleaseRoot(self);
    }
    // A detached root is owned by its holder; callers never detach those.
    return nullptr;
}

// The child must have left its former owner already, since parent_ is simply overwritten. An index
// equal to childCount() is valid and adds at the end.
void Transform::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    ChangeGeneration::Bump();
    Transform* t = child->transform();
    t->parent_ = this;
    t->MarkWorldDirty();
    if (index < 0 || index > childCount()) {
        children_.push_back(std::move(child));
    } else {
        children_.insert(children_.begin() + index, std::move(child));
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* self = gameObject();
    // A null parent alone is not enough to stop: a detached root has no parent either, but still
    // has to be placed in a scene or refused.
    if (parent == parent_ && (parent != nullptr || self->scene_ != nullptr)) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(this)) {
        log::Error("Cannot parent a transform under itself or one of its children");
        return;
    }
    // Read before detaching, while the old parent chain still gives the world pose.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    // The scene is settled before anything moves, so when no world exists the object stays where
    // it was.
    Scene* targetScene = nullptr;
    if (parent == nullptr) {
        targetScene = self->scene();
        if (targetScene == nullptr) {
            World* world = World::CurrentOrNull();
            if (world == nullptr) {
                log::Error("Cannot make a detached object a root: there is no world");
                return;
            }
            targetScene = &world->activeScene();
        }
    }
    std::unique_ptr<GameObject> owned = DetachFromOwner();
    if (!owned) {
        log::Error("Cannot re-parent the root of a template; instantiate it instead");
        return;
    }
    if (parent != nullptr) {
        parent->AdoptChild(std::move(owned));
    } else {
        targetScene->AdoptRoot(std::move(owned));
    }
    if (worldPositionStays) {
        set_rotation(worldRot);
        const Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3::one();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        // Undoes the parent's scale per axis: world scale 6 under a parent scale of 2 gives 3
        // locally. Where the parent's scale is 0 there is nothing to divide by, and the world
        // scale is taken as it is.
        set_localScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                        safeDiv(worldScale.z, parentScale.z)});
        set_position(worldPos);
    }
    OnParentChanged();
    // The object may be gone once RefreshActiveState returns, so self is used again only if the
    // Ref still holds it.
    const Ref<GameObject> alive(self);
    self->RefreshActiveState();
    if (alive) {
        SendParentChanged(*self);
    }
}

void Transform::SendParentChanged(GameObject& moved) {
    // The whole subtree: a child's chain of parents changed as well (the canvas it
    // draws on, say).
    std::vector<Ref<Component>> receivers;
    // Receivers are collected first and called afterwards, since a callback may change the tree
    // being walked. One destroyed by an earlier callback reads null through its Ref and is
    // skipped.
    moved.ForEachInTree(
        [&receivers](GameObject& go) {
            for (const auto& c : go.components()) {
                receivers.emplace_back(c.get());
            }
        },
        /*includeInactive=*/false);
    for (const auto& ref : receivers) {
        if (Component* c = ref.get()) {
            // Caught for each receiver, so one that throws does not keep the others from being
            // told.
            try {
                c->OnTransformParentChanged();
            } catch (const std::exception& e) {
                World::ReportCallbackError(c, "OnTransformParentChanged", e.what());
            }
        }
    }
}

void Transform::set_localPosition(Vector3 p) {
    // An unchanged value must not mark the subtree stale or cause a bump.
    if (p == localPosition_) {
        return;
    }
    localPosition_ = p;
    MarkWorldDirty();
}

void Transform::set_localRotation(Quaternion q) {
    // Normalised before the comparison, so a longer quaternion for the same rotation is no change.
    q = q.normalized();
    if (q == localRotation_) {
        return;
    }
    localRotation_ = q;
    MarkWorldDirty();
}

void Transform::set_localScale(Vector3 s) {
    if (s == localScale_) {
        return;
    }
    localScale_ = s;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    // Also when this one is stale already: it may still be drawn from its old matrix.
    if (MarkWorldDirtyTree() || drawnByUi_) {
        ChangeGeneration::Bump();
    }
}

bool Transform::MarkWorldDirtyTree() {
    // A stale transform has only stale ones below it (a clean one has a clean parent), and
    // nothing was drawn from them since they went stale.
    if (worldDirty_) {
        return false;
    }
    worldDirty_ = true;
    bool ui = drawnByUi_;
    for (const auto& child : children_) {
        // The call stands left of ||, so it runs for each child. With ui first, a true value would
        // skip the remaining children and leave their matrices wrong.
        ui = child->transform()->MarkWorldDirtyTree() || ui;
    }
    return ui;
}

void Transform::EnsureWorld() const {
    if (!worldDirty_) {
        return;
    }
    const Matrix4x4 local = Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
    if (parent_ != nullptr) {
        // Brings the ancestors up to date first. This keeps the rule MarkWorldDirtyTree depends
        // on: no clean transform below a stale one.
        parent_->EnsureWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        // Plain product per axis. Under rotated parents with uneven scale the matrix can also hold
        // shear, which these three numbers do not show.
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
    // Marking a subtree stale never touches inverseDirty_; it is raised here. EnsureInverse must
    // therefore call EnsureWorld before testing the flag, or it would return the inverse from
    // before a move.
    inverseDirty_ = true;
}

void Transform::EnsureInverse() const {
    EnsureWorld();
    if (!inverseDirty_) {
        return;
    }
    // Built from the parts, so an axis scaled to zero maps to zero instead of making the
    // whole matrix singular.
    auto safeInv = [](float a) { return a != 0 ? 1.0f / a : 0.0f; };
    // The reverse order of TRS: undo the translation, then the rotation, then the scale. It has to
    // use the same localPosition() as EnsureWorld for the two matrices to match.
    const Matrix4x4 localInverse =
        Matrix4x4::Scale({safeInv(localScale_.x), safeInv(localScale_.y), safeInv(localScale_.z)}) *
        Matrix4x4::Rotate(Quaternion::Inverse(localRotation_)) *
        Matrix4x4::Translate(-localPosition());
    if (parent_ != nullptr) {
        parent_->EnsureInverse();
        // A world point passes through the parent's inverse first, then through this one's.
        worldToLocal_ = localInverse * parent_->worldToLocal_;
    } else {
        worldToLocal_ = localInverse;
    }
    inverseDirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    EnsureWorld();
    return localToWorld_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    EnsureInverse();
    return worldToLocal_;
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    return localToWorldMatrix().MultiplyPoint3x4(localPoint);
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    return worldToLocalMatrix().MultiplyPoint3x4(worldPoint);
}

// Unlike TransformPoint, a vector ignores the translation but still takes rotation and scale.
Vector3 Transform::TransformVector(Vector3 local) const {
    return localToWorldMatrix().MultiplyVector(local);
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
    return worldToLocalMatrix().MultiplyVector(world);
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    set_position(position() +
                 (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Translate(Vector3 translation, const Transform* relativeTo) {
    set_position(position() + (relativeTo != nullptr ? relativeTo->TransformDirection(translation)
                                                     : translation));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self) {
        set_localRotation(localRotation_ * turn);
    } else {
        set_rotation(turn * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    // Once the axis is in world space, a single multiplication on the left serves both cases.
    const Vector3 worldAxis = relativeTo == Space::Self ? TransformDirection(axis) : axis;
    set_rotation(Quaternion::AngleAxis(degrees, worldAxis) * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - position();
    // With the target at this very position there is no direction to face, so the rotation stays.
    if (direction.normalized() == Vector3::zero()) {
        return;
    }
    set_rotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // The offset is taken before moving: half a turn about the y axis through the origin takes
    // (1,0,0) to (-1,0,0).
    const Vector3 offset = position() - point;
    set_position(point + turn * offset);
    set_rotation(turn * rotation());
}

void Transform::DestroyChildren() {
    // Out of the tree first, so the parent reads empty at once; the destroy itself waits
    // for the end of the frame. Each child stays owned (inactive) until then.
    if (!children_.empty()) {
        ChangeGeneration::Bump();
    }
    while (!children_.empty()) {
        // Moved out before pop_back, which then drops an empty slot instead of freeing the child.
        std::unique_ptr<GameObject> owned = std::move(children_.back());
        children_.pop_back();
        GameObject* raw = owned.get();
        raw->transform_->parent_ = nullptr;
        World::DestroyDetached(std::move(owned));
    }
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    // The fourth column of the matrix holds the translation.
    return {m.m(0, 3), m.m(1, 3), m.m(2, 3)};
}

void Transform::set_position(Vector3 world) {
    // Under an unrotated parent at (1,0,0) with scale 2, world (5,0,0) becomes local (2,0,0). On
    // an axis where the parent's scale is 0, the result is 0.
    set_localPosition(parent_ != nullptr ? parent_->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    EnsureWorld();
    return worldRotation_;
}

void Transform::set_rotation(Quaternion world) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    set_localRotation(parent_ != nullptr ? Quaternion::Inverse(parent_->rotation()) * world
                                         : world);
}

Vector3 Transform::lossyScale() const {
    EnsureWorld();
    return worldScale_;
}

}  // namespace platform::scene

using platform::scene::Transform;

// Just the stored local values are declared, as the world values follow from them and the parents.
// Loading and copying run the setters, which mark the cached matrices stale.
WL_DECLARE_SCENE_CLASS(Transform, "platform.scene.Transform") {
    c.Base<platform::scene::Component>()
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale);
}
