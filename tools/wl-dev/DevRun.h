#pragma once

#include <memory>
#include <optional>
#include <string>

#include "DevGame.h"
#include "DevLoop.h"

class ProjectRoot;

namespace wldev {

// What `wl-client --dev GAMEDIR` adds to a normal start, in the runner's order: the game
// found (Prepare), its resources published as the installed tree (Publish, once the
// client's paths are set), and, once the first scene is loaded, the development switches
// on its root, plain scripts for the Lua runtime and the reload loop (Start).
class DevRun {
  public:
    // Prints, plainly, that unsigned development content runs; none with a reason when
    // the game folder or its scripts are missing.
    static std::optional<DevRun> Prepare(const std::string& gameDir, const std::string& scripts,
                                         const std::string& cache, std::string& reason);

    const DevGame& game() const { return game_; }

    // Publishes what changed since the last run into the installed tree and marks it
    // as this application version's, so the update flow's development path starts the
    // game at once. False, with the reason printed, when the publisher refuses it.
    bool Publish();
    void Start(platform::loop::Player& player, ProjectRoot& root);

  private:
    explicit DevRun(DevGame game) : game_(std::move(game)) {}

    DevGame game_;
    std::shared_ptr<DevLoop> loop_;
};

}  // namespace wldev
