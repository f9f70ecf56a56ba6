/*
 * Keeps the open bundles in one table and the released ones in a second, both keyed by bundle
 * stem. A request opens the bundle file if needed, records it, opens what the manifest lists as
 * its dependencies and then loads the asset. Giving back the last reference only moves a record to
 * the released table; the next OnUpdate closes it. A remembered iterator to the last bundle speeds
 * up repeated requests and must be dropped before its record leaves the table.
 */
#include "core/manager/AssetBundleManager.h"

#include <filesystem>

#include "AppConst.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/manager/ResLog.h"
#include "core/manager/ResourceManager.h"
#include "platform/io/Md5Digest.h"
#include "platform/scene/FieldCodec.h"

namespace core::manager {

using gameutil::DebuggerUtil;
using platform::assets::AssetType;
using platform::assets::Bundle;
using platform::io::Md5Digest;

// The callback runs before this constructor returns, so it cannot count on the owner having stored
// the new manager yet.
AssetBundleManager::AssetBundleManager(ProjectRoot* mainRoot, std::function<void()> initOK)
    : main(mainRoot) {
    Init(std::move(initOK));
}

// Members are destroyed in reverse order of declaration, so the manifest reference goes before the
// bundle that holds the manifest.
AssetBundleManager::~AssetBundleManager() = default;

void AssetBundleManager::Init(std::function<void()> initOK) {
    // Unlike the paths from BundlePath, this one has no extension and is not lower-cased.
    const std::string path = AppConst::appABDir() + Md5Digest::Of(AppConst::AppName);
    // A tree without a manifest still serves bundles; they just open without
    // dependencies.
    std::error_code ec;
    // The error_code overload makes a missing or unreachable path answer false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        platform::log::Error("no manifest bundle at " + path);
    } else {
        std::string error;
        manifestBundle_ = Bundle::LoadFromFile(path, error);
        if (!manifestBundle_) {
            platform::log::Error("manifest bundle " + path + " is unreadable: " + error);
        } else {
            auto* manifest = manifestBundle_->LoadAsset<platform::assets::BundleManifest>(
                platform::assets::BundleManifest::kAssetName);
            if (manifest == nullptr) {
                platform::log::Error("manifest bundle " + path +
                                     " holds no manifest: " + manifestBundle_->lastError());
            } else {
                m_AssetBundleManifest = manifest;
                m_AllManifest = manifest->GetAllAssetBundles();
            }
        }
    }
    // Called even when the manifest could not be read: it tells that Init has finished, not that
    // it succeeded.
    if (initOK) {
        initOK();
    }
}

std::string AssetBundleManager::BundlePath(std::string_view stem) const {
    // Only the part below the root is lower-cased: the root must reach a case-sensitive
    // file system as it is.
    return AppConst::appABDir() + ToLower(Md5Digest::Of(stem) + AppConst::ExtName);
}

std::unique_ptr<Bundle> AssetBundleManager::OpenBundle(const std::string& path) {
    std::string error;
    auto bundle = Bundle::LoadFromFile(path, error);
    if (!bundle) {
        LogModeError("ab is null");
        LogModeError("bundle " + path + ": " + error);
        return nullptr;
    }
    // The resolver captures this, so a bundle must not outlive the manager; the callers here keep
    // each one in the manager's own tables. The manifest bundle is opened without a resolver.
    bundle->set_assetResolver([this](const nlohmann::json& ref, const std::type_info& type) {
        return ResolveTemplateAsset(ref, type);
    });
    return bundle;
}

