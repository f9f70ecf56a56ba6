/*
 * Passes a component's name and transform through to the game object that owns it, and takes the
 * component off that object when it is destroyed. DestroyNow calls hooks that subclasses override,
 * so it holds a Ref to itself and tests it again before each step that still needs the component.
 */
#include "platform/scene/Component.h"

#include <typeindex>

#include "platform/log/Log.h"
#include "platform/scene/ChangeGeneration.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneClassBuilder.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

namespace platform::scene {

Transform* Component::transform() const {
    return owner_ != nullptr ? owner_->transform() : nullptr;
}

const std::string& Component::name() const {
    return owner_ != nullptr ? owner_->name() : Object::name();
}

void Component::set_name(std::string name) {
    if (owner_ != nullptr) {
        owner_->set_name(std::move(name));
    }
}

const ClassInfo* Component::classInfo() const {
    // typeid of *this yields the dynamic type, so a subclass finds its own entry and not
    // Component's.
    return TypeRegistry::Instance().Find(std::type_index(typeid(*this)));
}

void Component::DestroyNow() {
    if (owner_ == nullptr) {
        return;
    }
    if (owner_->transform() == this) {
        log::Error("Destroying the transform component is not allowed; destroy its game object");
        return;
    }
    const Ref<Component> self(this);
    // Disabling first, as the engine does, so OnDisable precedes OnDestroy.
    const bool wasAwake = awakened_;
    // wasAwake keeps the old value, because OnDestroy is owed only to a component that had its
    // Awake.
    awakened_ = false;
    RefreshEnabledState();
    if (self && wasAwake) {
        try {
            OnDestroy();
        } catch (const std::exception& e) {
            World::ReportCallbackError(this, "OnDestroy", e.what());
        }
    }
    if (self) {
        owner_->RemoveComponent(this);
    }
    ChangeGeneration::Bump();
}

}  // namespace platform::scene

WL_DECLARE_SCENE_CLASS(platform::scene::Component, "platform.scene.Component") {
    c.Base<platform::scene::Object>();
}
