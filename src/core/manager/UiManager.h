#pragma once

#include "core/manager/BaseManager.h"

class ProjectRoot;

namespace core::manager {

// Opens panels by name and keeps one controller per panel. The panel machinery plugs in
// here when it lands.
class UiManager : public BaseManager {
  public:
    static constexpr const char* kManagerName = "UiManager";

    void Initialize() override;
    void OnUpdate(float deltaTime) override;
    void OnDispose() override;
};

}  // namespace core::manager
