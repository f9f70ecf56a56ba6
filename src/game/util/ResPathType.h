#pragma once

#include <cstdint>

namespace game::util {

// The resource kinds; each has its folder in the installed tree and its file suffix.
enum class ResPathType : std::int32_t {
    UiPanel = 0,
    Prefab = 1,
    Atlas = 2,
    BigSprite = 3,
    Eff = 4,
    Scene = 5,
    Audio = 6,
    Mat = 7,
    Shader = 8,
    Txt = 9,
};

}  // namespace game::util
