#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DevGame.h"
#include "FileWatcher.h"
#include "platform/loop/Player.h"
#include "platform/scene/Ref.h"

namespace platform::scene {
class GameObject;
}
namespace platform::ui {
class Text;
}

namespace wldev {

class ScriptErrorSink;

// The developer's loop of `wl-client --dev` while the game runs: each frame it takes
// what the file watcher saw; changed scripts run again (ReloadScripts), a changed game
// folder is published again into the installed tree and the open panels of what changed
// are made anew. Script errors, whether of a reload or of the running game, are written
// as "file:line: message" and shown over the game (the error overlay) until the next
// reload that goes well. The overlay also counts frames per second (AppConst.ShowFps).
class DevLoop {
  public:
    // tree: the installed resource tree the game folder is published into.
    DevLoop(platform::loop::Player& player, DevGame game, std::filesystem::path tree);
    ~DevLoop();
    DevLoop(const DevLoop&) = delete;
    DevLoop& operator=(const DevLoop&) = delete;

  private:
    void OnFrame();
    void ReloadScripts(const std::vector<std::filesystem::path>& scripts);
    void Republish();
    void ShowError(const std::string& text);
    void ClearError();
    void UpdateOverlay();

    platform::loop::Player& player_;
    DevGame game_;
    std::filesystem::path tree_;
    std::unique_ptr<FileWatcher> watcher_;
    std::shared_ptr<ScriptErrorSink> errors_;
    platform::loop::StageHook frameHook_;
    platform::loop::StageHook overlayHook_;
    std::string shownError_;
    platform::scene::Ref<platform::scene::GameObject> overlay_;
    platform::scene::Ref<platform::scene::GameObject> shade_;  // behind the error
    platform::scene::Ref<platform::ui::Text> errorText_;
    platform::scene::Ref<platform::ui::Text> fpsText_;
    double fpsTime_ = 0;
    int fpsFrames_ = 0;
};

}  // namespace wldev
