/*
 * Owns the scenes and drives the life of the objects in them: first-frame starts, per-frame
 * passes, application broadcasts and deferred destruction. Callbacks may create, disable or
 * destroy objects at any moment, so work is queued as weak handles and each handle is resolved
 * again just before use. Starts and destroys are drained in rounds by swapping the queue with a
 * batch, while passes and broadcasts run over a snapshot in passBatch_. That snapshot is shared,
 * so one pass or broadcast has to finish before the next begins.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ChangeGeneration.h"
#include "platform/scene/ExecutionOrder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::scene {
namespace {
World* current = nullptr;
}

World::World() : persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")) {
    // The front scene is the active one; ResetActiveScene replaces it in place and relies on there
    // being one.
    scenes_.push_back(std::make_unique<Scene>(*this, "Main"));
    if (current == nullptr) {
        current = this;
    }
}

World::~World() {
    // Objects may still look the world up while they go.
    World* const previous = current;
    current = this;
    scenes_.clear();
    persistent_.reset();
    // Destroying a world that was not current gives the place back to the one that was; destroying
    // the current one leaves none.
    current = previous == this ? nullptr : previous;
    ChangeGeneration::Bump();
}

World& World::Current() {
    if (current == nullptr) {
        throw std::logic_error("no world: create a Player or a World first");
    }
    return *current;
}

World* World::CurrentOrNull() {
    return current;
}

void World::MakeCurrent() {
    if (current != this) {
        ChangeGeneration::Bump();  // another world is drawn
    }
    current = this;
}

Scene& World::ResetActiveScene(std::string name) {
    // The roots go while the old scene is still in place. The new scene is built before the
    // assignment frees the old one, after which earlier references to that scene are invalid.
    for (GameObject* root : scenes_.front()->GetRootGameObjects()) {
        Object::DestroyImmediate(root);
    }
    scenes_.front() = std::make_unique<Scene>(*this, std::move(name));
    return *scenes_.front();
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    // Only roots can change scene, so passing a child moves its whole tree.
    Transform* root = object->transform()->root();
    GameObject* top = root->gameObject();
    Scene* from = top->scene_;
    if (from == nullptr || from == persistent_.get()) {
        return;
    }
    persistent_->AdoptRoot(from->ReleaseRoot(top));
}

std::vector<GameObject*> World::AllRoots() const {
    std::vector<GameObject*> roots;
    AllRoots(roots);
    return roots;
}

void World::AllRoots(std::vector<GameObject*>& out) const {
    out.clear();
    for (const auto& scene : scenes_) {
        for (int i = 0; i < scene->rootCount(); ++i) {
            out.push_back(scene->GetRoot(i));
        }
    }
    for (int i = 0; i < persistent_->rootCount(); ++i) {
        out.push_back(persistent_->GetRoot(i));
    }
}

void World::QueueDestroy(Object* object) {
    destroyQueue_.emplace_back(object);
}

void World::ProcessDestroys() {
    while (!destroyQueue_.empty()) {
        // Destroys queued by DestroyNow land in the emptied queue and not in the batch being
        // walked. If destroying A queues B, A goes in round one and B in round two of the same
        // call; the loop ends once a round queues nothing.
        destroyBatch_.swap(destroyQueue_);
        for (const auto& ref : destroyBatch_) {
            if (Object* object = ref.get()) {
                object->DestroyNow();
            }
        }
        // Has to be empty before the next swap, or the old handles would return to the queue and
        // the loop would not end.
        destroyBatch_.clear();
        // Nothing frees a root without an owner: those whose destroy ran go here. One
        // taken out by a destroy of this round waits for the next.
        std::vector<std::unique_ptr<GameObject>> done;
        for (std::size_t i = 0; i < detachedPending_.size();) {
            // A handle that still resolves means the destroy has not run yet, so the object stays
            // owned here.
            if (Ref<GameObject>(detachedPending_[i].get())) {
                ++i;
                continue;
            }
            done.push_back(std::move(detachedPending_[i]));
            // The next element slides into slot i, so i is not advanced.
            detachedPending_.erase(detachedPending_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        done.clear();
    }
}

void World::DestroyDetached(std::unique_ptr<GameObject> detached) {
    if (!detached) {
        return;
    }
    GameObject* raw = detached.get();
    // Out of every scene it is no longer active; OnDisable comes now, OnDestroy later.
    raw->RefreshActiveState();
    World* world = CurrentOrNull();
    if (world == nullptr) {
        Object::DestroyImmediate(raw);
        return;
    }
    // The list takes ownership first, keeping the object allocated until ProcessDestroys has run
    // its destroy.
    world->detachedPending_.push_back(std::move(detached));
    Object::Destroy(raw);
}

void World::QueueStart(Behaviour* behaviour) {
    // A behaviour destroyed before its first frame leaves an empty handle behind. When
    // many objects come and go between two frames, drop those instead of growing: the
    // queue stays as long as the behaviours still waiting, and a handle kept here no
    // longer keeps its object's anchor allocated.
    if (startQueue_.size() == startQueue_.capacity()) {
        // Runs only when the next append would reallocate. With 8 slots full and 6 handles empty,
        // 2 remain and the new one becomes the third, without growth.
        std::erase_if(startQueue_, [](const Ref<Behaviour>& ref) { return ref.get() == nullptr; });
    }
    startQueue_.emplace_back(behaviour);
}

void World::RunPendingStarts() {
    while (!startQueue_.empty()) {
        startBatch_.swap(startQueue_);
        for (const auto& ref : startBatch_) {
            Behaviour* b = ref.get();
            if (b == nullptr) {
                continue;
            }
            // Cleared before the activity test, so a behaviour skipped as inactive is not left
            // marked as queued.
            b->startQueued_ = false;
            if (b->started_ || !b->isActiveAndEnabled()) {
                continue;
            }
            // Set before the call, so a Start that throws is not retried and the behaviour still
            // takes part in later passes.
            b->started_ = true;
            try {
                b->Start();
            } catch (const std::exception& e) {
                ReportCallbackError(b, "Start", e.what());
            }
        }
        startBatch_.clear();
    }
}

// Fills passBatch_ in tree order, the persistent scene last. Objects created by the callbacks that
// follow are not in the snapshot and wait for the next pass.
void World::CollectBehaviours(bool requireStarted) {
    passBatch_.clear();
    auto visit = [&](GameObject& go) {
        for (const auto& c : go.components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                if (b->isActiveAndEnabled() && (!requireStarted || b->started_)) {
                    passBatch_.emplace_back(b);
                }
            }
        }
    };
    for (const auto& scene : scenes_) {
        for (const auto& root : scene->roots_) {
            root->ForEachInTree(visit, /*includeInactive=*/false);
        }
    }
    for (const auto& root : persistent_->roots_) {
        root->ForEachInTree(visit, /*includeInactive=*/false);
    }
}

