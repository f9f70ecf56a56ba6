#pragma once

#include <vector>

#include "platform/scene/Object.h"

namespace platform::scene {

class GameObject;
class Transform;
struct ClassInfo;

// Something attached to a game object. Every component class is declared in the type
// registry, which is how templates, copies and scripts find its fields.
class Component : public Object {
  public:
    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    // A component shares its game object's name.
    const std::string& name() const override;
    void set_name(std::string name) override;

    template <class T>
    T* GetComponent() const;

    bool awakened() const { return awakened_; }
    // The registry entry of this object's dynamic type; null for unregistered types.
    const ClassInfo* classInfo() const;

  protected:
    // Called once, when the component first finds itself in an active hierarchy.
    virtual void Awake() {}
    // Called once before the memory goes, when Awake ran before.
    virtual void OnDestroy() {}
    // Behaviours send OnEnable/OnDisable from here when their effective state changed.
    virtual void RefreshEnabledState() {}
    // The object's rect transform changed size (its own values, or its parent's rect
    // through the anchors); sent to every component of the object.
    virtual void OnRectTransformDimensionsChange() {}
    // The object's transform moved to another parent.
    virtual void OnTransformParentChanged() {}

    void DestroyNow() override;

  private:
    friend class GameObject;
    friend class World;
    friend class Transform;
    friend class RectTransform;
    GameObject* owner_ = nullptr;
    bool awakened_ = false;
};

}  // namespace platform::scene
