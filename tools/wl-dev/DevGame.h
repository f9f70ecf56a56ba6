#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wldev {

// A game source folder run by `wl-client --dev`: the resources in the layout wl-publish
// reads, and its Lua scripts. The scripts are GAMEDIR/lua when present; else --scripts
// DIR; else the folder named by "scripts" in GAMEDIR/game.json (relative to GAMEDIR).
struct DevGame {
    std::filesystem::path source;   // GAMEDIR, absolute
    std::filesystem::path scripts;  // the scripts folder, absolute
    std::filesystem::path cache;    // where the published tree and the data folder go

    std::filesystem::path data() const { return cache / "data"; }
    std::filesystem::path package() const { return cache / "package"; }
};

// True when path lies inside folder (both absolute and normal).
bool IsBelow(const std::filesystem::path& path, const std::filesystem::path& folder);
// The names directly in the game folder that are not resources: game.json and the
// scripts' folder when it is inside.
std::vector<std::string> SkippedNames(const DevGame& game);

// The game of the command line, or none with a reason for the person who typed it: no
// such folder, no scripts folder, a scripts folder without a single .lua file, or a
// cache inside the game folder.
// cacheDir empty: a folder per game below $XDG_CACHE_HOME (else ~/.cache)/wanderlore-dev.
std::optional<DevGame> FindDevGame(const std::string& gameDir, const std::string& scriptsDir,
                                   const std::string& cacheDir, std::string& reason);

}  // namespace wldev
