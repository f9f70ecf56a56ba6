#include "AppConst.h"

#include <algorithm>
#include <memory>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"

namespace {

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

std::unique_ptr<Paths>& PathStore() {
    static std::unique_ptr<Paths> paths;
    return paths;
}

const Paths& GetPaths() {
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
        store = std::move(p);
    }
    return *store;
}

std::string& ResUrlStore() {
    static std::string url = "http://127.0.0.1:8000/";
    return url;
}

}  // namespace

std::string NormalizeRoot(std::string root) {
    std::replace(root.begin(), root.end(), '\\', '/');
    return root;
}

DeviceRoots CurrentDeviceRoots() {
    const platform::loop::Application defaults;
    auto* player = platform::loop::Player::CurrentOrNull();
    const platform::loop::Application& app = player != nullptr ? player->application() : defaults;
    return {NormalizeRoot(app.dataPath), NormalizeRoot(app.streamingAssetsPath),
            NormalizeRoot(app.persistentDataPath)};
}

const std::string& AppConst::ResUrl() {
    return ResUrlStore();
}
void AppConst::SetResUrl(std::string url) {
    ResUrlStore() = std::move(url);
}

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

void AppConst::ResetPaths() {
    PathStore().reset();
}

void AppConst::ResetSwitches() {
    BinaryTxt = false;
    DebugMode = false;
    LogMode = true;
    useLocalAB = false;
    LuaByteMode = true;
    ShowFps = false;
    LanguageCode = 1;
    AppState = ::AppState::None;
    GameFrameRate = 30;
}

WL_DECLARE_CLASS(AppConst, "AppConst") {
    c.StaticField("BinaryTxt", &AppConst::BinaryTxt)
        .StaticField("DebugMode", &AppConst::DebugMode)
        .StaticField("LogMode", &AppConst::LogMode)
        .StaticField("useLocalAB", &AppConst::useLocalAB)
        .StaticField("LuaByteMode", &AppConst::LuaByteMode)
        .StaticField("ShowFps", &AppConst::ShowFps)
        .StaticField("LanguageCode", &AppConst::LanguageCode)
        .StaticField("GameFrameRate", &AppConst::GameFrameRate)
        .StaticProperty(
            "AppState", +[] { return static_cast<int>(AppConst::AppState); },
            +[](int state) { AppConst::AppState = static_cast<::AppState>(state); })
        .StaticProperty(
            "AppName", +[] { return AppConst::AppName; })
        .StaticProperty(
            "AppVersion", +[] { return AppConst::AppVersion; })
        .StaticProperty(
            "bundleVersionCode", +[] { return AppConst::bundleVersionCode; })
        .StaticProperty(
            "ExtName", +[] { return AppConst::ExtName; })
        .StaticProperty(
            "LuaTempDir", +[] { return AppConst::LuaTempDir; })
        .StaticProperty(
            "ResIndexFile", +[] { return AppConst::ResIndexFile; })
        .StaticProperty(
            "GameSettingName", +[] { return AppConst::GameSettingName; })
        .StaticProperty(
            "SocketAddress", +[] { return AppConst::SocketAddress; })
        .StaticProperty(
            "SocketPort", +[] { return static_cast<int>(AppConst::SocketPort); })
        .StaticProperty(
            "DefaultSortLayer", +[] { return AppConst::DefaultSortLayer; })
        .StaticProperty(
            "RoleSortLayer", +[] { return AppConst::RoleSortLayer; })
        .StaticProperty(
            "BattleTempSortingOrder", +[] { return AppConst::BattleTempSortingOrder; })
        .StaticProperty("ResUrl", &AppConst::ResUrl)
        .StaticProperty("PatchUrl", &AppConst::PatchUrl)
        .StaticProperty("assetsResDir", &AppConst::assetsResDir)
        .StaticProperty("assetsResFullDir", &AppConst::assetsResFullDir)
        .StaticProperty("TablePath", &AppConst::TablePath)
        .StaticProperty("streamABDir", &AppConst::streamABDir)
        .StaticProperty("appPlayerDataPath", &AppConst::appPlayerDataPath)
        .StaticProperty("appABDir", &AppConst::appABDir)
        .StaticProperty("AppPrefix", &AppConst::AppPrefix)
        .Enum("AppState", {{"None", 0}, {"IsPlaying", 1}, {"Exiting", 2}});
}
