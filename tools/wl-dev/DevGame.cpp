/*
 * Turns the folders named on the command line into the absolute paths of a DevGame, or into a
 * reason why that cannot be done. FindDevGame checks the game folder, picks the scripts folder,
 * then settles the cache, and stops at the first failure. IsBelow compares path text alone, so the
 * source and scripts paths are resolved before they reach it.
 */
#include "DevGame.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Publisher.h"

namespace wldev {
namespace {

namespace fs = std::filesystem;

// One .lua file at any depth is enough. A folder that cannot be opened sets ec and so counts as
// having no scripts.
bool HasScript(const fs::path& folder) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".lua") {
            return true;
        }
    }
    return false;
}

// The "scripts" entry of GAMEDIR/game.json; empty when there is none.
std::string ScriptsOfGameFile(const fs::path& game, std::string& reason) {
    const fs::path file = game / "game.json";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return {};
    }
    std::ifstream in(file);
    // With exceptions off, broken JSON comes back as a discarded value. An empty result with
    // reason set means a bad file; with reason untouched it means there is no entry.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        reason = file.string() + " is not a JSON object";
        return {};
    }
    const auto it = json.find("scripts");
    if (it == json.end()) {
        return {};
    }
    if (!it->is_string()) {
        reason = file.string() + ": \"scripts\" must be a folder name";
        return {};
    }
    return it->get<std::string>();
}

// An empty variable counts as unset. The hash of the game's path keeps games apart and leads the
// same folder back to its cache on the next run.
fs::path DefaultCache(const fs::path& game) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = xdg != nullptr && *xdg != '\0'     ? fs::path(xdg)
                    : home != nullptr && *home != '\0' ? fs::path(home) / ".cache"
                                                       : fs::temp_directory_path();
    return base / "wanderlore-dev" / wlpublish::Md5Hex(game.generic_string());
}

}  // namespace

bool IsBelow(const fs::path& path, const fs::path& folder) {
    // Seen from /g, the path /g/lua gives "lua" and passes; /h gives "../h" and /g itself gives
    // ".", and both fail.
    const auto rel = path.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

std::vector<std::string> SkippedNames(const DevGame& game) {
    std::vector<std::string> skip{"game.json"};
    if (IsBelow(game.scripts, game.source)) {
        // Only the first path part is taken: scripts in /g/code/lua make the whole of /g/code
        // skipped.
        skip.push_back(game.scripts.lexically_relative(game.source).begin()->string());
    }
    return skip;
}

std::optional<DevGame> FindDevGame(const std::string& gameDir, const std::string& scriptsDir,
                                   const std::string& cacheDir, std::string& reason) {
    std::error_code ec;
    if (gameDir.empty() || !fs::is_directory(gameDir, ec)) {
        reason = "no such game folder: " + gameDir;
        return std::nullopt;
    }
    DevGame game;
    game.source = fs::weakly_canonical(fs::absolute(gameDir), ec);
    fs::path scripts;
    if (fs::is_directory(game.source / "lua", ec)) {
        scripts = game.source / "lua";
    } else if (!scriptsDir.empty()) {
        scripts = scriptsDir;
    } else if (const std::string named = ScriptsOfGameFile(game.source, reason); !named.empty()) {
        scripts = game.source / named;
    } else if (!reason.empty()) {
        return std::nullopt;
    } else {
        reason = "no scripts: " + game.source.string() +
                 " has no lua folder; name one with --scripts DIR or in game.json";
        return std::nullopt;
    }
    if (!fs::is_directory(scripts, ec)) {
        reason = "no such scripts folder: " + scripts.string();
        return std::nullopt;
    }
    game.scripts = fs::weakly_canonical(fs::absolute(scripts), ec);
    if (!HasScript(game.scripts)) {
        reason = "no scripts: " + game.scripts.string() + " holds no .lua file";
        return std::nullopt;
    }
    game.cache = cacheDir.empty() ? DefaultCache(game.source)
                                  : fs::weakly_canonical(fs::absolute(cacheDir), ec);
    // What is published there would be taken for the game's own files.
    if (game.cache == game.source || IsBelow(game.cache, game.source)) {
        reason = "the cache " + game.cache.string() + " must lie outside the game folder";
        return std::nullopt;
    }
    return game;
}

}  // namespace wldev
