/*
 * Publishes a fixture folder with the real wl-publish program into a temp directory and points the
 * client's paths at the result. The constructor builds the tree first, then sets the player's
 * persistentDataPath, and resets AppConst last, so that the paths are rebuilt with the new folder
 * in place.
 */
#include "support/PublishedTree.h"

#include <cstdlib>
#include <stdexcept>

#include "AppConst.h"
#include "platform/io/Md5Digest.h"

namespace wltest {

namespace fs = std::filesystem;

std::string Md5Hex(const std::string& text) {
    return platform::io::Md5Digest::Of(text);
}

fs::path PublishedTree::FixtureSource(const std::string& fixture) {
    return fs::path(WL_SOURCE_DIR) / "tests" / "fixtures" / fixture;
}

int PublishedTree::Publish(const fs::path& source, const fs::path& out) {
    const char* build = std::getenv("WL_BUILD_DIR");
    const fs::path program = fs::path(build != nullptr ? build : WL_SOURCE_DIR "/build/release") /
                             "tools" / "wl-publish";
    if (!fs::exists(program)) {
        throw std::runtime_error("wl-publish is not built at " + program.string());
    }
    const std::string command = "'" + program.string() + "' '" + source.string() + "' '" +
                                out.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // Gives 128 when the shell did not exit normally or could not be created, so a caller can
    // treat any non-zero value as failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

PublishedTree::PublishedTree(const std::string& fixture) : root_(dir_.path() / "wanderlore") {
    if (Publish(FixtureSource(fixture), root_) != 0) {
        throw std::runtime_error("wl-publish failed on the fixture " + fixture);
    }
    player_.application().persistentDataPath = dir_.str();
    AppConst::ResetPaths();
}

PublishedTree::~PublishedTree() {
    // Runs before the members are destroyed, while the player and the temp folder still exist.
    AppConst::ResetPaths();
}

fs::path PublishedTree::BundleFile(const std::string& stem) const {
    return root_ / (Md5Hex(stem) + ".bundle");
}

}  // namespace wltest
