// A real click in the runner's window reaches a Lua handler: the client boots a small
// published game whose start-up script opens a panel, xdotool clicks the panel's button
// where its rect puts it, and the button's handler prints its line.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"
#include "support/WatchedClient.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(WL_SOURCE_DIR) / "samples" / "bridge-demo";

TEST(WindowClickTest, AClickOnAPanelButtonInTheWindowRunsItsLuaHandler) {
    if (!wltest::HaveProgram("Xvfb") || !wltest::HaveProgram("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are not installed (./wl deps installs them)";
    }
    const wltest::TempDir dir;
    // The sample's scripts, with a start-up script that only opens the bag panel: the
    // click comes from the window.
    const fs::path scripts = dir.path() / "lua";
    fs::copy(kSample / "lua", scripts, fs::copy_options::recursive);
    std::ofstream(scripts / "bag" / "Demo.lua")
        << "core.gameutil.Util.ShowUiPanel('bag/BagPanel', ShowDialogData({ 'window' }))\n"
           "print('opened ' .. BagPanel.gameObject.name)\n";
    // The same release packaged and, signed, on a local server the start-up checks.
    const std::string publish = wltest::ToolBinary("wl-publish");
    const std::string key = (dir.path() / "release.key").string();
    const std::string publicKey = wltest::FirstLine(publish + " --genkey " + key);
    ASSERT_FALSE(publicKey.empty());
    const std::string release = publish + " " + (kSample / "res").string() + " ";
    const std::string options = " --scripts " + scripts.string() + " --version 1.0.3";
    ASSERT_EQ(std::system((release + (dir.path() / "package" / "wanderlore").string() + options +
                           " >/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(std::system((release + (dir.path() / "www" / "res").string() + options + " --sign " +
                           key + " >/dev/null")
                              .c_str()),
              0);
    const wltest::ServerProcess server(
        {"python3", wltest::SupportFile("update_server.py"), (dir.path() / "www").string()});
    const std::string resUrl =
        wltest::FirstLine(publish + " --encipher-url " + server.url("/res/"));
    ASSERT_FALSE(resUrl.empty());

    const wltest::VirtualDisplay display(640, 480);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const fs::path log = dir.path() / "client.log";
    // Its own frame limit ends it even if this test stops watching.
    wltest::ChildProcess client(
        {wltest::ToolBinary("wl-client"), "--data", (dir.path() / "data").string(), "--package",
         (dir.path() / "package").string(), "--yes", "--window", "--size", "320x240", "--frames",
         "900"},
        log.string(),
        {"DISPLAY=" + display.name(), "WL_NET_DAY_URL=" + server.url("/"), "WL_RES_URL=" + resUrl,
         "WL_RES_PUBLIC_KEY=" + publicKey, "WL_REACHABILITY=lan",
         // Read only by sanitizer builds: the window libraries leave allocations behind as
         // they unload (see the window test).
         "LSAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(wltest::WaitForText(log, "window open", client)) << wltest::ReadAll(log);
    ASSERT_TRUE(wltest::WaitForText(log, "opened bag/BagPanel", client)) << wltest::ReadAll(log);
    const std::string xdo = "DISPLAY=" + display.name() + " timeout 20 xdotool ";
    const std::string window =
        wltest::FirstLine(xdo + "search --sync --onlyvisible --name wanderlore");
    ASSERT_FALSE(window.empty()) << "no window on " << display.name();
    // The panel's canvas fills the 320x240 screen; its use button, 160x60, is anchored
    // at (160, 120) from the lower left: the window's (160, 240 - 120). The window may
    // still be moving into place when it first shows, so a click that missed is tried
    // again.
    bool clicked = false;
    for (int attempt = 0; attempt < 5 && !clicked; ++attempt) {
        ASSERT_EQ(std::system((xdo + "mousemove --window " + window + " 160 120 click 1").c_str()),
                  0);
        clicked = wltest::WaitForText(log, "clicked useBtn (1)", client, 30);
    }
    EXPECT_TRUE(clicked) << wltest::ReadAll(log);
    EXPECT_EQ(client.Stop(), 0) << wltest::ReadAll(log);
    EXPECT_EQ(wltest::ReadAll(log).find("clicked useBtn (2)"), std::string::npos)
        << "one click, one call";
}

}  // namespace
