// wl-client: runs the client, headless or in a window. It loads the first scene and
// runs frames at the target frame rate until the game quits or the frame limit is
// reached.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "AdSDKManager.h"
#include "AppConst.h"
#include "CheckUpdate.h"
#include "DevRun.h"
#include "GpuView.h"
#include "LuaConst.h"
#include "ProjectRoot.h"
#include "RewardAdController.h"
#include "UpdateView.h"
#include "core/gameutil/AndroidUtil.h"
#include "core/manager/GameManager.h"
#include "core/util/EncodeUtil.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/device/JavaBridgeSetting.h"
#include "platform/device/StandInRewardAd.h"
#include "platform/io/Reachability.h"
#include "platform/io/Settings.h"
#include "platform/io/TlsTrust.h"
#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaStubs.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/text/FontLibrary.h"

namespace {

// The desktop's reward-video stand-in, saying on standard output when a video runs, so
// a run shows the reward flow.
class ShownRewardAdSdk final : public platform::device::RewardAdSdk {
  public:
    explicit ShownRewardAdSdk(platform::device::StandInAdOptions options) : sdk_(options) {}
    void SetListener(std::weak_ptr<platform::device::RewardAdListener> listener) override {
        sdk_.SetListener(std::move(listener));
    }
    void LoadRewardAd() override { sdk_.LoadRewardAd(); }
    void ShowRewardAd() override {
        // Printed before the call is forwarded, so the line comes ahead of whatever the video's
        // listener prints.
        std::printf("wl-client: reward video for ad %d runs (desktop stand-in)\n",
                    static_cast<int>(AdSDKManager::Instance().adIdx));
        sdk_.ShowRewardAd();
    }
    void Tick() override { sdk_.Tick(); }

