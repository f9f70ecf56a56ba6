#pragma once

#include "core/manager/BaseManager.h"

class ProjectRoot;

namespace core::manager {

// The resource facade: bundles, name indexes and the asset pools. The bundle manager
// and the pools plug in here when they land.
class ResourceManager : public BaseManager {
  public:
    static constexpr const char* kManagerName = "ResourceManager";

    void Initialize() override;
    void OnUpdate(float deltaTime) override;
    void OnDispose() override;

    // Loads every resource name index (the indexes land with the resource facade).
    void LoadAllResIdx();
};

}  // namespace core::manager
