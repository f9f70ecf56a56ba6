// wl-publish enciphers scripts and server URLs exactly as the client deciphers them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/util/EncodeUtil.h"
#include "support/PublishedTree.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using core::util::EncodeUtil;

// WL_BUILD_DIR selects the build whose program is tested; without it the release build inside the
// source tree is used.
std::string Publisher() {
    const char* build = std::getenv("WL_BUILD_DIR");
    return std::string(build != nullptr ? build : WL_SOURCE_DIR "/build/release") +
           "/tools/wl-publish";
}

// The program's exit code and standard output.
std::pair<int, std::string> RunPublisher(const std::string& args) {
    // Arguments go through the shell as they are, so callers quote their own paths. Error output
    // is dropped, leaving only standard output to be compared.
    FILE* pipe = popen((Publisher() + " " + args + " 2>/dev/null").c_str(), "r");
    std::string out;
    std::array<char, 512> buf{};
    // Reads to the end before pclose, which waits for the program and supplies its status. Longer
    // lines arrive in pieces of up to 511 characters and are joined again.
    while (pipe != nullptr && fgets(buf.data(), buf.size(), pipe) != nullptr) {
        out += buf.data();
    }
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    // Gives -1 when the pipe could not be opened or the program did not exit normally, so neither
    // can pass for success.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Deciphering with the client's own key and comparing the whole text proves that the content
// survives, quotation marks and final newline included, and that subfolders are kept.
TEST(PublishScriptsTest, ScriptsLandUnderLuaEncipheredAndListedInTheVersionFile) {
    const wltest::TempDir dir;
    const fs::path scripts = dir.path() / "scripts";
    fs::create_directories(scripts / "Common");
    std::ofstream(scripts / "Common" / "define.lua") << "Game = { name = \"demo\" }\n";
    std::ofstream(scripts / "main.lua") << "print('hi')";
    std::ofstream(scripts / "notes.txt") << "not a script";
    const fs::path out = dir.path() / "out";

    const auto [code, output] =
        RunPublisher("'" + wltest::PublishedTree::FixtureSource("bundles").string() + "' '" +
                     out.string() + "' --scripts '" + scripts.string() + "' --version 1.0.3");
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(
        EncodeUtil::Decrypt(ReadFile(out / "lua/Common/define.lua"), EncodeUtil::DefaultLuaKey),
        "Game = { name = \"demo\" }\n");
    EXPECT_EQ(EncodeUtil::Decrypt(ReadFile(out / "lua/main.lua"), EncodeUtil::DefaultLuaKey),
              "print('hi')");
    // Files without the .lua extension are left out of the release without failing it.
    EXPECT_FALSE(fs::exists(out / "lua/notes.txt"));

    // Base64 of the JSON version file: the scripts are listed like any other file.
    const std::string versionFile = ReadFile(out / "7d5dd47dfca6e0b46d6531ae128a06c9.txt");
    // Decoded with the system's base64 tool, so the check does not depend on the project's own
    // decoder.
    FILE* b64 = popen(("printf %s '" + versionFile + "' | base64 -d").c_str(), "r");
    std::string json;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), b64) != nullptr) {
        json += buf.data();
    }
    pclose(b64);
    EXPECT_NE(json.find("\"lua/Common/define.lua\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"lua/main.lua\""), std::string::npos) << json;
}

// The layout wl-client --dev runs, GAMEDIR/lua and GAMEDIR/game.json, released as it is.
TEST(PublishScriptsTest, AGameFolderHoldingItsScriptsIsReleasedAsItIs) {
    const wltest::TempDir dir;
    const fs::path game = dir.path() / "game";
    // A copy is used because the test adds scripts and game.json to the folder, which would
    // otherwise change the shared fixture.
    fs::copy(wltest::PublishedTree::FixtureSource("bundles"), game, fs::copy_options::recursive);
    fs::create_directories(game / "lua");
    std::ofstream(game / "lua" / "main.lua") << "print('hi')";
    std::ofstream(game / "game.json") << R"({"scripts": "lua"})";
    const fs::path out = dir.path() / "out";
    const auto [code, output] =
        RunPublisher("'" + game.string() + "' '" + out.string() + "' --scripts '" +
                     (game / "lua").string() + "' --version 1.0.3");
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(EncodeUtil::Decrypt(ReadFile(out / "lua/main.lua"), EncodeUtil::DefaultLuaKey),
              "print('hi')");
    // The script folder sits inside the source folder here, so it must not also be packed as a
    // bundle of its own, and game.json must not be reported as published content.
    EXPECT_EQ(output.find("lua.bundle"), std::string::npos) << output;
    EXPECT_EQ(output.find("game.json"), std::string::npos) << output;
}

TEST(PublishScriptsTest, AnEncipheredUrlIsWhatTheClientDeciphers) {
    const auto [code, output] = RunPublisher("--encipher-url http://127.0.0.1:8080/res/");
    ASSERT_EQ(code, 0);
    // Cuts the output at its first newline, because Decrypt is to receive the hexadecimal digits
    // alone.
    const std::string hex = output.substr(0, output.find('\n'));
    EXPECT_EQ(EncodeUtil::Decrypt(hex, EncodeUtil::DefaultUrlKey), "http://127.0.0.1:8080/res/");
}

// A script folder that yields nothing counts as an error, not as a release without scripts. The
// bundles are valid, so the empty folder is the only cause of failure.
TEST(PublishScriptsTest, AScriptFolderWithoutScriptsFailsTheReleaseWithoutAVersionFile) {
    const wltest::TempDir dir;
    fs::create_directories(dir.path() / "empty");
    const fs::path out = dir.path() / "out";
    const auto [code, output] = RunPublisher(
        "'" + wltest::PublishedTree::FixtureSource("bundles").string() + "' '" + out.string() +
        "' --scripts '" + (dir.path() / "empty").string() + "' --version 1.0.3");
    EXPECT_NE(code, 0);
    EXPECT_FALSE(fs::exists(out / "7d5dd47dfca6e0b46d6531ae128a06c9.txt"))
        << "no version file for a failed release";
}

}  // namespace
