/*
 * Decides when a behaviour counts as active and enabled, and calls OnEnable or OnDisable when that
 * changes. RefreshEnabledState compares the wanted state with enableSent_, the last one sent, so
 * calling it again without a change does nothing. Start is queued with the world, not called here.
 */
#include "platform/scene/Behaviour.h"

#include "platform/scene/ChangeGeneration.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneClassBuilder.h"
#include "platform/scene/World.h"

namespace platform::scene {

void Behaviour::set_enabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    ChangeGeneration::Bump();
    RefreshEnabledState();
}

void Behaviour::RefreshEnabledState() {
    const GameObject* go = gameObject();
    const bool want = enabled_ && awakened() && go != nullptr && go->activeInHierarchy();
    if (want == enableSent_) {
        return;
    }
    // Set before the hook runs, so a refresh made from inside the hook compares with the new state
    // and does not send it twice.
    enableSent_ = want;
    ChangeGeneration::Bump();
    // The hook may destroy this behaviour; the reference shows that afterwards, before any member
    // is touched again.
    const Ref<Behaviour> self(this);
    try {
        if (want) {
            OnEnable();
        } else {
            OnDisable();
        }
    } catch (const std::exception& e) {
        // A throwing hook is reported, and the new state stands.
        World::ReportCallbackError(this, want ? "OnEnable" : "OnDisable", e.what());
    }
    if (!self) {
        return;
    }
    // The queued flag stops a disable and enable before Start from queuing it twice. With no
    // current world the flag stays false, so a later enable tries again.
    if (want && !started_ && !startQueued_) {
        if (World* world = World::CurrentOrNull()) {
            startQueued_ = true;
            world->QueueStart(this);
        }
    }
    if (!want && (go == nullptr || !go->activeInHierarchy())) {
        // The engine stops routines when the object goes inactive, not when the
        // component is merely disabled.
        StopAllRoutines();
    }
}

}  // namespace platform::scene

WL_DECLARE_SCENE_CLASS(platform::scene::Behaviour, "platform.scene.Behaviour") {
    c.Base<platform::scene::Component>();
}
