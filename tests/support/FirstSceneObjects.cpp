/*
 * Reads the built-in scene's JSON, takes out the roots named ProjectRoot and loads what remains.
 */
#include "support/FirstSceneObjects.h"

#include <stdexcept>

#include "platform/assets/BuiltinResources.h"
#include "platform/scene/Template.h"

namespace wltest {

void LoadFirstSceneObjects() {
    auto scene = platform::assets::BuiltinResources::LoadJson("FirstScene");
    if (!scene) {
        throw std::runtime_error("the built-in first scene is missing");
    }
    auto& roots = (*scene)["roots"];
    for (auto it = roots.begin(); it != roots.end();) {
        // erase returns the iterator after the removed root, so only a kept root steps forward.
        it = (*it)["name"] == "ProjectRoot" ? roots.erase(it) : it + 1;
    }
    platform::scene::LoadScene(*scene);
}

}  // namespace wltest