// Finds or opens the bundle, then loads from it. Null means that the file is missing, the bundle
// cannot be opened or the asset is not in it; each case is logged.
platform::scene::Object* AssetBundleManager::LoadAB(std::string_view abName,
                                                    std::string_view assetName, AssetType type) {
    // A screen asks for many assets of one bundle in a row: the bundle asked for last is
    // known by the very name it was asked under.
    if (lastBundle_ && abName == lastBundle_->asked) {
        return LoadFrom(lastBundle_->found, assetName, type);
    }
    // Callers mostly pass keys already: those are looked up as they are.
    const bool isKey = IsBundleKey(abName);
    const std::string normalized = isKey ? std::string() : NormalizeBundleKey(abName);
    const std::string_view key = isKey ? abName : std::string_view(normalized);
    auto it = m_LoadedAssetBundles.find(key);
    if (it == m_LoadedAssetBundles.end()) {
        const std::string path = BundlePath(key);
        DebuggerUtil::Log("md5FileMain={0}", {path});
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            LogModeError(DebuggerUtil::Format("not find abFile {0}", {path}));
            return nullptr;
        }
        auto bundle = OpenBundle(path);
        if (!bundle) {
            return nullptr;
        }
        // Read before the bundle is moved into its record. The manifest is asked by the name the
        // bundle itself carries, not by the table key.
        const std::string logical = bundle->name();
        // Starts at 0 because LoadFrom counts the request. The record goes in before its
        // dependencies are opened, so a bundle that depends back on this one finds it and the
        // recursion ends.
        it = m_LoadedAssetBundles.emplace(key, AssetBundleInfo(std::move(bundle), 0)).first;
        LoadDependencies(logical);
        // Dependencies never erase, so the iterator still stands.
    }
    // Stores a copy of the name as the caller spelled it, since abName is only a view. Failed
    // requests return earlier and leave the former entry in place.
    lastBundle_ = LastBundle{std::string(abName), it};
    return LoadFrom(it, assetName, type);
}

// Counts requests, not distinct assets: three LoadAB calls on a newly opened bundle leave its
// count at 3. The asset still belongs to the bundle, so the pointer is good only while the bundle
// keeps it.
platform::scene::Object* AssetBundleManager::LoadFrom(BundleTable::iterator it,
                                                      std::string_view assetName, AssetType type) {
    ++it->second.m_ReferencedCount;
    Bundle& bundle = *it->second.m_AssetBundle;
    // Loading may come back through ResolveTemplateAsset and open further bundles. Inserting into
    // a std::map leaves the iterator and this bundle reference valid.
    platform::scene::Object* asset = bundle.LoadAsset(assetName, type);
    if (asset == nullptr) {
        LogModeError("s is null");
        if (!bundle.lastError().empty()) {
            LogModeError(bundle.lastError());
        }
        return nullptr;
    }
    if (DebuggerUtil::Writes()) {
        DebuggerUtil::Log("t={0}", {asset->name()});
    }
    return asset;
}

// Brings each manifest name into the stem form used as table key, then opens those not yet in the
// table. Without a manifest it does nothing.
void AssetBundleManager::LoadDependencies(std::string_view abName) {
    if (!m_AssetBundleManifest) {
        return;
    }
    for (const std::string& dependency : m_AssetBundleManifest->GetAllDependencies(abName)) {
        const std::string stem = CutAtFirstDot(ToLower(ForwardSlashes(dependency)));
        if (!m_LoadedAssetBundles.contains(stem)) {
            LoadAssetBundle(stem);
        }
    }
}

// Opens a bundle for its own sake, without loading an asset. Failure is only logged, so a caller
// that needs the bundle must look in the table afterwards. Only the part from the first dot on is
// cut here; case and slashes must already match the keys.
void AssetBundleManager::LoadAssetBundle(std::string_view abName) {
    const std::string stem = CutAtFirstDot(abName);
    if (const auto it = m_LoadedAssetBundles.find(stem); it != m_LoadedAssetBundles.end()) {
        ++it->second.m_ReferencedCount;
        return;
    }
    DebuggerUtil::Log("subAbName={0}", {stem});
    const std::string path = BundlePath(stem);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        LogModeError(DebuggerUtil::Format("not find abFile {0}", {path}));
        return;
    }
    auto bundle = OpenBundle(path);
    if (!bundle) {
        return;
    }
    DebuggerUtil::Log("md5FileSub={0}", {path});
    const std::string logical = bundle->name();
    // Starts at 1, as no LoadFrom follows to count this use. As in LoadAB, the record must be in
    // the table before the dependencies are followed, or a cycle would recurse without end.
    m_LoadedAssetBundles.emplace(stem, AssetBundleInfo(std::move(bundle), 1));
    LoadDependencies(logical);
}

