/*
 * Holds the application's folder paths, resource URL and switches, and binds them to scripts.
 * GetPaths builds every path together from the device roots on first use, and the accessors return
 * references into that one store. Script writes go into the same store, so they last until
 * ResetPaths drops it and the next access builds afresh. The URL and the switches live outside the
 * store and are not affected by that.
 */
#include "AppConst.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"

namespace {

// Members with an initialiser do not depend on the device; the empty ones are filled in by
// GetPaths.
struct Paths {
    std::string assetsResDir = "Assets/res/";
    std::string assetsResFullDir;
    std::string assetsPlayerDataFullPath;
    std::string TablePath;
    std::string streamABDir;
    std::string tempStreamABDir;
    std::string streamPlayerDataPath;
    std::string appPlayerDataPath;
    std::string appABDir;
    std::string manifase = "wanderlore.manifast";
    std::string AppPrefix;
    std::array<std::string, 3> DataPrefixs{"datas_", "scripts_", "tables_"};
    std::array<std::string, 3> AssetPaths{"/res/Datas/", "/res/Tables/", "/StreamingAssets/res/"};
};

// A null pointer means not built yet. Holding the paths by pointer lets ResetPaths return to that
// state.
std::unique_ptr<Paths>& PathStore() {
    static std::unique_ptr<Paths> paths;
    return paths;
}

// Pieces are joined as plain text: an application data root of "/data" gives "/data/res/" and
// "/data/res/Tables/". The roots are therefore expected without a trailing slash, while each
// folder path built here ends in one.
Paths& GetPaths() {
    auto& store = PathStore();
    if (!store) {
        const auto [appData, packaged, writable] = CurrentDeviceRoots();
        auto p = std::make_unique<Paths>();
        p->assetsResFullDir = appData + "/res/";
        p->assetsPlayerDataFullPath = appData + "/playerData/";
        p->TablePath = appData + "/res/Tables/";
        p->streamABDir = packaged + "/wanderlore/";
        p->tempStreamABDir = packaged + "/res/wanderlore/";
        p->streamPlayerDataPath = packaged + "/playerData/";
        p->appPlayerDataPath = writable + "/playerData/";
        p->appABDir = writable + "/wanderlore/";
        p->AppPrefix = std::string(AppConst::AppName) + "_";
        // Stored only when complete, so an exception while building leaves the store empty and the
        // next call starts over.
        store = std::move(p);
    }
    return *store;
}

// Kept apart from Paths so that a URL set at run time survives ResetPaths.
std::string& ResUrlStore() {
    static std::string url = "http://127.0.0.1:8000/";
    return url;
}

}  // namespace

// Turns "C:\game\data" into "C:/game/data". Only the separators change; a trailing one is kept.
std::string NormalizeRoot(std::string root) {
    std::replace(root.begin(), root.end(), '\\', '/');
    return root;
}

DeviceRoots CurrentDeviceRoots() {
    // Must outlive the reference below, which is bound to it when there is no player. The returned
    // strings are fresh copies, so nothing refers to it after the return.
    const platform::loop::Application defaults;
    auto* player = platform::loop::Player::CurrentOrNull();
    const platform::loop::Application& app = player != nullptr ? player->application() : defaults;
    // The order has to match the members of DeviceRoots, and GetPaths unpacks them by position as
    // well. All three are strings, so a swap would compile and send paths to the wrong root.
    return {NormalizeRoot(app.dataPath), NormalizeRoot(app.streamingAssetsPath),
            NormalizeRoot(app.persistentDataPath)};
}

const std::string& AppConst::ResUrl() {
    return ResUrlStore();
}
// PatchUrl appends its folder without adding a separator and is derived on each call, so url must
// end in a slash and a change shows up there at once.
void AppConst::SetResUrl(std::string url) {
    ResUrlStore() = std::move(url);
}

// This and the accessors below return references into the store. They see later script writes, but
// ResetPaths destroys what they refer to, so a value needed beyond that has to be copied.
const std::string& AppConst::assetsResDir() {
    return GetPaths().assetsResDir;
}
const std::string& AppConst::assetsResFullDir() {
    return GetPaths().assetsResFullDir;
}
const std::string& AppConst::assetsPlayerDataFullPath() {
    return GetPaths().assetsPlayerDataFullPath;
}
const std::string& AppConst::TablePath() {
    return GetPaths().TablePath;
}
const std::string& AppConst::streamABDir() {
    return GetPaths().streamABDir;
}
const std::string& AppConst::tempStreamABDir() {
    return GetPaths().tempStreamABDir;
}
const std::string& AppConst::streamPlayerDataPath() {
    return GetPaths().streamPlayerDataPath;
}
const std::string& AppConst::appPlayerDataPath() {
    return GetPaths().appPlayerDataPath;
}
const std::string& AppConst::appABDir() {
    return GetPaths().appABDir;
}
const std::string& AppConst::manifase() {
    return GetPaths().manifase;
}
const std::string& AppConst::AppPrefix() {
    return GetPaths().AppPrefix;
}
const std::array<std::string, 3>& AppConst::DataPrefixs() {
    return GetPaths().DataPrefixs;
}
const std::array<std::string, 3>& AppConst::AssetPaths() {
    return GetPaths().AssetPaths;
}

// Also discards what scripts wrote, including changes to entries that do not come from the roots,
// such as manifase and DataPrefixs.
void AppConst::ResetPaths() {
    PathStore().reset();
}

