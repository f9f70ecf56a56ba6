#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform::scene {

class Behaviour;
class GameObject;
class Scene;

// Everything that lives in the scene graph: the loaded scenes, the scene of objects that
// survive scene loads, and the queues of pending starts and destroys. One world is
// current at a time; new objects go into it.
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();
    // Makes this world the one new objects go into (the first world made is current).
    void MakeCurrent();

    Scene& activeScene() const { return *scenes_.front(); }
    Scene& dontDestroyOnLoadScene() const { return *persistent_; }
    // Replaces the loaded scene by a new empty one; every object outside the persistent
    // scene is destroyed first.
    Scene& ResetActiveScene(std::string name);
    void DontDestroyOnLoad(GameObject* object);

    // Every root of the loaded scenes, the persistent scene last.
    std::vector<GameObject*> AllRoots() const;
    // The same into out, reusing its storage (per-frame walks).
    void AllRoots(std::vector<GameObject*>& out) const;

    void QueueDestroy(Object* object);
    // Keeps an object taken out of the tree until the queued destroys are carried out,
    // then destroys and frees it. Without a world it goes at once.
    static void DestroyDetached(std::unique_ptr<GameObject> detached);
    // Carries out the destroys queued so far, and those they queue in turn.
    void ProcessDestroys();

    void QueueStart(Behaviour* behaviour);
    // Sends Start to every behaviour enabled since the last call.
    void RunPendingStarts();

    enum class Pass { FixedUpdate, Update, LateUpdate };
    // Runs one pass over the active, enabled, started behaviours by execution order
    // (ExecutionOrder.h), ties in tree order. A hook that throws is logged and the pass
    // goes on, as the engine does.
    void RunPass(Pass pass);
    void BroadcastFocus(bool hasFocus);
    void BroadcastPause(bool paused);
    void BroadcastQuit();

    // Reports a failure escaping an engine callback (component name and message).
    static void ReportCallbackError(const Object* where, const char* hook, const char* what);

  private:
    void CollectBehaviours(bool requireStarted);
    void SortByExecutionOrder();
    template <class F>
    void ForEachCollected(const char* hook, F&& call);

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Object>> destroyBatch_;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<Behaviour>> startBatch_;
    std::vector<Ref<Behaviour>> passBatch_;
    std::vector<int> passOrders_;
    std::vector<std::pair<int, Ref<Behaviour>>> sortBatch_;
    // Last, so they go first: they belong to no scene.
    std::vector<std::unique_ptr<GameObject>> detachedPending_;
};

}  // namespace platform::scene
