/*
 * Takes a development run from command line arguments to a running reload loop. Prepare resolves
 * the folders, Publish fills the installed tree from them, and Start switches the loaded scene to
 * development mode. Publish and the loop use the same tree path, so the loop's first republish
 * compares against the record that Publish left there.
 */
#include "DevRun.h"

#include <cstdio>

#include "AppConst.h"
#include "IncrementalPublish.h"
#include "LuaRuntime/PlainScripts.h"
#include "ProjectRoot.h"
#include "VersFile.h"
#include "platform/scene/GameObject.h"

namespace wldev {

std::optional<DevRun> DevRun::Prepare(const std::string& gameDir, const std::string& scripts,
                                      const std::string& cache, std::string& reason) {
    auto game = FindDevGame(gameDir, scripts, cache, reason);
    // FindDevGame has already filled reason, which goes to the caller unchanged.
    if (!game) {
        return std::nullopt;
    }
    std::printf(
        "wl-client: --dev: running UNSIGNED DEVELOPMENT content from %s (scripts %s, plain); "
        "no release, no server, no signature checks\n",
        game->source.string().c_str(), game->scripts.string().c_str());
    std::printf("wl-client: --dev: cache %s\n", game->cache.string().c_str());
    return DevRun(std::move(*game));
}

bool DevRun::Publish() {
    std::error_code ec;
    std::filesystem::create_directories(game_.data(), ec);
    std::filesystem::create_directories(game_.package(), ec);
    const std::filesystem::path tree = AppConst::appABDir();
    try {
        const auto result =
            PublishChanged(game_.source, tree, SkippedNames(game_), AppConst::AppName);
        if (result.written.empty() && result.removed.empty()) {
            std::printf("wl-client: --dev: resources unchanged since the last run\n");
        } else {
            std::printf("wl-client: --dev: resources published (%zu files written, %zu removed)\n",
                        result.written.size(), result.removed.size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wl-client: --dev: cannot publish %s: %s\n",
                     game_.source.string().c_str(), e.what());
        return false;
    }
    // Reached only after a successful publish, so a failed one does not mark the tree as
    // installed.
    VersFile::SetInstalledVersion(AppConst::AppVersion);
    return true;
}

void DevRun::Start(platform::loop::Player& player, ProjectRoot& root) {
    root.developmentMode = true;
    // The component gets its folder only after AddComponent has returned.
    root.gameObject()->AddComponent<LuaRuntime::PlainScripts>()->folder = game_.scripts.string();
    // The loop receives its own copy of game_ and lives as long as a DevRun holds it.
    loop_ = std::make_shared<DevLoop>(player, game_, std::filesystem::path(AppConst::appABDir()));
}

}  // namespace wldev