// Turns a bundle name into its hashed file name. If the extension were ".ab", "UI/Login" would
// become "ui/login.ab", then the stem "ui/login", and the result is the digest of that stem plus
// ".ab".
std::string AssetBundleManager::GetRealAssetPath(std::string_view abName) const {
    std::string name = ToLower(abName);
    const std::string ext = AppConst::ExtName;
    if (!name.ends_with(ext)) {
        name += ext;
    }
    std::string real = name.find('/') != std::string::npos ? name : std::string();
    for (const std::string& entry : m_AllManifest) {
        const auto slash = entry.rfind('/');
        const std::string_view last = slash == std::string::npos
                                          ? std::string_view(entry)
                                          : std::string_view(entry).substr(slash + 1);
        // The compared part holds no slash, so a name with a slash matches nothing and stays as
        // given; a bare name takes the path of the first entry that matches.
        if (last == name) {
            real = ToLower(entry);
            break;
        }
    }
    if (AppConst::DebugMode) {
        platform::log::Error("GetRealAssetPath Error:>>" + name);
    }
    const std::string stem = real.find('.') != std::string::npos ? CutAtFirstDot(real) : "";
    return Md5Digest::Of(stem) + ext;
}

// Takes a reference on success, which UnloadAssetBundleInternal gives back. The name must contain
// a slash and is looked up without normalizing. The pointer leads into the table and is dead once
// the record is released.
AssetBundleInfo* AssetBundleManager::GetLoadedAssetBundle(std::string_view abName) {
    if (abName.find('/') == std::string_view::npos) {
        LogModeError(DebuggerUtil::Format("abName:{0} is error", {std::string(abName)}));
        return nullptr;
    }
    const auto it = m_LoadedAssetBundles.find(abName);
    if (it == m_LoadedAssetBundles.end()) {
        return nullptr;
    }
    ++it->second.m_ReferencedCount;
    return &it->second;
}

void AssetBundleManager::UnloadAssetBundle(std::string_view abName, bool isThorough) {
    UnloadDependencies(abName, isThorough);
    LogModeInfo(std::to_string(m_LoadedAssetBundles.size()) +
                " assetbundle(s) in memory after unloading " + std::string(abName));
}

void AssetBundleManager::UnloadDependencies(std::string_view abName, bool /*isThorough*/) {
    const std::string key = GetRealAssetPath(abName);
    const auto it = m_Dependencies.find(key);
    if (it == m_Dependencies.end()) {
        return;
    }
    const std::vector<std::string> dependencies = it->second;
    m_Dependencies.erase(it);
    for (const std::string& name : dependencies) {
        UnloadAssetBundleInternal(name, false);
    }
}

// Gives back one reference: a count of 2 drops to 1 and the bundle stays, a count of 1 drops to 0
// and the record moves to the released table. The bundle remains open until TryUnloadAssetBundle
// runs.
void AssetBundleManager::UnloadAssetBundleInternal(std::string_view abName, bool /*unloadNow*/) {
    if (abName.find('/') == std::string_view::npos) {
        LogModeError(DebuggerUtil::Format("abName:{0} is error", {std::string(abName)}));
        return;
    }
    const auto it = m_LoadedAssetBundles.find(abName);
    if (it == m_LoadedAssetBundles.end()) {
        return;
    }
    if (--it->second.m_ReferencedCount > 0) {
        return;
    }
    // The remembered iterator may point at the record about to leave, so it is dropped without
    // checking which bundle it names.
    lastBundle_.reset();
    auto node = m_LoadedAssetBundles.extract(it);
    // A released record already waiting under the same name is replaced, which closes its bundle
    // at once.
    m_UnLoadAssetBundles.insert_or_assign(std::string(abName), std::move(node.mapped()));
    LogModeInfo(std::string(abName) + " has been add to unload successfully");
}

void AssetBundleManager::OnUpdate(float /*deltaTime*/) {
    TryUnloadAssetBundle();
}

