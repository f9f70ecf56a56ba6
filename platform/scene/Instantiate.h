#pragma once

#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/scene/GameObject.h"

namespace platform::scene {

// Deep-copies a tree, detached: every component is copied through its declared fields,
// and references to objects inside the original tree are pointed at their copies
// (references to anything outside stay as they are).
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);

// Copies a tree (a template or a live object) and puts the copy under parent, or as a
// root of the active scene; the copy keeps the original's local placement.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, math::Vector3 position,
                        math::Quaternion rotation, Transform* parent = nullptr);

// The same for a game object or a component: a component's whole game object is copied
// and the copy of the component comes back. Null, logged, for any other object.
Object* InstantiateObject(const Object& original, Transform* parent = nullptr);
Object* InstantiateObject(const Object& original, math::Vector3 position, math::Quaternion rotation,
                          Transform* parent = nullptr);

}  // namespace platform::scene
