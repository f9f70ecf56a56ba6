/*
 * Gives objects their ids and carries out their destruction, queued through the current World when
 * there is one and at once otherwise.
 */
#include "platform/scene/Object.h"

#include <atomic>

#include "platform/scene/SceneClassBuilder.h"
#include "platform/scene/World.h"

namespace platform::scene {
namespace {
std::atomic<InstanceId> nextInstanceId{1};
}

Object::Object() : id_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() {
    if (anchor_) {
        anchor_->object = nullptr;
    }
}

void Object::Destroy(Object* object) {
    if (object == nullptr || object->destroyPending_) {
        return;
    }
    // Set before queueing, so a second Destroy on the same object returns early instead of
    // queueing it twice.
    object->destroyPending_ = true;
    if (World* world = World::CurrentOrNull()) {
        world->QueueDestroy(object);
    } else {
        object->DestroyNow();
    }
}

void Object::DestroyImmediate(Object* object) {
    if (object != nullptr) {
        object->DestroyNow();
    }
}

void Object::DestroyNow() {}

}  // namespace platform::scene

WL_DECLARE_SCENE_CLASS(platform::scene::Object, "platform.scene.Object") {}
