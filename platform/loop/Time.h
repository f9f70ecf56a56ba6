#pragma once

namespace platform::loop {

// The frame clock the player keeps; read through Player::Current().time().
struct Time {
    double time = 0;          // game time, scaled
    double unscaledTime = 0;  // real time since the player started
    double realtimeSinceStartup = 0;
    double deltaTime = 0;  // game seconds of this frame
    double unscaledDeltaTime = 0;
    double fixedDeltaTime = 0.02;
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0;
    long frameCount = 0;
};

}  // namespace platform::loop
