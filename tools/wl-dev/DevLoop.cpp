/*
 * Keeps a running game in step with its source folder and draws errors and the frame rate over it.
 * At the Input stage OnFrame takes logged script errors and settled file changes, and sends the
 * changes to Republish or ReloadScripts. Those two, like OnFrame, only set or clear shownError_;
 * UpdateOverlay, at the LateUpdate stage, brings the overlay objects in line with it. Log entries
 * may arrive on other threads, so they pass through ScriptErrorSink and its mutex.
 */
#include "DevLoop.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <regex>

#include "AppConst.h"
#include "IncrementalPublish.h"
#include "LuaRuntime/LuaManager.h"
#include "LuaRuntime/ScriptReload.h"
#include "core/manager/AssetBundleManager.h"
#include "core/manager/GameManager.h"
#include "core/manager/ResourceManager.h"
#include "core/manager/UiManager.h"
#include "core/ui/LuaUIBase.h"
#include "core/ui/ctrl/LuaUICtrl.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace wldev {

namespace fs = std::filesystem;
using platform::scene::GameObject;

// The engine log's script errors (a failed event, routine or panel show), for the
// overlay; written to from any thread, read on the main one.
class ScriptErrorSink : public platform::log::Sink {
  public:
    void Write(const platform::log::Entry& entry) override {
        // Only errors that carry a Lua stack traceback count as script errors; other engine errors
        // stay out of the overlay.
        if (entry.level != platform::log::Level::Error ||
            entry.text.find("stack traceback") == std::string::npos) {
            return;
        }
        const std::lock_guard lock(mutex_);
        // A newer error replaces one not yet taken, so a burst within one frame shows its last
        // entry.
        latest_ = entry.text;
    }
    std::string Take() {
        const std::lock_guard lock(mutex_);
        std::string out;
        // The swap empties latest_, so an error is handed out once and later calls return an empty
        // string.
        out.swap(latest_);
        return out;
    }

  private:
    std::mutex mutex_;
    std::string latest_;
};

namespace {

// The first "file.lua:line: message" of an error, so an editor can open it from the
// terminal; empty when the error names no script line.
std::string ClickableLine(const std::string& error) {
    // The file part may hold neither blanks nor colons, so in "error: ui/Main.lua:12: bad call"
    // the match starts at "ui/Main.lua:12:" and runs to the end of that line.
    static const std::regex kLine(R"(([^\s:]+\.lua:[0-9]+:[^\n]*))");
    std::smatch m;
    return std::regex_search(error, m, kLine) ? m[1].str() : std::string();
}

// Sets a layout hung from the top with a side margin; UpdateOverlay then overrides size, pivot or
// position where a text needs something else.
platform::ui::Text* MakeText(GameObject* parent, const char* name, platform::math::Vector2 min,
                             platform::math::Vector2 max, int size) {
    GameObject* go = GameObject::Create(name, GameObject::TransformKind::Rect);
    go->transform()->SetParent(parent->transform(), false);
    auto* rect = go->rectTransform();
    rect->set_anchorMin(min);
    rect->set_anchorMax(max);
    rect->set_pivot({0.5f, 1});
    rect->set_anchoredPosition({0, -8});
    rect->set_sizeDelta({-32, 0});
    auto* text = go->AddComponent<platform::ui::Text>();
    text->set_fontSize(size);
    // Error text can contain angle brackets, which must not be read as markup.
    text->set_supportRichText(false);
    text->raycastTarget = false;
    return text;
}

}  // namespace

// The sink is added before the watcher is made, so script errors are still collected and shown
// when file watching cannot start.
DevLoop::DevLoop(platform::loop::Player& player, DevGame game, fs::path tree)
    : player_(player), game_(std::move(game)), tree_(std::move(tree)) {
    errors_ = std::make_shared<ScriptErrorSink>();
    platform::log::Logger::Engine().AddSink(errors_);
    try {
        std::vector<fs::path> roots{game_.source};
        // Scripts inside the game folder are already covered by its own tree.
        if (!IsBelow(game_.scripts, game_.source)) {
            roots.push_back(game_.scripts);
        }
        watcher_ = std::make_unique<FileWatcher>(roots);
    } catch (const std::exception& e) {
        // watcher_ stays null from here on, and OnFrame then stops after its error handling.
        std::fprintf(stderr, "wl-client: --dev: no reload while running: %s\n", e.what());
    }
    // Both callbacks hold this, so the loop must stay at one address while the hooks are
    // registered.
    frameHook_ = player_.OnStage(platform::loop::FrameStage::Input, [this] { OnFrame(); });
    overlayHook_ =
        player_.OnStage(platform::loop::FrameStage::LateUpdate, [this] { UpdateOverlay(); });
}