void AssetBundleManager::TryUnloadAssetBundle() {
    if (m_UnLoadAssetBundles.empty()) {
        return;
    }
    // The keys are copied first and looked up again one by one, so the loop holds no iterator into
    // the table it erases from.
    std::vector<std::string> keys;
    for (const auto& [key, info] : m_UnLoadAssetBundles) {
        keys.push_back(key);
    }
    for (const std::string& key : keys) {
        const auto it = m_UnLoadAssetBundles.find(key);
        if (it == m_UnLoadAssetBundles.end()) {
            continue;
        }
        if (it->second.m_AssetBundle) {
            it->second.m_AssetBundle->Unload();
        }
        m_UnLoadAssetBundles.erase(it);
        LogModeInfo(key + " has been unloaded successfully");
    }
    // Runs once for the whole batch, and not at all on frames where nothing was released.
    ResourceManager::ClearMemory();
}

void AssetBundleManager::Dispose() {
    m_AllManifest.clear();
    // The reference into the manifest bundle is let go before the bundle itself.
    m_AssetBundleManifest.reset();
    manifestBundle_.reset();
    for (auto& [key, info] : m_LoadedAssetBundles) {
        if (info.m_AssetBundle) {
            info.m_AssetBundle->Unload();
        }
    }
    // Must precede the clear below, which would leave the iterator dangling.
    lastBundle_.reset();
    m_LoadedAssetBundles.clear();
    // Released bundles get no unload call of their own; dropping the records closes them.
    m_UnLoadAssetBundles.clear();
    m_Dependencies.clear();
}

// Searches the released table too, because those bundles keep their assets until the next update.
// The search ends at the first bundle that reports the asset as its own.
bool AssetBundleManager::DestroyAsset(const platform::scene::Object* asset) {
    for (BundleTable* table : {&m_LoadedAssetBundles, &m_UnLoadAssetBundles}) {
        for (auto& [key, info] : *table) {
            if (info.m_AssetBundle && info.m_AssetBundle->DestroyAsset(asset)) {
                return true;
            }
        }
    }
    return false;
}

// Returns the number of assets dropped over both tables. The bundles stay open and their reference
// counts do not change.
std::size_t AssetBundleManager::DropUnusedAssets(
    const std::function<bool(const platform::scene::Object*)>& held) {
    std::size_t dropped = 0;
    for (BundleTable* table : {&m_LoadedAssetBundles, &m_UnLoadAssetBundles}) {
        for (auto& [key, info] : *table) {
            if (info.m_AssetBundle) {
                dropped += info.m_AssetBundle->DropUnused(held);
            }
        }
    }
    return dropped;
}

// Called back by a bundle to turn a reference inside a template into an asset. Absent "asset" or
// "name" fields read as empty strings. Failure is thrown as TemplateError instead of returned as
// null.
platform::scene::Object* AssetBundleManager::ResolveTemplateAsset(const nlohmann::json& ref,
                                                                  const std::type_info& type) {
    const std::string stem = NormalizeBundleKey(ref.value("asset", std::string()));
    const std::string assetName = ref.value("name", std::string());
    const AssetType wanted = platform::assets::AssetTypeFor(type);
    // A template's bundles are its dependencies, open already; one that the manifest
    // did not list is opened here like a dependency.
    if (!m_LoadedAssetBundles.contains(stem)) {
        LoadAssetBundle(stem);
    }
    // Looked up again because LoadAssetBundle reports failure only by leaving the table without
    // the record.
    const auto it = m_LoadedAssetBundles.find(stem);
    if (it == m_LoadedAssetBundles.end()) {
        throw platform::scene::TemplateError("the bundle \"" + stem + "\" cannot be opened");
    }
    // Goes straight to the bundle rather than through LoadFrom, so resolving a reference neither
    // raises the count nor changes the remembered bundle.
    platform::scene::Object* asset = it->second.m_AssetBundle->LoadAsset(assetName, wanted);
    if (asset == nullptr) {
        throw platform::scene::TemplateError(it->second.m_AssetBundle->lastError());
    }
    return asset;
}

}  // namespace core::manager