// Repeats the initialisers in the class by hand. A switch added there needs a line here too, or
// its value carries over from one boot to the next.
void AppConst::ResetSwitches() {
    BinaryTxt = false;
    DebugMode = false;
    LogMode = true;
    useLocalAB = false;
    LuaByteMode = true;
    ShowFps = false;
    LanguageCode = 1;
    // Inside the class AppState names the static member, so the enumeration has to be reached
    // through the global scope.
    AppState = ::AppState::None;
    GameFrameRate = 30;
}

namespace {

// Returns a copy, so changing one entry of the list does not touch the stored array; a script has
// to assign the whole list back.
std::vector<std::string> AsList(const std::array<std::string, 3>& names) {
    return {names.begin(), names.end()};
}

// The target array has a fixed size, so a list of two or four entries throws. The check comes
// before the copy, which leaves the stored names as they were after a refusal.
void SetList(std::array<std::string, 3>& names, const std::vector<std::string>& from,
             const char* what) {
    if (from.size() != names.size()) {
        throw std::invalid_argument(std::string("AppConst.") + what + " takes three entries, got " +
                                    std::to_string(from.size()));
    }
    std::copy(from.begin(), from.end(), names.begin());
}

// The application state as a number: the enumeration's names are on the class table
// AppState, so AppConst.AppState is always the current state.
struct AppStateNames {};

}  // namespace

// A path field: read through its accessor, written into the built paths.
#define WL_PATH(name)                            \
    StaticProperty(                              \
        #name, +[] { return AppConst::name(); }, \
        +[](std::string path) { GetPaths().name = std::move(path); })

// What scripts see: the switches and paths, readable and writable; the constants,
// readable, all but the build number and the network and sorting numbers, which only
// the framework reads. The two wait steps are read-only.
WL_DECLARE_CLASS(AppConst, "AppConst") {
    // Switches are bound by address because they are static for the life of the program. Paths go
    // through functions instead: their storage is created on first use and replaced after
    // ResetPaths, so a stored address would go stale.
    c.StaticField("BinaryTxt", &AppConst::BinaryTxt)
        .StaticField("DebugMode", &AppConst::DebugMode)
        .StaticField("LogMode", &AppConst::LogMode)
        .StaticField("useLocalAB", &AppConst::useLocalAB)
        .StaticField("LuaByteMode", &AppConst::LuaByteMode)
        .StaticField("ShowFps", &AppConst::ShowFps)
        .StaticField("LanguageCode", &AppConst::LanguageCode)
        .StaticField("GameFrameRate", &AppConst::GameFrameRate)
        .StaticProperty(
            "AppState", +[] { return AppConst::AppState; },
            +[](::AppState state) { AppConst::AppState = state; })
        .WL_PATH(assetsResDir)
        .WL_PATH(assetsResFullDir)
        .WL_PATH(assetsPlayerDataFullPath)
        .WL_PATH(TablePath)
        .WL_PATH(streamABDir)
        .WL_PATH(tempStreamABDir)
        .WL_PATH(streamPlayerDataPath)
        .WL_PATH(appPlayerDataPath)
        .WL_PATH(appABDir)
        .WL_PATH(manifase)
        .WL_PATH(AppPrefix)
        .StaticProperty(
            "DataPrefixs", +[] { return AsList(AppConst::DataPrefixs()); },
            +[](std::vector<std::string> names) {
                // GetPaths builds the store first if needed, so a write made before any read is
                // not lost to a later first build.
                SetList(GetPaths().DataPrefixs, names, "DataPrefixs");
            })
        .StaticProperty(
            "AssetPaths", +[] { return AsList(AppConst::AssetPaths()); },
            +[](std::vector<std::string> paths) {
                // Goes through the same length check; the name passed along only serves the error
                // text.
                SetList(GetPaths().AssetPaths, paths, "AssetPaths");
            })
        .StaticProperty("WaitTenthSecond", &AppConst::WaitTenthSecond)
        .StaticProperty("EndOfFrameWait", &AppConst::EndOfFrameWait)
        .StaticProperty(
            "AppName", +[] { return AppConst::AppName; })
        .StaticProperty(
            "AppVersion", +[] { return AppConst::AppVersion; })
        .StaticProperty(
            "ExtName", +[] { return AppConst::ExtName; })
        .StaticProperty(
            "LuaTempDir", +[] { return AppConst::LuaTempDir; })
        .StaticProperty(
            "ResIndexFile", +[] { return AppConst::ResIndexFile; })
        .StaticProperty(
            "GameSettingName", +[] { return AppConst::GameSettingName; })
        .StaticProperty("ResUrl", &AppConst::ResUrl)
        .StaticProperty("PatchUrl", &AppConst::PatchUrl)
        .StaticProperty(
            "SocketAddress", +[] { return AppConst::SocketAddress; })
        // The port is one of the six numbers kept from scripts, but scripts connect to
        // the address and port together, so it is offered beside the address.
        .StaticProperty(
            "SocketPort", +[] { return static_cast<int>(AppConst::SocketPort); });
}

// Scripts compare the number read from AppConst.AppState with these, so they have to agree with
// the values of the native enumeration.
WL_DECLARE_CLASS(AppStateNames, "AppState") {
    c.Enum("", {{"None", 0}, {"IsPlaying", 1}, {"Exiting", 2}});
}
