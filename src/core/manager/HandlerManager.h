#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/manager/BaseManager.h"
#include "platform/math/Vector.h"

namespace platform::ui {
class InputSource;
}

namespace core::manager {

// Watches the four movement keys and works out the direction of a movement command.
class HandlerManager : public BaseManager {
  public:
    static constexpr const char* kManagerName = "HandlerManager";

    bool isRunning = false;
    int clickCount = 0;       // watched keys held down
    bool isPresseUp = false;  // all watched keys are up again
    // The key names the input source reports (as SDL names them), in the order W, S, A, D.
    const std::array<std::string, 4> KeyCodes{"W", "S", "A", "D"};

    void Initialize() override { isOnUpdate = true; }
    void OnUpdate(float deltaTime) override;
    // Nothing to let go of.
    void OnDispose() override {}

    // The keys held now as a direction: diagonals first (W+A, W+D, A+S, S+D; length
    // 0.707), else the last single key of W, S, A, D. None without a watched key.
    std::optional<platform::math::Vector2> Direction() const;
    // Focus lost: held keys stop counting and no release will come for them.
    void OnFocusLost();
    // The registry's focus news: a loss resets the held keys.
    void OnApplicationFocus(bool hasFocus) override {
        if (!hasFocus) {
            OnFocusLost();
        }
    }
    // The movement and stop commands carry nothing yet.
    void SendMoveAction(platform::math::Vector2 direction) { (void)direction; }
    void SendStopAction() {}

    // The input read; the current event system's when none is set.
    void SetInput(platform::ui::InputSource* input) { input_ = input; }
    std::optional<platform::math::Vector2> lastDirection;

  private:
    platform::ui::InputSource* input() const;
    platform::ui::InputSource* input_ = nullptr;
};

}  // namespace core::manager
