/*
 * Starts the built client through a shell with different command lines and judges it from outside,
 * by exit code, printed text and written files. RunClient() builds the command, collects stdout
 * and stderr together and hands both results back in a Result. Data and stubs go into temporary
 * folders, so one run does not see what another left.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "support/CurrentRelease.h"
#include "support/TempDir.h"

namespace {

struct Result {
    int exitCode;
    std::string output;
};

// Runs the real runner binary of this build, as a player would start it.
Result RunClient(const std::string& args, const std::string& environment = {}) {
    // WL_BUILD_DIR picks the build to test; the fallback is a relative path, so without the
    // variable the tests must start from the source root.
    const char* build = std::getenv("WL_BUILD_DIR");
    const std::string binary =
        std::string(build != nullptr ? build : "build/release") + "/tools/wl-client";
    // The environment text must be NAME=value pairs, as it stands before the program name in shell
    // syntax; the day URL comes after it and so wins over one given there.
    const std::string command =
        environment + " WL_NET_DAY_URL=http://127.0.0.1:9/ " + binary + " " + args + " 2>&1";
    Result result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    // fgets() stops at a line end or after 4095 characters, so a longer line comes in pieces that
    // the appending joins again.
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        result.output += buffer.data();
    }
    const int status = pclose(pipe);
    // A shell that cannot find the binary still exits normally, with 127; -1 stands for a failed
    // popen() or an end by signal.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(RunnerTest, BootsHeadlessAndReportsWhatItDid) {
    const wltest::CurrentRelease release;
    const auto r = RunClient("--data " + release.data().string() + " --frames 30 --log debug",
                             release.environment());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* line : {"GameManager.Init.end", "ProjectRoot.Initialize.end", "30 frames run",
                             "managers registered: ObjectManager, ResourceManager, UiManager"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    }
}

TEST(RunnerTest, WithoutTheLogSwitchTheDebugLogStaysQuiet) {
    const wltest::TempDir data;
    const auto r = RunClient("--data " + data.str() + " --frames 4");
    // A client that failed to start would print no debug line either, so the exit code has to be
    // checked as well.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("GameManager.Init.end"), std::string::npos) << r.output;
}

TEST(RunnerTest, WritesLuaAnnotationsOfTheFrameworkApi) {
    const wltest::TempDir stubs;
    const auto r = RunClient("--emit-lua-stubs " + stubs.str());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream util(stubs.path() / "core.gameutil.Util.lua");
    ASSERT_TRUE(util) << r.output;
    const std::string text((std::istreambuf_iterator<char>(util)), {});
    EXPECT_NE(text.find("---@class core.gameutil.Util"), std::string::npos);
    EXPECT_NE(text.find("CallMethodNoReturn"), std::string::npos);
}

TEST(RunnerTest, RejectsBadOptionsWithAReason) {
    const struct {
        const char* args;
        const char* reason;
    } cases[] = {{"--frames many", "--frames needs a count"},
                 {"--log loud", "unknown log level"},
                 {"--bogus", "unknown option"},
                 {"--size 640", "--size needs WIDTHxHEIGHT"},
                 {"--size 0x480", "--size needs WIDTHxHEIGHT"},
                 {"--screenshot-frame 0", "--screenshot-frame needs a frame from 1"},
                 {"--settings /nonexistent/settings.json", "cannot read the settings file"},
                 {"--builtin /nonexistent", "first scene is missing"}};
    for (const auto& c : cases) {
        const auto r = RunClient(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        // A nonzero code would also come from a binary that never started; the reason shows that
        // the option was the cause. For --size 0x480 the shape is right and the zero width is
        // refused.
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.args << "\n" << r.output;
    }
}

}  // namespace