  private:
    platform::device::StandInRewardAdSdk sdk_;
};

// The command line as given. Empty strings, a zero width and negative frames mean "not given",
// which lets main fall back on the development game, the settings or a default.
struct Options {
    long frames = -1;
    std::string settingsFile;
    std::string dataDir;
    std::string packageDir;
    std::string builtinDir;
    std::string logLevel;
    std::string stubsDir;
    bool yes = false;
    int screenWidth = 0;  // 0: the setting's, else the application's default
    int screenHeight = 0;
    bool window = false;
    std::string screenshot;
    long screenshotFrame = 1;
    // Tells a frame 1 that was asked for from the default 1, because --dev picks another default.
    bool screenshotFrameGiven = false;
    std::string devGame;  // --dev: the game source folder run as it is
    std::string devScripts;
    std::string devCache;
};

// "WIDTHxHEIGHT" with both positive.
bool ParseScreen(const std::string& text, int& width, int& height) {
    // For "1920x1080" the first number has to stop at the 'x' and the second at the end of the
    // text. "1920x" is refused because no digits follow, "1920x1080p" because something does. The
    // results are written only on success.
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != 'x') {
        return false;
    }
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    // The upper bound also catches numbers too large for a long, which strtol returns as the
    // largest long, and it keeps the casts to int below exact.
    if (end == rest || *end != '\0' || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void Usage() {
    std::fputs(
        "usage: wl-client [--frames N] [--settings FILE] [--data DIR] [--package DIR]\n"
        "                 [--builtin DIR] [--log debug|info|warning|error] [--yes]\n"
        "                 [--screen WIDTHxHEIGHT] [--window]\n"
        "                 [--screenshot FILE.png [--screenshot-frame N]]\n"
        "  --frames N       run N frames, then stop (default: until the game quits)\n"
        "  --settings FILE  JSON settings; each key may be overridden by WL_<KEY>\n"
        "  --data DIR       writable data root (setting dataRoot)\n"
        "  --package DIR    packaged data root, read-only (setting packageRoot)\n"
        "  --builtin DIR    folder of the built-in templates (setting builtinRoot)\n"
        "  --log LEVEL      keep the engine log on at this level, also after start-up,\n"
        "                   and show the debug log\n"
        "  --yes            confirm the update panel's tips without asking\n"
        "  --screen WxH     the screen's size in pixels (setting screen; default 1920x1080);\n"
        "                   --size is the same\n"
        "  --window         draw into a desktop window that takes mouse and keys; without\n"
        "                   a display the client says so and goes on headless\n"
        "  --screenshot FILE.png\n"
        "                   draw off-screen and write what frame N drew (default the first);\n"
        "                   without --frames the client stops after that frame\n"
        "  --screenshot-frame N\n"
        "                   the frame to write, counted from 1\n"
        "  --emit-lua-stubs DIR\n"
        "                   write Lua annotation files of the framework API into DIR, then exit\n"
        "  --dev GAMEDIR [--scripts DIR] [--cache DIR]\n"
        "                   run a game from its source folder, unsigned: published on the\n"
        "                   fly into the cache, plain scripts, no server; scripts and\n"
        "                   resources reload as they change; --screenshot writes the last\n"
        "                   frame (see docs/dev-loop.md)\n",
        stderr);
}

// Reads the arguments in one pass, so an option given twice keeps its last value. When it returns
// false the reason has already been printed, and the caller only has to exit.
bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves the loop's index past it, so that the
        // value is not read as an option itself.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "wl-client: %s needs a value\n", arg.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--frames") {
            if (!value(v)) {
                return false;
            }
            char* end = nullptr;
            o.frames = std::strtol(v.c_str(), &end, 10);
            // An empty value leaves end at its start, and "10x" leaves it at the 'x'; both are
            // refused. Zero is accepted and means no frames at all, unlike the -1 that stands for
            // no limit.
            if (end == v.c_str() || *end != '\0' || o.frames < 0) {
                std::fprintf(stderr, "wl-client: --frames needs a count, got \"%s\"\n", v.c_str());
                return false;
            }
        } else if (arg == "--settings") {
            if (!value(o.settingsFile)) {
                return false;
            }
        } else if (arg == "--data") {
            if (!value(o.dataDir)) {
                return false;
            }
        } else if (arg == "--package") {
            if (!value(o.packageDir)) {
                return false;
            }
        } else if (arg == "--builtin") {
            if (!value(o.builtinDir)) {
                return false;
            }
        } else if (arg == "--log") {
            if (!value(o.logLevel)) {
                return false;
            }
        } else if (arg == "--screen" || arg == "--size") {
            if (!value(v)) {
                return false;
            }
            // Two option names share this branch, so the message names the one that was typed.
            if (!ParseScreen(v, o.screenWidth, o.screenHeight)) {
                std::fprintf(stderr, "wl-client: %s needs WIDTHxHEIGHT, got \"%s\"\n", arg.c_str(),
                             v.c_str());
                return false;
            }
        } else if (arg == "--yes") {
            o.yes = true;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) {
                return false;
            }
        } else if (arg == "--screenshot-frame") {
            if (!value(v)) {
                return false;
            }
            char* end = nullptr;
            o.screenshotFrame = std::strtol(v.c_str(), &end, 10);
            o.screenshotFrameGiven = true;
            if (end == v.c_str() || *end != '\0' || o.screenshotFrame < 1) {
                std::fprintf(stderr,
                             "wl-client: --screenshot-frame needs a frame from 1, got \"%s\"\n",
                             v.c_str());
                return false;
            }
        } else if (arg == "--emit-lua-stubs") {
            if (!value(o.stubsDir)) {
                return false;
            }
        } else if (arg == "--dev") {
            if (!value(o.devGame)) {
                return false;
            }
        } else if (arg == "--scripts") {
            if (!value(o.devScripts)) {
                return false;
            }
        } else if (arg == "--cache") {
            if (!value(o.devCache)) {
                return false;
            }
        } else if (arg == "--help" || arg == "-h") {
            // Help exits from within the parsing, so arguments after it are not looked at.
            Usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "wl-client: unknown option \"%s\"\n", arg.c_str());
            Usage();
            return false;
        }
    }
    // Checked after the loop, so --scripts and --cache may also stand before --dev.
    if (o.devGame.empty() && (!o.devScripts.empty() || !o.devCache.empty())) {
        std::fprintf(stderr, "wl-client: --scripts and --cache go with --dev GAMEDIR\n");
        return false;
    }
    return true;
}

platform::loop::Player* runningPlayer = nullptr;
// A signal handler may do very little, so it only sets this flag, of the type the language allows
// for that. The Input stage hook in main reads it and asks the player to quit.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
    stopRequested = 1;
}

// Reports what the client did, for a person watching the terminal.
void PrintSummary(long frames, const ProjectRoot* root) {
    std::printf("wl-client: %ld frames run\n", frames);
    if (root == nullptr) {
        std::printf("wl-client: no ProjectRoot in the first scene\n");
        return;
    }
    // An empty list of names is printed as "none", so the line still says something when start-up
    // never got as far as the managers.
    const auto& managers = core::manager::GameManager::Instance().Managers();
    std::string names;
    for (const auto& [name, manager] : managers) {
        names += (names.empty() ? "" : ", ") + name;
    }
    std::printf("wl-client: managers registered: %s\n", names.empty() ? "none" : names.c_str());
    std::printf("wl-client: start-up %s\n",
                root->updateEnd ? "complete (shared templates ready)" : "not complete");
}

}  // namespace

