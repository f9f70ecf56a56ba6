#pragma once

namespace wltest {

// Loads the built-in first scene without its root component (so nothing boots): the
// canvas with its UI roots, the event system, the two cameras and the two audio
// sources, as the game has them.
void LoadFirstSceneObjects();

}  // namespace wltest
