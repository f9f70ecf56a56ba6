/*
 * Computes a screen class and scale figure from width and height, keeps the result for the process
 * and offers it to scripts. The first getter or setter call classifies the current player's
 * screen; later calls read or change that stored result until Reset drops it.
 */
#include "ScreenUtil.h"

#include <optional>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"

namespace {

std::optional<ScreenUtil::Classification>& Stored() {
    static std::optional<ScreenUtil::Classification> state;
    return state;
}

ScreenUtil::Classification& State() {
    auto& state = Stored();
    if (!state) {
        auto* player = platform::loop::Player::CurrentOrNull();
        // Without a player the default application size is used, and that result is kept as well
        // until Reset.
        const platform::loop::Application defaults;
        const platform::loop::Application& app =
            player != nullptr ? player->application() : defaults;
        state = ScreenUtil::Classify(app.screenWidth, app.screenHeight);
    }
    return *state;
}

}  // namespace

ScreenUtil::Classification ScreenUtil::Classify(int width, int height) {
    Classification c{};
    if (width <= 0 || height <= 0) {
        return {0, NORMAL, 0};
    }
    c.aspectRatio = static_cast<float>(width) / static_cast<float>(height);
    // Ratios from 1.5 to 2.0, both included, are NORMAL with scale 0. A 2400 x 1080 screen has
    // 2.2222, so it is FULLSCREEN with (2.2222 - 1.962963) * 0.25 = 0.0648; 2048 x 1536 has
    // 1.3333, so it is PAD with 0.1667 / 1.5 = 0.1111.
    if (c.aspectRatio > 2.0f) {
        c.screenType = FULLSCREEN;
        c.scaled = (c.aspectRatio - 1.962963f) * 0.25f;
    } else if (c.aspectRatio < 1.5f) {
        c.screenType = PAD;
        c.scaled = (1.5f - c.aspectRatio) / 1.5f;
    } else {
        c.screenType = NORMAL;
        c.scaled = 0;
    }
    // Cuts to four decimals without rounding: 0.06481 becomes 0.0648.
    c.scaled = static_cast<float>(static_cast<int>(c.scaled * 10000.0f)) / 10000.0f;
    return c;
}

void ScreenUtil::Reset() {
    Stored().reset();
}

float ScreenUtil::aspectRatio() {
    return State().aspectRatio;
}
int ScreenUtil::ScreenType() {
    return State().screenType;
}
// Overrides the stored type, which IsPad and IsFullScreen then follow; the ratio and scale stay as
// they were.
void ScreenUtil::set_ScreenType(int type) {
    State().screenType = type;
}
float ScreenUtil::Scaled() {
    return State().scaled;
}
void ScreenUtil::set_Scaled(float scaled) {
    State().scaled = scaled;
}

WL_DECLARE_CLASS(ScreenUtil, "ScreenUtil") {
    c.Enum("ScreenEnum", {{"PAD", ScreenUtil::PAD},
                          {"FULLSCREEN", ScreenUtil::FULLSCREEN},
                          {"NORMAL", ScreenUtil::NORMAL}})
        .StaticProperty("aspectRatio", &ScreenUtil::aspectRatio)
        .StaticProperty("ScreenType", &ScreenUtil::ScreenType, &ScreenUtil::set_ScreenType)
        .StaticProperty("Scaled", &ScreenUtil::Scaled, &ScreenUtil::set_Scaled)
        .StaticMethod("IsPad", &ScreenUtil::IsPad)
        .StaticMethod("IsFullScreen", &ScreenUtil::IsFullScreen);
}
