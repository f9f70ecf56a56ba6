#include "game/util/ResPathType.h"

#include "platform/lua/ClassBuilder.h"

namespace game::util {
// The enumeration's class table for scripts: game.util.ResPathType.Atlas and so on.
struct ResPathTypeNames {};
}  // namespace game::util

WL_DECLARE_CLASS(game::util::ResPathTypeNames, "game.util.ResPathType") {
    c.Enum("", {{"UiPanel", 0},
                {"Prefab", 1},
                {"Atlas", 2},
                {"BigSprite", 3},
                {"Eff", 4},
                {"Scene", 5},
                {"Audio", 6},
                {"Mat", 7},
                {"Shader", 8},
                {"Txt", 9}});
}
