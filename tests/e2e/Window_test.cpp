// The runner's picture: a window under a virtual X display that takes clicks, and a
// headless screenshot of a chosen frame.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/gpu/Png.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/WatchedClient.h"

namespace {

TEST(WindowTest, ClicksKeysAndResizesInTheWindowReachTheClient) {
    if (!wltest::HaveProgram("Xvfb") || !wltest::HaveProgram("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are not installed (./wl deps installs them)";
    }
    const wltest::VirtualDisplay display(640, 480);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const wltest::TempDir dir;
    const std::string log = (dir.path() / "client.log").string();
    // Its own frame limit ends it even if this test stops watching.
    wltest::ChildProcess client(
        {wltest::ToolBinary("wl-client"), "--data", (dir.path() / "data").string(), "--window",
         "--size", "320x240", "--log", "debug", "--frames", "900"},
        log,
        {"DISPLAY=" + display.name(), "WL_NET_DAY_URL=http://127.0.0.1:9/",
         // Read only by sanitizer builds. SDL and Mesa's EGL on X11 leave allocations
         // behind as they unload, reported from frames that can no longer be named (full
         // stacks deadlock in the JIT's unwinder); the headless paths are leak-checked
         // by the other tests.
         "LSAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(wltest::WaitForText(log, "window open", client)) << wltest::ReadAll(log);
    const std::string xdo = "DISPLAY=" + display.name() + " timeout 20 xdotool ";
    const std::string window =
        wltest::FirstLine(xdo + "search --sync --onlyvisible --name wanderlore");
    ASSERT_FALSE(window.empty()) << "no window on " << display.name();
    // The window may still be moving into place when it first shows, so a click that
    // missed is tried again.
    bool clicked = false;
    for (int attempt = 0; attempt < 5 && !clicked; ++attempt) {
        ASSERT_EQ(std::system((xdo + "mousemove --window " + window + " 100 50 click 1").c_str()),
                  0);
        // 50 pixels below the window's top edge is 190 above its bottom edge.
        clicked = wltest::WaitForText(log, "window: pointer up at (100, 190)", client, 30);
    }
    EXPECT_TRUE(clicked) << wltest::ReadAll(log);
    // Keys go to the window under the pointer; typing gives text as well.
    ASSERT_EQ(std::system((xdo + "type q").c_str()), 0);
    EXPECT_TRUE(wltest::WaitForText(log, "window: text \"q\"", client)) << wltest::ReadAll(log);
    ASSERT_EQ(std::system((xdo + "windowsize " + window + " 400 300").c_str()), 0);
    EXPECT_TRUE(wltest::WaitForText(log, "window: resized to 400x300", client))
        << wltest::ReadAll(log);
    EXPECT_EQ(client.Stop(), 0) << wltest::ReadAll(log);
    const std::string out = wltest::ReadAll(log);
    EXPECT_NE(out.find("window: pointer down at (100, 190)"), std::string::npos) << out;
    EXPECT_NE(out.find("window: key down \"Q\""), std::string::npos) << out;
    EXPECT_EQ(out.find("no event system"), std::string::npos) << out;
}

TEST(WindowTest, WithoutADisplayTheClientSaysSoAndGoesOnHeadless) {
    const wltest::TempDir dir;
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
        "WL_NET_DAY_URL=http://127.0.0.1:9/ "
        // Read only by sanitizer builds: SDL loads its video drivers before it finds no
        // display, and the leak checker's exit-time scan of them crashes now and then.
        "LSAN_OPTIONS=detect_leaks=0 " +
        wltest::ToolBinary("wl-client") + " --data " + (dir.path() / "data").string() +
        " --window --frames 3 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out += buffer.data();
    }
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_NE(out.find("cannot open a window: no display"), std::string::npos) << out;
    EXPECT_NE(out.find("going on headless"), std::string::npos) << out;
    EXPECT_NE(out.find("3 frames run"), std::string::npos) << out;
}

TEST(WindowTest, ScreenshotWritesTheChosenFrameAtTheChosenSizeAndStops) {
    const wltest::TempDir dir;
    const std::string shot = (dir.path() / "shot.png").string();
    const std::string command = "WL_NET_DAY_URL=http://127.0.0.1:9/ " +
                                wltest::ToolBinary("wl-client") + " --data " +
                                (dir.path() / "data").string() + " --size 64x48 --screenshot " +
                                shot + " --screenshot-frame 2 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out += buffer.data();
    }
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_NE(out.find("frame 2 (64x48"), std::string::npos) << out;
    EXPECT_NE(out.find("2 frames run"), std::string::npos) << out;
    std::string error;
    const auto image = platform::gpu::ReadPng(shot, error);
    ASSERT_TRUE(image) << error << "\n" << out;
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 48);
}

}  // namespace