DevLoop::~DevLoop() {
    platform::log::Logger::Engine().RemoveSink(errors_.get());
}

void DevLoop::OnFrame() {
    // Errors are taken before any reload, so a reload that succeeds in this same frame can clear
    // them.
    if (const std::string error = errors_->Take(); !error.empty()) {
        if (const std::string line = ClickableLine(error); !line.empty()) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        ShowError(error);
    }
    if (!watcher_) {
        return;
    }
    const auto changed = watcher_->Take();
    std::vector<fs::path> scripts;
    // A flag is enough: however many resources changed, the folder is published once per frame.
    bool resources = false;
    for (const auto& path : changed) {
        // The scripts folder is tested first because it may lie inside the game folder. Files in
        // it without the .lua extension trigger nothing.
        if (IsBelow(path, game_.scripts)) {
            if (path.extension() == ".lua") {
                scripts.push_back(path);
            }
        } else if (IsBelow(path, game_.source)) {
            const auto rel = path.lexically_relative(game_.source);
            const auto skip = SkippedNames(game_);
            // The first part of the relative path is compared, so a change to game.json does not
            // republish.
            if (std::find(skip.begin(), skip.end(), rel.begin()->string()) == skip.end()) {
                resources = true;
            }
        }
    }
    if (resources) {
        Republish();
    }
    // Runs after Republish, whose success clears the overlay, so a reload error from the same
    // frame stays visible.
    if (!scripts.empty()) {
        ReloadScripts(scripts);
    }
}

void DevLoop::ReloadScripts(const std::vector<fs::path>& scripts) {
    auto* manager = LuaRuntime::LuaManager::Instance();
    if (manager == nullptr) {
        return;  // the scripts have not started yet; they will read the new text
    }
    const auto result = LuaRuntime::ReloadScripts(*manager, scripts);
    for (const auto& name : result.modules) {
        std::printf("wl-client: --dev: reloaded %s\n", name.c_str());
    }
    for (const auto& error : result.errors) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    // The terminal gets the whole list, the overlay its first entry. With neither errors nor
    // reloaded modules, the overlay is left as it was.
    if (!result.errors.empty()) {
        ShowError(result.errors.front());
    } else if (!result.modules.empty()) {
        ClearError();
    }
}

void DevLoop::Republish() {
    PublishResult result;
    try {
        result = PublishChanged(game_.source, tree_, SkippedNames(game_), AppConst::AppName);
    } catch (const std::exception& e) {
        const std::string error = "wl-client: --dev: cannot publish: " + std::string(e.what());
        std::fprintf(stderr, "%s\n", error.c_str());
        ShowError(error);
        return;
    }
    // A save that leaves the bytes alike raises a file event but ends here, and the open panels
    // are not disturbed.
    if (result.written.empty() && result.removed.empty()) {
        return;
    }
    std::printf("wl-client: --dev: republished (%zu files written, %zu removed)\n",
                result.written.size(), result.removed.size());
    ClearError();
    auto& gm = core::manager::GameManager::Instance();
    auto* res = gm.resManager();
    auto* ui = gm.uiManager();
    if (res == nullptr || !res->mABMgr || ui == nullptr) {
        return;  // not started yet: the game reads the new tree when it does
    }
    // Every open bundle is let go, so the next load reads the new files. Their assets
    // go with them, sprites that other panels draw too, so every open panel is made
    // anew, with the data it was last shown with.
    auto& bundles = *res->mABMgr;
    // Keys and counts are copied first, because unloading may alter the map being walked.
    std::vector<std::pair<std::string, int>> open;
    for (const auto& [key, info] : bundles.LoadedAssetBundles()) {
        open.emplace_back(key, info.m_ReferencedCount);
    }
    for (const auto& [key, count] : open) {
        // One call per counted reference, and at least one: a count of 3 gives three calls, a
        // count of 0 gives one.
        for (int i = 0; i < std::max(count, 1); ++i) {
            bundles.UnloadAssetBundleInternal(key, true);
        }
    }
    bundles.TryUnloadAssetBundle();
    for (const auto& [ctrlName, ctrl] : ui->allLuaCtrls) {
        auto* win = ctrl->win();
        if (win == nullptr || !win->NowUIPanel) {
            continue;
        }
        GameObject* panel = win->NowUIPanel.get();
        // Must be read before the panel is destroyed. A hidden panel is dropped too, but not shown
        // again here.
        const bool shown = panel->activeSelf();
        // Detached first, so the old panel has left its parent by the time the new one is shown.
        panel->transform()->SetParent(nullptr, false);
        platform::scene::Object::Destroy(panel);
        // Cleared before ShowDialog, which must not find the destroyed panel still set.
        win->NowUIPanel = nullptr;
        if (shown) {
            std::printf("wl-client: --dev: panel %s made anew\n", ctrl->uiName.c_str());
            ui->ShowDialog(ctrl.get(), ctrl->showData());
        }
    }
}

