/*
 * Holds the ordered list of a scene's root objects and owns each of them. AdoptRoot and
 * ReleaseRoot take a root in and hand it out again, and they change the list and the object's
 * scene_ pointer together, so a listed root points back at its scene. Both also bump
 * ChangeGeneration.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/scene/ChangeGeneration.h"
#include "platform/scene/GameObject.h"

namespace platform::scene {

Scene::~Scene() {
    // Roots are freed last first, so later objects never outlive what they were made
    // after.
    while (!roots_.empty()) {
        roots_.pop_back();
    }
}

GameObject* Scene::GetRoot(int index) const {
    if (index < 0 || index >= rootCount()) {
        return nullptr;
    }
    return roots_[static_cast<std::size_t>(index)].get();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) {
        out.push_back(r.get());
    }
    return out;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> root, int index) {
    ChangeGeneration::Bump();  // roots draw in scene order
    root->scene_ = this;
    // With 3 roots, index 3 is still in range and inserts at the end; 4 or -1 append.
    if (index < 0 || index > rootCount()) {
        roots_.push_back(std::move(root));
    } else {
        roots_.insert(roots_.begin() + index, std::move(root));
    }
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* root) {
    const auto it = std::find_if(roots_.begin(), roots_.end(),
                                 [root](const auto& r) { return r.get() == root; });
    if (it == roots_.end()) {
        // Null means the object is no root of this scene; nothing was changed or bumped.
        return nullptr;
    }
    auto owned = std::move(*it);
    roots_.erase(it);
    owned->scene_ = nullptr;
    ChangeGeneration::Bump();
    return owned;
}

int Scene::IndexOf(const GameObject* root) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        if (roots_[i].get() == root) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace platform::scene