// Returns 2 for a command line, development game or setting it cannot use, 1 when something fails
// after that, and 0 after a completed run. The set-up runs in a fixed order: options, log,
// settings, paths and services, then the first scene, and the frame hooks last.
int main(int argc, char** argv) {
    // Line by line also into a pipe or a file, so that `| tee` shows the run as it goes
    // and a killed client has delivered every line it wrote: the scripts' print() and
    // the terminal view go to standard output; the log goes to standard error, which
    // holds nothing back.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        return 2;
    }
    // Done before the log, the settings and the player are set up, because writing the annotation
    // files needs none of them.
    if (!options.stubsDir.empty()) {
        try {
            const std::size_t files = platform::lua::EmitLuaStubs(options.stubsDir);
            std::printf("wl-client: %zu Lua annotation files written to %s\n", files,
                        options.stubsDir.c_str());
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "wl-client: cannot write the Lua stubs: %s\n", e.what());
            return 1;
        }
    }
    // The console sink goes in first, so that what the following steps log can be seen.
    auto& logger = platform::log::Logger::Engine();
    logger.AddSink(std::make_shared<platform::log::ConsoleSink>());
    if (!options.logLevel.empty()) {
        platform::log::Level level;
        if (!platform::log::ParseLevel(options.logLevel, level)) {
            std::fprintf(stderr, "wl-client: unknown log level \"%s\"\n", options.logLevel.c_str());
            return 2;
        }
        logger.SetDiagnostic(true);
        logger.SetMinimumLevel(level);
    }

    // Stays empty without --dev; the later steps test it to tell a development run from a normal
    // one.
    std::optional<wldev::DevRun> dev;
    if (!options.devGame.empty()) {
        std::string reason;
        dev = wldev::DevRun::Prepare(options.devGame, options.devScripts, options.devCache, reason);
        if (!dev) {
            std::fprintf(stderr, "wl-client: --dev: %s\n", reason.c_str());
            return 2;
        }
        // The game's own folders only fill options left empty. As a non-empty option later wins
        // over the settings, the order is command line, then development game, then settings file.
        if (options.dataDir.empty()) {
            options.dataDir = dev->game().data().string();
        }
        if (options.packageDir.empty()) {
            options.packageDir = dev->game().package().string();
        }
        if (options.logLevel.empty()) {
            logger.SetDiagnostic(true);
        }
        // A quick look at a game is of what it shows once it has started: the last frame.
        if (!options.screenshotFrameGiven) {
            // With --frames 120 the picture is of frame 120. Without a count, or with a count of
            // 0, it is of frame 30.
            options.screenshotFrame = options.frames > 0 ? options.frames : 30;
        }
    }

    // Without a file the settings are left as constructed, and the lookups below give their own
    // defaults for missing keys.
    platform::io::Settings settings;
    try {
        if (!options.settingsFile.empty()) {
            settings = platform::io::Settings::FromFile(options.settingsFile);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wl-client: %s\n", e.what());
        return 2;
    }

    // Found now, while the engine log still writes, so a missing font is reported.
    platform::text::FontLibrary::Shared().LoadDefaultFont(settings.Get("defaultFont", ""));

    // Declared before the views and hooks further down, which refer to it, so it is destroyed
    // after them.
    platform::loop::Player player(std::make_unique<platform::loop::SteadyClock>());
    runningPlayer = &player;
    auto& app = player.application();
    app.dataPath = settings.Get("appDataRoot", ".");
    app.streamingAssetsPath =
        options.packageDir.empty() ? settings.Get("packageRoot", "package") : options.packageDir;
    app.persistentDataPath =
        options.dataDir.empty() ? settings.Get("dataRoot", "data") : options.dataDir;
    // The setting is read only when the command line gave no size, so a malformed one does no harm
    // next to --screen. ParseScreen writes straight into the options; if the setting is absent
    // they stay 0 and the application keeps its own size.
    if (options.screenWidth == 0) {
        if (const auto screen = settings.Find("screen");
            screen && !ParseScreen(*screen, options.screenWidth, options.screenHeight)) {
            std::fprintf(stderr, "wl-client: the setting screen needs WIDTHxHEIGHT\n");
            return 2;
        }
    }
    if (options.screenWidth > 0) {
        app.screenWidth = options.screenWidth;
        app.screenHeight = options.screenHeight;
    }
    // An explicit setting wins even in a development run; the network is examined only when
    // neither decides.
    if (const auto reach = settings.Find("reachability")) {
        const auto parsed = platform::io::ParseReachability(*reach);
        if (!parsed) {
            std::fprintf(stderr, "wl-client: reachability must be none, lan or mobile\n");
            return 2;
        }
        app.internetReachability = *parsed;
    } else if (dev) {
        // Nothing is fetched: the game starts also on a machine without a network.
        app.internetReachability =
            platform::loop::NetworkReachability::ReachableViaLocalAreaNetwork;
    } else {
        app.internetReachability = platform::io::DetectReachability();
    }
    // These come after the application's three paths have been given their final values above; a
    // path changed later would need them called again.
    AppConst::ResetPaths();
    LuaConst::ResetPaths();
    core::gameutil::AndroidUtil::SetJavaBridge(platform::device::MakeJavaBridge(settings));
    // The lambda holds its own copy of the ad options, so it does not depend on the settings
    // object. Each call makes a new SDK object from that copy.
    RewardAdController::SetSdkFactory([ads = platform::device::AdOptionsFromSettings(settings)] {
        return std::make_shared<ShownRewardAdSdk>(ads);
    });
    platform::io::SetTrustedCertificates(settings.Get("trustedCertificates", ""));
    core::util::EncodeUtil::SetUrlKey(
        settings.Get(core::util::EncodeUtil::UrlKeySetting, core::util::EncodeUtil::DefaultUrlKey));
    core::util::EncodeUtil::SetLuaKey(
        settings.Get(core::util::EncodeUtil::LuaKeySetting, core::util::EncodeUtil::DefaultLuaKey));
    CheckUpdate::Configure(
        {settings.Get("resUrl", CheckUpdate::DefaultSerUrl), settings.Get("resPublicKey", "")});
    // The current root serves as the default, so with neither the option nor the setting it stays
    // as it was.
    platform::assets::BuiltinResources::SetRoot(
        options.builtinDir.empty()
            ? settings.Get("builtinRoot", platform::assets::BuiltinResources::root())
            : options.builtinDir);

    // Publishing has to succeed before the first scene is loaded; without --dev the call is
    // skipped.
    if (dev && !dev->Publish()) {
        return 1;
    }

    // Read from the root set above. A missing scene comes back empty and is reported with the
    // folder searched, while one that is there but cannot be built throws in LoadScene.
    const auto scene = platform::assets::BuiltinResources::LoadJson("FirstScene");
    if (!scene) {
        std::fprintf(stderr, "wl-client: the first scene is missing from %s\n",
                     platform::assets::BuiltinResources::root().c_str());
        return 1;
    }
    try {
        platform::scene::LoadScene(*scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wl-client: the first scene does not load: %s\n", e.what());
        return 1;
    }
    // May stay null: a normal run goes on without a ProjectRoot and PrintSummary reports it, but a
    // development run stops below. The address it already holds is kept when the settings name
    // none.
    ProjectRoot* root = nullptr;
    if (auto* go = platform::scene::GameObject::Find("ProjectRoot")) {
        root = go->GetComponent<ProjectRoot>();
        if (root != nullptr) {
            root->netDayUrl = settings.Get("netDayUrl", root->netDayUrl);
        }
    }

    if (dev) {
        if (root == nullptr) {
            std::fprintf(stderr, "wl-client: --dev needs the ProjectRoot of the first scene\n");
            return 1;
        }
        // Started once the scene and its root exist, and before the first frame runs.
        dev->Start(player, *root);
    }

    // From here a stop signal ends the run in order: the flag is seen in the next Input stage, the
    // player quits, Run returns and the summary is still printed.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    UpdateView updateView(options.yes);
    // A stop signal is the terminal's input; the view shows each frame once it is done.
    const auto input = player.OnStage(platform::loop::FrameStage::Input, [&player] {
        if (stopRequested != 0) {
            player.Quit();
        }
    });
    const auto view =
        player.OnStage(platform::loop::FrameStage::Render, [&updateView] { updateView.Show(); });
    // The hooks are declared after the view they call, so they are destroyed before it. Their
    // lambdas refer to the optional itself, which is why it must be filled before any frame runs.
    std::optional<GpuView> gpuView;
    platform::loop::StageHook gpuInput;
    platform::loop::StageHook gpuRender;
    // A screenshot without --window also needs the view, which then draws off-screen.
    if (options.window || !options.screenshot.empty()) {
        // The last value decides whether the screenshot ends the run: it does when no frame count
        // was given. With --frames 100 and a picture of frame 10, the client still runs all 100.
        gpuView.emplace(player, GpuView::Options{options.window, options.screenshot,
                                                 options.screenshotFrame, options.frames < 0});
        gpuInput =
            player.OnStage(platform::loop::FrameStage::Input, [&gpuView] { gpuView->PollInput(); });
        gpuRender =
            player.OnStage(platform::loop::FrameStage::Render, [&gpuView] { gpuView->Render(); });
    }
    // Blocks until the player quits or the limit is reached, a negative limit meaning none, and
    // returns the number of frames run for the summary.
    const long frames = player.Run(options.frames);
    PrintSummary(frames, root);
    return 0;
}
