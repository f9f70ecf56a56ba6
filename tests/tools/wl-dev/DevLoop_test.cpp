// The reload loop inside a running player: the watcher's events reach the main thread in
// a frame, a script that does not compile shows in the error overlay (the previous
// version running on) until a reload goes well, and the overlay sits above every canvas.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "DevLoop.h"
#include "LuaRuntime/LuaManager.h"
#include "LuaRuntime/PlainScripts.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "support/LuaText.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::scene::GameObject;

// Each test gets its own temporary folder, a player with a script manager, and a reload loop over
// them; tests change a script with Write and run frames with StepUntil until the effect shows.
class DevLoopTest : public ::testing::Test {
  protected:
    // Main.lua has to be on disk before the dofile, which sets Version to 1. The loop is made
    // last, over a player whose first script has already run, so a later Version can only come
    // from a reload.
    DevLoopTest() {
        game.source = dir.path() / "game";
        game.scripts = game.source / "lua";
        game.cache = dir.path() / "cache";
        Write("Main.lua", "Version = 1");
        player.application().persistentDataPath = dir.str();
        GameObject::Create("ProjectRoot")->AddComponent<LuaRuntime::PlainScripts>()->folder =
            game.scripts.string();
        manager = GameObject::Create("luaManager")->AddComponent<LuaRuntime::LuaManager>();
        manager->lua->DoString("dofile('Main')");
        loop = std::make_unique<wldev::DevLoop>(player, game, game.cache / "tree");
    }
    // The text goes to a side file that is then renamed over the target, so the script is replaced
    // in one step and a reload cannot read it half written. The stream is a temporary, closed at
    // the end of its statement, before the rename.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories(game.scripts);
        const fs::path temp = game.scripts / ".saving";
        std::ofstream(temp, std::ios::trunc) << text;
        fs::rename(temp, game.scripts / rel);
    }
    // Frames until the condition holds, or a generous while.
    bool StepUntil(const std::function<bool()>& done) {
        // The frame time handed to the player is fixed, while the sleep lets real time pass for
        // the file events to arrive. 250 rounds of 20 ms give up after about five seconds at the
        // least.
        for (int i = 0; i < 250; ++i) {
            player.Step(1.0 / 30);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // A missing overlay gives a text of its own rather than an empty one, so waiting for "no
    // error" cannot succeed just because the overlay was never made.
    std::string Overlay() {
        auto* go = GameObject::Find("devOverlay/error");
        auto* text = go != nullptr ? go->GetComponent<platform::ui::Text>() : nullptr;
        return text != nullptr ? text->text() : "<no overlay>";
    }
    std::string Version() { return wltest::GlobalText(manager->lua->L(), "Version"); }

    // Members are destroyed in reverse order: the loop goes before the player and the game
    // description it was built with, and the folder goes last.
    wltest::TempDir dir;
    wldev::DevGame game;
    platform::loop::Player player;
    LuaRuntime::LuaManager* manager = nullptr;
    std::unique_ptr<wldev::DevLoop> loop;
};

TEST_F(DevLoopTest, TheOverlayShowsAnErrorUntilTheNextGoodReload) {
    const struct {
        const char* text;
        const char* version;  // Version once the change is taken
        const char* overlay;  // what the overlay starts with ("" for nothing)
    } steps[] = {
        {"Version = 2", "2", ""},
        {"Version = = 3", "2", "/game/lua/Main.lua:1:"},
        {"Version = 4", "4", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        Write("Main.lua", step.text);
        // The scripts lie in <temp>/game/lua, so two parents up is <temp>, the part of the path
        // that differs from run to run.
        const std::string expected =
            *step.overlay == '\0' ? "" : (game.scripts.parent_path().parent_path().string());
        ASSERT_TRUE(StepUntil([&] {
            return Version() == step.version &&
                   (*step.overlay == '\0' ? Overlay().empty()
                                          : Overlay().find(step.overlay) != std::string::npos);
        })) << Version()
            << " / " << Overlay();
        // The wait only asked that the overlay contain the file and line. rfind from position 0
        // matches at the very start or not at all, so this checks that the message begins with the
        // full path.
        if (*step.overlay != '\0') {
            EXPECT_EQ(Overlay().rfind(expected, 0), 0u) << Overlay();
        }
    }
    auto* canvas = GameObject::Find("devOverlay")->GetComponent<platform::ui::Canvas>();
    EXPECT_EQ(canvas->sortingOrder, 32767);
    EXPECT_EQ(canvas->renderMode, platform::ui::Canvas::RenderMode::ScreenSpaceOverlay);
}

}  // namespace
