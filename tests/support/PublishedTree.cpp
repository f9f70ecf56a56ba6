#include "support/PublishedTree.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <stdexcept>

#include "AppConst.h"

namespace wltest {

namespace fs = std::filesystem;

std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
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
    AppConst::ResetPaths();
}

fs::path PublishedTree::BundleFile(const std::string& stem) const {
    return root_ / (Md5Hex(stem) + ".bundle");
}

}  // namespace wltest
