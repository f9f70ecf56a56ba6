#pragma once

#include <filesystem>
#include <string>

#include "platform/loop/Player.h"
#include "support/TempDir.h"

namespace wltest {

// A resource tree that wl-publish really built from a source folder under
// tests/fixtures/, installed where the client looks for it: a Player whose writable data
// folder is the temp dir, and AppConst's paths rebuilt from it (and reset again at the end).
class PublishedTree {
  public:
    explicit PublishedTree(const std::string& fixture = "bundles");
    ~PublishedTree();
    PublishedTree(const PublishedTree&) = delete;
    PublishedTree& operator=(const PublishedTree&) = delete;

    // The installed resource root (AppConst::appABDir()).
    const std::filesystem::path& root() const { return root_; }
    // The file of a bundle stem in the installed tree.
    std::filesystem::path BundleFile(const std::string& stem) const;
    platform::loop::Player& player() { return player_; }

    // Runs the wl-publish program; its exit code.
    static int Publish(const std::filesystem::path& source, const std::filesystem::path& out);
    static std::filesystem::path FixtureSource(const std::string& fixture);

  private:
    TempDir dir_;
    std::filesystem::path root_;
    platform::loop::Player player_;
};

// MD5 of a text as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& text);

}  // namespace wltest