// Only stores the text; the scene objects change at the next UpdateOverlay. An empty string means
// that there is no error to show.
void DevLoop::ShowError(const std::string& text) {
    shownError_ = text;
}

void DevLoop::ClearError() {
    shownError_.clear();
}

void DevLoop::UpdateOverlay() {
    const auto& time = player_.time();
    ++fpsFrames_;
    fpsTime_ += time.unscaledDeltaTime;
    // Built on the first call, and again whenever overlay_ tests empty.
    if (!overlay_) {
        GameObject* go = GameObject::Create("devOverlay", GameObject::TransformKind::Rect);
        platform::scene::World::Current().DontDestroyOnLoad(go);
        auto* canvas = go->AddComponent<platform::ui::Canvas>();
        canvas->renderMode = platform::ui::Canvas::RenderMode::ScreenSpaceOverlay;
        canvas->sortingOrder = 32767;
        overlay_ = go;
        // Created ahead of the texts, so it comes before them among the overlay's children.
        GameObject* shade = GameObject::Create("shade", GameObject::TransformKind::Rect);
        shade->transform()->SetParent(go->transform(), false);
        shade->rectTransform()->set_anchorMin({0, 0});
        shade->rectTransform()->set_anchorMax({1, 1});
        shade->rectTransform()->set_sizeDelta({0, 0});
        auto* image = shade->AddComponent<platform::ui::Image>();
        image->set_color({0.05f, 0, 0, 0.85f});
        image->raycastTarget = false;
        shade->SetActive(false);
        shade_ = shade;
        errorText_ = MakeText(go, "error", {0, 1}, {1, 1}, 24);
        errorText_->rectTransform()->set_sizeDelta({-32, 600});
        errorText_->set_color({1, 0.35f, 0.3f, 1});
        fpsText_ = MakeText(go, "fps", {0, 0}, {1, 0}, 18);
        fpsText_->rectTransform()->set_pivot({0.5f, 0});
        fpsText_->rectTransform()->set_anchoredPosition({0, 4});
        fpsText_->rectTransform()->set_sizeDelta({-16, 24});
        fpsText_->set_alignment(platform::ui::Text::Anchor::LowerRight);
        fpsText_->set_color({0.6f, 1, 0.6f, 1});
    }
    // Text and shade are touched only when the message differs, not in every frame.
    if (errorText_ && errorText_->text() != shownError_) {
        errorText_->set_text(shownError_);
        if (shade_) {
            shade_->SetActive(!shownError_.empty());
        }
    }
    // The rate is an average over at least half a second: 30 frames in 0.5 s give "60 fps". The
    // threshold also keeps the divisor above zero.
    if (fpsText_ && fpsTime_ >= 0.5) {
        char line[32];
        std::snprintf(line, sizeof line, "%.0f fps", fpsFrames_ / fpsTime_);
        // With ShowFps off the text is blanked, while the counting goes on, so switching it on
        // shows a current figure.
        fpsText_->set_text(AppConst::ShowFps ? line : "");
        fpsFrames_ = 0;
        fpsTime_ = 0;
    }
}

}  // namespace wldev
