#pragma once

#include "core/manager/BaseManager.h"

class ProjectRoot;

namespace core::manager {

// Persistent roots and named pools of reusable objects. Its pools land with the object
// pools; for now it keeps the root component that routines run on.
class ObjectManager : public BaseManager {
  public:
    static constexpr const char* kManagerName = "ObjectManager";

    void Initialize() override;
    void OnUpdate(float deltaTime) override;
    void OnDispose() override;

    // The root component; routines started through the utilities run on it.
    ProjectRoot* project = nullptr;
};

}  // namespace core::manager
