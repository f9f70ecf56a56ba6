#pragma once

#include "platform/loop/Player.h"

namespace platform::lua::classes {

// The game seconds of the current frame, the default step of the smoothing helpers; 0
// with no player running.
inline float FrameDelta() {
    const loop::Player* player = loop::Player::CurrentOrNull();
    return player != nullptr ? static_cast<float>(player->time().deltaTime) : 0.0f;
}

}  // namespace platform::lua::classes
