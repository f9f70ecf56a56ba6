#include "AppConst.h"

#include <algorithm>
#include <memory>

#include "platform/loop/Player.h"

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
