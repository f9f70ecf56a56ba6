#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wldev {

// What a game folder's files did since the last publish, by content digest; paths are
// relative to the game folder, with forward slashes, sorted.
struct SourceChanges {
    std::vector<std::string> added;
    std::vector<std::string> changed;
    std::vector<std::string> removed;
    bool any() const { return !added.empty() || !changed.empty() || !removed.empty(); }
};

struct PublishResult {
    SourceChanges changes;
    // Files of the installed tree written (their bytes differ) or removed by this run.
    std::vector<std::string> written;
    std::vector<std::string> removed;
};

// Publishes the game folder into tree (the installed resource tree) with wl-publish's
// publisher, doing only what changed since the last run: the digests of the source
// files and the list of published files are kept in tree/.dev-publish.json. Nothing
// changed: nothing is built. Otherwise only the bundles of the folders with changed or
// added files, the name index and the manifest are built, beside the tree, and those
// whose bytes differ replace their old copies (renamed in, so a reader never sees half
// a bundle); the files of removed bundles go. No record, or a file of it missing: the
// whole tree is built. Left out: the names in skip directly in the game folder (the
// scripts' folder, game.json), dot folders there and dot files. A source the publisher
// refuses throws std::runtime_error and leaves the tree and the record as they were, so
// the next run tries again.
PublishResult PublishChanged(const std::filesystem::path& source, const std::filesystem::path& tree,
                             const std::vector<std::string>& skip, const std::string& appName);

}  // namespace wldev
