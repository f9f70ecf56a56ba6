/*
 * Builds game objects, switches them on and off, searches them and destroys them with their
 * subtrees. A new object starts detached with its transform as first component, then goes to a
 * scene or parent, after which RefreshActiveState carries the active state and its hooks down the
 * tree; SetActive and DestroyNow rely on the same walk. An object owns its components, and its
 * transform owns the child objects. Hooks can change or destroy what is being walked, so the code
 * around them holds Refs and checks them afterwards.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/log/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ChangeGeneration.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneClassBuilder.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

namespace platform::scene {

GameObject::GameObject(std::string name) {
    set_name(std::move(name));
}

GameObject::~GameObject() {
    // Children go before their parent's components, so none sees a half-gone parent.
    if (transform_ != nullptr) {
        transform_->children_.clear();
    }
    components_.clear();
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name, TransformKind kind) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    std::unique_ptr<Transform> transform;
    if (kind == TransformKind::Rect) {
        transform = std::make_unique<RectTransform>();
    } else {
        transform = std::make_unique<Transform>();
    }
    object->transform_ = transform.get();
    // Room for the transform and one more component, the most common shape.
    object->components_.reserve(2);
    object->Attach(std::move(transform));
    return object;
}

GameObject* GameObject::Create(std::string name, TransformKind kind, Scene* scene) {
    Scene& target = scene != nullptr ? *scene : World::Current().activeScene();
    auto object = CreateDetached(std::move(name), kind);
    GameObject* raw = object.get();
    target.AdoptRoot(std::move(object));
    // ParentActive counts a root as active only once it has a scene, so the refresh has to follow
    // the adoption.
    raw->RefreshActiveState();
    return raw;
}

GameObject* GameObject::Attach(std::unique_ptr<GameObject> detached, Transform* parent,
                               Scene* scene) {
    GameObject* raw = detached.get();
    if (parent != nullptr) {
        parent->AdoptChild(std::move(detached));
    } else {
        Scene& target = scene != nullptr ? *scene : World::Current().activeScene();
        target.AdoptRoot(std::move(detached));
    }
    // Comes before the refresh so that a rect transform has taken its rectangle from the new
    // parent by the time Awake hooks run.
    raw->transform_->OnParentChanged();
    raw->RefreshActiveState();
    return raw;
}

RectTransform* GameObject::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform_);
}

// Only the root's scene_ is read, so the answer for a child follows whatever tree it hangs in.
Scene* GameObject::scene() const {
    const GameObject* top = this;
    while (top->transform_->parent() != nullptr) {
        top = top->transform_->parent()->gameObject();
    }
    return top->scene_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    ChangeGeneration::Bump();
    RefreshActiveState();
}

// Reads the parent's cached flag, which is why a refresh must update a parent before its children.
bool GameObject::ParentActive() const {
    const Transform* parent = transform_->parent();
    if (parent != nullptr) {
        return parent->gameObject()->activeInHierarchy_;
    }
    return scene_ != nullptr;
}

// Recomputes the cached flag and stops if it is unchanged, as the children's state depends on
// nothing else above them. Switching on an object under an inactive parent gives true && false,
// the same false as before, so no hook runs. The new flag is stored before any hook, so hooks and
// children read the current state.
void GameObject::RefreshActiveState() {
    const bool now = activeSelf_ && !destroying_ && ParentActive();
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    ChangeGeneration::Bump();
    // Indexes, not iterators: a hook may add or remove components and children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        const Ref<Component> alive(c);
        // The flag is set ahead of the call, so a refresh started from inside Awake does not send
        // Awake again. A later deactivation and reactivation skips it too.
        if (now && !c->awakened_) {
            c->awakened_ = true;
            try {
                c->Awake();
            } catch (const std::exception& e) {
                World::ReportCallbackError(c, "Awake", e.what());
            }
        }
        if (alive && i < components_.size() && components_[i].get() == c) {
            c->RefreshEnabledState();
        }
    }
    // A hook in a child's subtree may destroy this object; transform_ must not be touched after
    // that.
    const Ref<GameObject> self(this);
    for (int i = 0; self && i < transform_->childCount(); ++i) {
        transform_->GetChild(i)->gameObject()->RefreshActiveState();
    }
}

// owner_ is set before Awake so that the hook can reach its game object. On an inactive object
// Awake is left for RefreshActiveState to send.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    ChangeGeneration::Bump();
    if (activeInHierarchy_) {
        raw->awakened_ = true;
        const Ref<Component> alive(raw);
        try {
            raw->Awake();
        } catch (const std::exception& e) {
            World::ReportCallbackError(raw, "Awake", e.what());
        }
        if (alive) {
            raw->RefreshEnabledState();
        }
    }
}

// Returns null when the class has no factory or a transform is refused.
Component* GameObject::AddComponent(const ClassInfo& info) {
    if (!info.createComponent) {
        return nullptr;
    }
    if (info.IsA(typeid(Transform))) {
        const ClassInfo* current = transform_->classInfo();
        // An object has exactly one transform, so a transform class is accepted only as a
        // replacement that derives from the present one. Transform to RectTransform passes; the
        // reverse, or the same class again, is logged and refused.
        if (current == nullptr || info.type == current->type || !info.IsA(current->type)) {
            log::Error("\"" + name() + "\" has a transform already; cannot add " + info.name);
            return nullptr;
        }
        return ReplaceTransform(info.createComponent());
    }
    auto component = info.createComponent();
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Component> made) {
    // The cast holds because AddComponent sends only classes that are a Transform here.
    auto* next = static_cast<Transform*>(made.get());
    Transform* old = transform_;
    ChangeGeneration::Bump();
    next->owner_ = this;
    // Carrying the flag over means the replacement gets no second Awake for an object that is
    // already awake.
    next->awakened_ = old->awakened_;
    next->parent_ = old->parent_;
    next->children_ = std::move(old->children_);
    // A moved-from vector has unspecified content; clearing it makes sure the old transform takes
    // no child with it when it is freed.
    old->children_.clear();
    for (const auto& child : next->children_) {
        // Children point at their parent's transform directly and would otherwise keep the address
        // of the old one.
        child->transform_->parent_ = next;
        child->transform_->MarkWorldDirty();
    }
    next->set_localRotation(old->localRotation());
    next->set_localScale(old->localScale());
    // With the parent known, a rect transform anchors the old position.
    next->set_localPosition(old->localPosition());
    transform_ = next;
    // The old transform goes here; handles to it read null from now on.
    components_.front() = std::move(made);
    // A rect transform takes its rectangle from the parent's and gives the children theirs.
    next->OnParentChanged();
    for (const auto& child : next->children_) {
        child->transform_->OnParentChanged();
    }
    return next;
}

void GameObject::RemoveComponent(Component* component) {
    const auto it = std::find_if(components_.begin(), components_.end(),
                                 [component](const auto& c) { return c.get() == component; });
    if (it != components_.end()) {
        // Taken out of the list before it is erased, so the destructor runs at the end of this
        // block, with components_ already consistent and handles reading null. A component not in
        // the list is ignored.
        auto owned = std::move(*it);
        components_.erase(it);
        owned->anchor()->object = nullptr;
        ChangeGeneration::Bump();
    }
}

// Searches active objects only. A lone name matches at any depth in any root's tree, while a path
// must begin with a root's name: "/Canvas/Panel" loses its leading slash, then looks for a root
// "Canvas" and finds "Panel" from there. If that fails, later roots of the same name are still
// tried.
GameObject* GameObject::Find(std::string_view path) {
    World* world = World::CurrentOrNull();
    if (world == nullptr || path.empty()) {
        return nullptr;
    }
    if (path.front() == '/') {
        path.remove_prefix(1);
    }
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : world->AllRoots()) {
        if (slash == std::string_view::npos) {
            GameObject* found = nullptr;
            root->ForEachInTree(
                [&](GameObject& go) {
                    // The walk goes on after a match, so this test keeps the first one.
                    if (found == nullptr && go.name() == first) {
                        found = &go;
                    }
                },
                /*includeInactive=*/false);
            if (found != nullptr) {
                return found;
            }
        } else if (root->activeInHierarchy() && root->name() == first) {
            Transform* t = root->transform()->Find(path.substr(slash + 1));
            if (t != nullptr && t->gameObject()->activeInHierarchy()) {
                return t->gameObject();
            }
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
    for (GameObject* root : world->AllRoots()) {
        GameObject* found = nullptr;
        root->ForEachInTree(
            [&](GameObject& go) {
                if (found == nullptr && go.tag_ == tag) {
                    found = &go;
                }
            },
            /*includeInactive=*/false);
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (World* world = World::CurrentOrNull()) {
        for (GameObject* root : world->AllRoots()) {
            root->ForEachInTree(
                [&](GameObject& go) {
                    if (go.tag_ == tag) {
                        out.push_back(&go);
                    }
                },
                /*includeInactive=*/false);
        }
    }
    return out;
}

namespace {

// Only gathers the objects; DestroyNow sets destroying_ itself.
void MarkDestroying(GameObject& root, std::vector<GameObject*>& out) {
    root.ForEachInTree([&](GameObject& go) { out.push_back(&go); });
}

}  // namespace

void GameObject::DestroyNow() {
    if (destroying_) {
        return;
    }
    ChangeGeneration::Bump();
    std::vector<GameObject*> subtree;
    MarkDestroying(*this, subtree);
    std::size_t components = 0;
    for (GameObject* go : subtree) {
        // The whole subtree is marked before any hook runs, so a hook that destroys one of these
        // objects returns at once. The mark also makes RefreshActiveState compute inactive.
        go->destroying_ = true;
        components += go->components_.size();
    }
    // Going inactive sends OnDisable through the usual path.
    RefreshActiveState();
    // Refs, since one component's OnDestroy may remove another, which is then skipped. Components
    // that never had Awake get no OnDestroy.
    std::vector<Ref<Component>> awake;
    awake.reserve(components);
    for (GameObject* go : subtree) {
        for (const auto& c : go->components_) {
            if (c->awakened_) {
                awake.emplace_back(c.get());
            }
        }
    }
    for (const auto& ref : awake) {
        if (Component* c = ref.get()) {
            try {
                c->OnDestroy();
            } catch (const std::exception& e) {
                World::ReportCallbackError(c, "OnDestroy", e.what());
            }
        }
    }
    // Handles read empty from here on, even inside the destructors below.
    const Ref<GameObject> self(this);
    std::vector<GameObject*>& remaining = subtree;
    // The tree is walked afresh because hooks may have added, moved or removed objects since the
    // first walk.
    remaining.clear();
    if (self) {
        MarkDestroying(*this, remaining);
    }
    for (GameObject* go : remaining) {
        for (const auto& c : go->components_) {
            c->anchor()->object = nullptr;
        }
        go->anchor()->object = nullptr;
    }
    // This object is itself freed here, so no member may be used after the reset.
    if (!remaining.empty()) {
        // Dropping the owner's pointer frees the whole subtree.
        transform_->DetachFromOwner().reset();
    }
}

}  // namespace platform::scene

WL_DECLARE_SCENE_CLASS(platform::scene::GameObject, "platform.scene.GameObject") {
    c.Base<platform::scene::Object>();
}
