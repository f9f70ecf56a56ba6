// wl-client --dev end to end: a copy of the sample game and its scripts run from their
// source folders by the real client process; a script, then a template is changed while
// it runs and the new behaviour shows in the same process; a script that does not
// compile is reported as file:line and the previous version keeps running.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>

#include "platform/gpu/Png.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/WatchedClient.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSamples = fs::path(WL_SOURCE_DIR) / "samples";

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = wltest::ReadAll(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    // A new file renamed over the old, as many editors save.
    const fs::path temp = file.parent_path() / ".saving";
    std::ofstream(temp, std::ios::binary | std::ios::trunc) << text;
    fs::rename(temp, file);
}

void Append(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Waits until the output holds the text at least n times (or the client ended, or a
// generous while passed, so a broken client cannot hang the run).
bool WaitForCount(const fs::path& log, const std::string& text, std::size_t n,
                  wltest::ChildProcess& client) {
    for (int i = 0; i < 200; ++i) {
        if (Count(wltest::ReadAll(log), text) >= n) {
            return true;
        }
        if (!client.running()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Count(wltest::ReadAll(log), text) >= n;
}

TEST(DevLoopTest, ScriptsAndTemplatesReloadWhileTheGameRuns) {
    const wltest::TempDir dir;
    const fs::path game = dir.path() / "game";
    const fs::path scripts = dir.path() / "scripts";
    fs::copy(kSamples / "demo-game", game, fs::copy_options::recursive);
    fs::copy(kSamples / "demo-scripts" / "lua", scripts, fs::copy_options::recursive);
    const fs::path prefab = game / "prefabs/panel/hello/HelloPanel/HelloPanel.prefab";
    const fs::path ctrl = scripts / "hello/HelloPanelCtrl.lua";
    const fs::path models = scripts / "model/Models.lua";
    // The panel tells its title; the game opens its first screen again after a reload.
    Replace(
        prefab, R"("bindObjs": [)",
        R"("bindObjs": [{"name": "title", "obj": {"ref": "window/title", "component": "platform.ui.Text"}},)");
    Replace(ctrl, "    print('demo-game: first screen says",
            R"(    print('demo-game: title "' .. HelloPanel.title.text .. '"')
    print('demo-game: first screen says)");
    Append(models,
           "\nfunction OnReload(names) print('demo-game: reloaded ' .. "
           "table.concat(names, ',')) Models.Init() end\n");

    const fs::path log = dir.path() / "client.log";
    wltest::ChildProcess client(
        {wltest::ToolBinary("wl-client"), "--dev", game.string(), "--scripts", scripts.string(),
         "--cache", (dir.path() / "cache").string()},
        log.string(), {"WL_NET_DAY_URL=http://127.0.0.1:9/"});
    ASSERT_TRUE(WaitForCount(log, "first screen says \"Welcome, traveller.\"", 1, client))
        << wltest::ReadAll(log);
    const std::string start = wltest::ReadAll(log);
    EXPECT_NE(start.find("UNSIGNED DEVELOPMENT content"), std::string::npos) << start;
    EXPECT_NE(start.find("title \"漫游传说 · Wanderlore\""), std::string::npos) << start;

    // A script: the controller's line changes once the game opens the panel again.
    Replace(ctrl, "first screen says", "first screen now says");
    Append(models, "-- touched\n");
    EXPECT_TRUE(WaitForCount(log, "first screen now says \"Welcome, traveller.\"", 1, client))
        << wltest::ReadAll(log);

    // A template: the open panel is made anew from it, with the data it was shown with.
    Replace(prefab, "漫游传说 · Wanderlore", "Wanderlore, rebuilt");
    EXPECT_TRUE(WaitForCount(log, "title \"Wanderlore, rebuilt\"", 1, client))
        << wltest::ReadAll(log);
    EXPECT_NE(wltest::ReadAll(log).find("panel hello/HelloPanel made anew"), std::string::npos);

    // A script that does not compile: file:line, and the previous controller goes on.
    const std::size_t before = Count(wltest::ReadAll(log), "first screen now says");
    Replace(ctrl, "function HelloPanelCtrl.OnCreate(args)",
            "function HelloPanelCtrl.OnCreate(args");
    EXPECT_TRUE(WaitForCount(log, ctrl.string() + ":5: ')' expected", 1, client))
        << wltest::ReadAll(log);
    Append(models, "-- touched again\n");
    EXPECT_TRUE(WaitForCount(log, "first screen now says", before + 1, client))
        << wltest::ReadAll(log);
    EXPECT_EQ(client.Stop(), 0) << wltest::ReadAll(log);
}

// Headless, a quick look: the last frame written; a script error over the game in the
// error overlay, its line also in the output as file:line.
TEST(DevLoopTest, AScreenshotShowsTheGameOrItsScriptError) {
    const struct {
        const char* what;
        const char* fault;  // put into the controller's OnCreate
        bool overlay;
    } cases[] = {
        {"clean", "", false},
        {"run-time error", "local x = nil; x.boom = 1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wltest::TempDir dir;
        const fs::path scripts = dir.path() / "scripts";
        fs::copy(kSamples / "demo-scripts" / "lua", scripts, fs::copy_options::recursive);
        const fs::path ctrl = scripts / "hello/HelloPanelCtrl.lua";
        Replace(ctrl, "    print('demo-game: first screen says",
                std::string("    ") + c.fault + "\n    print('demo-game: first screen says");
        const fs::path shot = dir.path() / "shot.png";
        const fs::path log = dir.path() / "client.log";
        wltest::ChildProcess client(
            {wltest::ToolBinary("wl-client"), "--dev", (kSamples / "demo-game").string(),
             "--scripts", scripts.string(), "--cache", (dir.path() / "cache").string(),
             "--screenshot", shot.string(), "--frames", "20", "--size", "960x540"},
            log.string(), {"WL_NET_DAY_URL=http://127.0.0.1:9/"});
        for (int i = 0; i < 600 && client.running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(client.Stop(), 0) << wltest::ReadAll(log);
        const std::string out = wltest::ReadAll(log);
        EXPECT_NE(out.find("frame 20 (960x540"), std::string::npos) << out;
        EXPECT_EQ(out.find(ctrl.string() + ":6: attempt to index local 'x'") != std::string::npos,
                  c.overlay)
            << out;
        std::string error;
        const auto image = platform::gpu::ReadPng(shot.string(), error);
        ASSERT_TRUE(image) << error;
        // The overlay's text is red on a dark shade; nothing of the game is that red.
        int red = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const std::uint8_t* p = image->at(x, y);
                red += p[0] > 180 && p[1] < 120 && p[2] < 120 ? 1 : 0;
            }
        }
        EXPECT_EQ(red > 500, c.overlay) << red << " red pixels";
    }
}

TEST(DevLoopTest, RefusesWhatItCannotRunWithAReason) {
    const wltest::TempDir dir;
    fs::create_directories(dir.path() / "bare/texts/a");
    fs::create_directories(dir.path() / "empty-scripts");
    fs::create_directories(dir.path() / "scripts");
    std::ofstream(dir.path() / "scripts/Main.lua") << "print('hi')";
    const std::string d = dir.str();
    const struct {
        std::string args;
        const char* reason;
    } cases[] = {
        {"--dev " + d + "/missing", "no such game folder"},
        {"--dev " + d + "/bare", "no scripts"},
        {"--dev " + d + "/bare --scripts " + d + "/nowhere", "no such scripts folder"},
        {"--dev " + d + "/bare --scripts " + d + "/empty-scripts", "holds no .lua file"},
        {"--dev " + d + "/bare --scripts " + d + "/scripts --cache " + d + "/bare/cache",
         "must lie outside the game folder"},
        {"--scripts " + d + "/empty-scripts", "go with --dev"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        FILE* pipe = popen((wltest::ToolBinary("wl-client") + " " + c.args + " 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::array<char, 512> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
            out += buffer.data();
        }
        const int status = pclose(pipe);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        EXPECT_EQ(out.find("UNSIGNED"), std::string::npos) << out;
    }
}

}  // namespace
