/*
 * Turns the held W, S, A and D keys into one movement or stop command per update. While isRunning
 * is set and an input source is there, OnUpdate stores the result of Direction(), recounts the
 * held keys and sends a move as long as a key is down. When the last key comes up it sends a
 * single stop, with isPresseUp remembering that this is done. OnFocusLost resets the same state
 * without sending anything.
 */
#include "core/manager/HandlerManager.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/InputSource.h"

namespace core::manager {

using platform::math::Vector2;

// A source given to SetInput wins; otherwise the current event system is asked on each call, and
// null means there is neither.
platform::ui::InputSource* HandlerManager::input() const {
    if (input_ != nullptr) {
        return input_;
    }
    auto* events = platform::ui::EventSystem::current();
    return events != nullptr ? &events->input() : nullptr;
}

std::optional<Vector2> HandlerManager::Direction() const {
    const platform::ui::InputSource* in = input();
    if (in == nullptr) {
        return std::nullopt;
    }
    const bool w = in->GetKey(KeyCodes[0]);
    const bool s = in->GetKey(KeyCodes[1]);
    const bool a = in->GetKey(KeyCodes[2]);
    const bool d = in->GetKey(KeyCodes[3]);
    if (w && a) {
        return Vector2{-0.5f, 0.5f};
    }
    if (w && d) {
        return Vector2{0.5f, 0.5f};
    }
    if (a && s) {
        return Vector2{-0.5f, -0.5f};
    }
    if (s && d) {
        return Vector2{0.5f, -0.5f};
    }
    // Each later key overwrites an earlier one, so W with S gives {0, -1} and A with D gives {1,
    // 0}.
    std::optional<Vector2> direction;
    if (w) {
        direction = Vector2{0, 1};
    }
    if (s) {
        direction = Vector2{0, -1};
    }
    if (a) {
        direction = Vector2{-1, 0};
    }
    if (d) {
        direction = Vector2{1, 0};
    }
    return direction;
}

void HandlerManager::OnUpdate(float deltaTime) {
    (void)deltaTime;
    const platform::ui::InputSource* in = input();
    if (!isRunning || in == nullptr) {
        return;
    }
    lastDirection = Direction();
    // Counted from the keys held, not kept by presses and releases: a release the
    // source never reported cannot leave the count off for good.
    int held = 0;
    for (const auto& key : KeyCodes) {
        if (in->GetKeyDown(key)) {
            isPresseUp = false;
        }
        if (in->GetKey(key)) {
            ++held;
        }
    }
    clickCount = held;
    if (clickCount == 0 && !isPresseUp) {
        isPresseUp = true;
        SendStopAction();
    } else if (lastDirection) {
        SendMoveAction(*lastDirection);
    }
}

void HandlerManager::OnFocusLost() {
    if (auto* in = input()) {
        in->ReleaseAllKeys();
    }
    clickCount = 0;
    // Counts as already up, so the next update with no key held sends no stop.
    isPresseUp = true;
    lastDirection.reset();
}

}  // namespace core::manager