void World::SortByExecutionOrder() {
    passOrders_.clear();
    for (const auto& ref : passBatch_) {
        // Dereferenced without a test because no callback runs between collecting and sorting.
        passOrders_.push_back(ExecutionOrder::Of(*ref.get()));
    }
    if (std::is_sorted(passOrders_.begin(), passOrders_.end())) {
        return;
    }
    sortBatch_.clear();
    for (std::size_t i = 0; i < passBatch_.size(); ++i) {
        // Orders 0, -5, 0 for A, B, C come out as B, A, C.
        sortBatch_.emplace_back(passOrders_[i], std::move(passBatch_[i]));
    }
    // Stable: equal orders stay in tree order.
    std::stable_sort(sortBatch_.begin(), sortBatch_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < passBatch_.size(); ++i) {
        passBatch_[i] = std::move(sortBatch_[i].second);
    }
    sortBatch_.clear();
}

// Checks each behaviour again right before its call, since an earlier callback in the same pass
// may have destroyed or disabled it. A std::exception is logged and the rest still run. The batch
// is emptied at the end.
template <class F>
void World::ForEachCollected(const char* hook, F&& call) {
    for (std::size_t i = 0; i < passBatch_.size(); ++i) {
        Behaviour* b = passBatch_[i].get();
        if (b == nullptr || !b->isActiveAndEnabled()) {
            continue;
        }
        try {
            call(*b);
        } catch (const std::exception& e) {
            ReportCallbackError(b, hook, e.what());
        }
    }
    passBatch_.clear();
}

void World::RunPass(Pass pass) {
    CollectBehaviours(/*requireStarted=*/true);
    SortByExecutionOrder();
    switch (pass) {
        case Pass::FixedUpdate:
            ForEachCollected("FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
            break;
        case Pass::Update:
            ForEachCollected("Update", [](Behaviour& b) { b.Update(); });
            break;
        case Pass::LateUpdate:
            ForEachCollected("LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
            break;
    }
}

void World::BroadcastFocus(bool hasFocus) {
    // Broadcasts also reach behaviours whose Start has not run, and keep tree order because they
    // skip the sort.
    CollectBehaviours(/*requireStarted=*/false);
    ForEachCollected("OnApplicationFocus",
                     [hasFocus](Behaviour& b) { b.OnApplicationFocus(hasFocus); });
}

void World::BroadcastPause(bool paused) {
    CollectBehaviours(/*requireStarted=*/false);
    ForEachCollected("OnApplicationPause",
                     [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void World::BroadcastQuit() {
    CollectBehaviours(/*requireStarted=*/false);
    ForEachCollected("OnApplicationQuit", [](Behaviour& b) { b.OnApplicationQuit(); });
}

// Logs, for example, "bad index", then "at core.ui.UIList.Update on" and the object's quoted name.
// Without class info the type reads "object", and a null where gives "?" as the name.
void World::ReportCallbackError(const Object* where, const char* hook, const char* what) {
    std::string type = "object";
    if (const auto* c = dynamic_cast<const Component*>(where)) {
        if (const ClassInfo* info = c->classInfo()) {
            type = info->name;
        }
    }
    log::Error(std::string(what) + "\n  at " + type + "." + hook + " on \"" +
               (where != nullptr ? where->name() : std::string("?")) + "\"");
}

}  // namespace platform::scene
