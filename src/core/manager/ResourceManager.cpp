/*
 * Owns the managers for bundles, sprites, sounds, fonts and prefabs, and is the entry point
 * through which assets are loaded. Initialize creates the managers, LoadAllResIdx then fills their
 * name indexes, and the loaders forward to whichever manager is responsible. Typed loads come down
 * to LoadAsset, which asks the bundle manager. DropUnusedAssets looks through the pools and the
 * scene to decide which assets are still needed, and the snapshot methods write the loaded bundle
 * names to files to show what stayed loaded between two moments.
 */
#include "core/manager/ResourceManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppConst.h"
#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/manager/GameManager.h"
#include "core/manager/NameIndex.h"
#include "core/manager/ObjectManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/strings/Trim.h"

namespace core::manager {

using gameutil::DebuggerUtil;
namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexBundle = "jsonindex";
// The first snapshot is the baseline, the second is compared with it, and the names found only in
// the second go to the diff file.
constexpr const char* kSnapshotA = "snapshot_a.txt";
constexpr const char* kSnapshotB = "snapshot_b.txt";
constexpr const char* kDiff = "diff.txt";

// A file that cannot be opened gives no lines, the same as an empty one.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so the "\r" of a Windows line ending is still there and would make
        // equal names differ.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& l : lines) {
        out << l << '\n';
    }
}

// Walks the whole tree and gathers each integer stored under "instance", at any depth. An
// "instance" of another type is not taken as an id, but it is still searched for nested ones.
void CollectInstanceIds(const nlohmann::json& node, std::unordered_set<std::int64_t>& ids) {
    if (node.is_object()) {
        if (const auto it = node.find("instance"); it != node.end() && it->is_number_integer()) {
            ids.insert(it->get<std::int64_t>());
        }
        for (const auto& [k, v] : node.items()) {
            CollectInstanceIds(v, ids);
        }
    } else if (node.is_array()) {
        for (const auto& v : node) {
            CollectInstanceIds(v, ids);
        }
    }
}

}  // namespace

ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

// The audio objects come from ObjectManager, whose Initialize makes them, so it has to run before
// this. Without an ObjectManager the sound manager gets null for both.
void ResourceManager::Initialize() {
    ObjectManager* objects = GameManager::Instance().objManager();
    ProjectRoot* host = objects != nullptr ? objects->project : nullptr;
    mABMgr = std::make_unique<AssetBundleManager>(host, nullptr);
    // The managers that take *this are owned here as well, so the reference stays good for as long
    // as they live.
    saMgr = std::make_unique<AtlasManager>(*this);
    soundMgr = std::make_unique<SoundManager>(
        *this, objects != nullptr ? objects->audioSourceBg.get() : nullptr,
        objects != nullptr ? objects->audioSourceClip.get() : nullptr);
    fontMgr = std::make_unique<FontManager>(*this);
    prefabsMgr = std::make_unique<PrefabsManager>(*this);
    DebuggerUtil::Log("ResourceManager.Initialize.end");
}

void ResourceManager::OnUpdate(float deltaTime) {
    if (mABMgr) {
        mABMgr->OnUpdate(deltaTime);
    }
}

void ResourceManager::OnDispose() {
    // The bundles go first, taking their assets; the pools then only forget them.
    if (mABMgr) {
        mABMgr->Dispose();
        mABMgr.reset();
    }
    if (saMgr) {
        saMgr->Dispose();
        saMgr.reset();
    }
    if (soundMgr) {
        soundMgr->Dispose();
        soundMgr.reset();
    }
    if (fontMgr) {
        fontMgr->Dispose();
        fontMgr.reset();
    }
    if (shaderMgr) {
        shaderMgr->Dispose();
        shaderMgr.reset();
    }
    if (prefabsMgr) {
        prefabsMgr->Dispose();
        prefabsMgr.reset();
    }
    // With mABMgr already reset, DropUnusedAssets on this manager returns 0 at once, which leaves
    // the Lua collection as the work done here.
    ClearMemory();
}

// Runs the Lua garbage collection, then drops unused assets on the manager registered with
// GameManager. Either step is skipped when its manager is absent.
void ResourceManager::ClearMemory() {
    if (auto* lua = LuaRuntime::LuaManager::Instance()) {
        lua->LuaGC();
    }
    if (auto* res = GameManager::Instance().resManager()) {
        res->DropUnusedAssets();
    }
}

// Needs the bundle manager, because the indexes are read from a bundle. Until this has run,
// PrefabsManager finds no effect by name.
void ResourceManager::LoadAllResIdx() {
    if (saMgr) {
        saMgr->LoadAtlasIndex();
        saMgr->LoadBigSpriteIndex();
    }
    if (prefabsMgr) {
        prefabsMgr->LoadUiEffIndex();
        prefabsMgr->Load3DEffIndex();
    }
}

void ResourceManager::LoadNameIndex(std::string_view indexName,
                                    std::unordered_map<std::string, std::string>& into,
                                    std::string_view duplicateError, std::string_view doneMessage) {
    std::string why;
    // Passing into as the known names lets an earlier load win. Loading the same index again
    // changes nothing and reports each of its names as a duplicate. A missing index reads as empty
    // text, which Parse rejects.
    auto index = NameIndex::Parse(LoadText(kIndexBundle, std::string(indexName)), into, why);
    if (!index) {
        // Parse supplies the rest of the sentence, as in: name index "uieffindex" is missing or
        // not a JSON object of name lists.
        platform::log::Error("name index \"" + std::string(indexName) + "\"" + why);
        return;
    }
    // Checked in full before anything goes in, so a malformed index changes nothing.
    into.merge(index->groups);
    for (const auto& n : index->duplicates) {
        platform::log::Error(std::string(duplicateError) + n);
    }
    DebuggerUtil::Log(doneMessage);
}

// Null when there is no bundle manager or it has no such asset; the message appears only in
// LogMode, so callers must check the result themselves.
platform::scene::Object* ResourceManager::LoadAsset(std::string_view abName,
                                                    std::string_view assetName,
                                                    platform::assets::AssetType type) {
    platform::scene::Object* asset = mABMgr ? mABMgr->LoadAB(abName, assetName, type) : nullptr;
    if (asset == nullptr) {
        LogModeError("There is no asset with name \"" + std::string(assetName) + "\" in " +
                     std::string(abName));
    }
    return asset;
}

// The text comes back as a trimmed copy. A missing asset and a blank one both give an empty
// string, so the caller cannot tell them apart.
std::string ResourceManager::LoadText(const std::string& folder, const std::string& sName,
                                      const Func& /*action*/, const Func& /*func*/) {
    const auto* text = LoadAsset<platform::assets::TextAsset>(ToLower(folder), sName);
    return text != nullptr ? std::string(platform::strings::Trim(text->text)) : std::string();
}

void ResourceManager::SetSprite(platform::ui::Image* img, const std::string& sName,
                                const Func& func) {
    if (img == nullptr || sName.empty()) {
        LogModeError("img or sName is null");
        return;
    }
    // A sprite that is not found clears the image instead of leaving the old picture, and func
    // still runs.
    img->set_sprite(saMgr ? saMgr->LoadSprite(sName) : nullptr);
    if (func) {
        func();
    }
}

void ResourceManager::SetWorldSprite(platform::render::SpriteRenderer* sr, const std::string& sName,
                                     const Func& func) {
    if (sr == nullptr || sName.empty()) {
        LogModeError("sr or sName is null");
        return;
    }
    platform::assets::Sprite* sprite = saMgr ? saMgr->LoadSprite(sName) : nullptr;
    // Assigned even when null, so an unknown name blanks the renderer.
    sr->sprite = sprite;
    if (func) {
        func();
    }
}

void ResourceManager::SetBigSprite(platform::render::SpriteRenderer* sr, const std::string& sName,
                                   const Func& func) {
    if (sr == nullptr) {
        DebuggerUtil::LogError("sr is null");
        return;
    }
    // Unlike SetWorldSprite, this keeps the current sprite when the new one cannot be loaded. func
    // runs in both cases.
    if (platform::assets::Sprite* sprite = saMgr ? saMgr->LoadBigSprite(sName) : nullptr) {
        sr->sprite = sprite;
    }
    if (func) {
        func();
    }
}

// The loaders from here to LoadAudio only forward. They return null without calling the callbacks
// while their manager does not exist, which is the case before Initialize and after OnDispose.
platform::scene::GameObject* ResourceManager::LoadUi(const std::string& filePath,
                                                     const PrefabsManager::InstanceFunc& func) {
    return prefabsMgr ? prefabsMgr->LoadUi(filePath, func) : nullptr;
}

platform::scene::GameObject* ResourceManager::LoadUiListItem(const std::string& filePath) {
    return prefabsMgr ? prefabsMgr->LoadUiListItem(filePath) : nullptr;
}

platform::scene::GameObject* ResourceManager::LoadUiInspectItem(const std::string& filePath) {
    return prefabsMgr ? prefabsMgr->LoadUiInspectItem(filePath) : nullptr;
}

platform::scene::GameObject* ResourceManager::LoadUiEff(platform::scene::Transform* p,
                                                        const std::string& effName,
                                                        platform::math::Vector3 scale,
                                                        const Func& effFunc,
                                                        platform::math::Vector3 offset) {
    return prefabsMgr ? prefabsMgr->LoadUiEff(p, effName, scale, effFunc, offset) : nullptr;
}

platform::scene::GameObject* ResourceManager::Load3dEff(platform::scene::Transform* p,
                                                        const std::string& effName,
                                                        platform::math::Vector3 scale,
                                                        const Func& effFunc,
                                                        platform::math::Vector3 offset) {
    return prefabsMgr ? prefabsMgr->Load3dEff(p, effName, scale, effFunc, offset) : nullptr;
}

platform::scene::GameObject* ResourceManager::LoadModel(const std::string& folder,
                                                        const std::string& sName,
                                                        const PrefabsManager::InstanceFunc& action,
                                                        const PrefabsManager::InstanceFunc& func) {
    return prefabsMgr ? prefabsMgr->LoadModel(folder, sName, action, func) : nullptr;
}

platform::audio::AudioClip* ResourceManager::LoadAudio(const std::string& folder,
                                                       const std::string& sName, const Func& action,
                                                       const Func& func) {
    return soundMgr ? soundMgr->PlayAudioClip(folder, sName, action, func) : nullptr;
}

// Does nothing once the bundle manager is gone, so a late call during shutdown has no effect.
void ResourceManager::UnLoadAB(const std::string& abName, bool isNow) {
    if (mABMgr) {
        mABMgr->UnloadAssetBundle(abName, isNow);
    }
}

// Writes the keys of the loaded bundles, one per line. It does nothing in DebugMode or without a
// bundle manager.
void ResourceManager::TakeSnapshot() {
    if (AppConst::DebugMode || !mABMgr) {
        return;
    }
    const fs::path root = AppConst::appABDir();
    std::error_code ec;
    // The first call writes A and the next one B. Further calls overwrite B and leave the baseline
    // in A alone until ClearSnapshot removes it.
    const fs::path path = fs::exists(root / kSnapshotA, ec) ? root / kSnapshotB : root / kSnapshotA;
    std::vector<std::string> keys;
    for (const auto& [key, info] : mABMgr->LoadedAssetBundles()) {
        keys.push_back(key);
    }
    // An output stream does not create folders, so the directory has to exist before the file is
    // opened.
    fs::create_directories(root, ec);
    WriteLines(path, keys);
}

// Removes the baseline too, so the next TakeSnapshot starts a new comparison.
void ResourceManager::ClearSnapshot() {
    if (AppConst::DebugMode) {
        return;
    }
    const fs::path root = AppConst::appABDir();
    std::error_code ec;
    for (const char* name : {kSnapshotA, kSnapshotB, kDiff}) {
        // The error_code overload does not throw when a file cannot be removed, so the loop goes
        // on to the next name.
        fs::remove(root / name, ec);
    }
}

// Reports the bundles that are in the second snapshot but not in the first. If A lists x and B
// lists x and y, then y is logged and written to the diff file. Bundles that were unloaded in
// between are not mentioned.
void ResourceManager::DiffSnapshot() {
    if (AppConst::DebugMode) {
        return;
    }
    const fs::path root = AppConst::appABDir();
    std::error_code ec;
    // A B that already exists is used as it stands. Otherwise a snapshot is taken now, and if A
    // was missing too, that one becomes A. B is then still missing, and there is nothing to
    // compare yet.
    if (!fs::exists(root / kSnapshotB, ec)) {
        TakeSnapshot();
        if (!fs::exists(root / kSnapshotB, ec)) {
            return;
        }
    }
    const auto a = ReadLines(root / kSnapshotA);
    const std::unordered_set<std::string> before(a.begin(), a.end());
    std::vector<std::string> remaining;
    for (const auto& line : ReadLines(root / kSnapshotB)) {
        if (!line.empty() && !before.contains(line)) {
            remaining.push_back(line);
        }
    }
    if (remaining.empty()) {
        return;
    }
    for (const auto& stem : remaining) {
        platform::log::Error("Remain file:>>>" + stem);
    }
    WriteLines(root / kDiff, remaining);
}

// An asset counts as in use in two ways: a pool holds a pointer to it, or its instance id appears
// in the dumped tree of a pooled template or a scene root. A new pool of assets has to be added
// here, or its assets look unused unless a tree refers to them. A bare pointer kept elsewhere does
// not count.
std::size_t ResourceManager::DropUnusedAssets() {
    if (!mABMgr) {
        return 0;
    }
    std::unordered_set<const platform::scene::Object*> held;
    std::unordered_set<std::int64_t> referenced;
    if (saMgr) {
        for (const auto& [group, entry] : saMgr->pools) {
            for (const auto& [name, sprite] : entry._items) {
                held.insert(sprite.get());
            }
        }
    }
    if (soundMgr) {
        for (const auto& [key, item] : soundMgr->pools) {
            held.insert(item.ac.get());
        }
    }
    if (fontMgr) {
        for (const auto& [name, font] : fontMgr->fonts) {
            held.insert(font.get());
        }
    }
    if (shaderMgr) {
        for (const auto& [name, shader] : shaderMgr->mShaders) {
            held.insert(shader.get());
        }
    }
    if (prefabsMgr) {
        for (const auto& [key, entry] : prefabsMgr->prefabPool) {
            if (const auto* prefab = entry.prefab.get()) {
                held.insert(prefab);
                // The template's own pointer is not enough: the assets it refers to must stay too,
                // even while no instance of it is in the scene.
                CollectInstanceIds(platform::scene::DumpTree(*prefab), referenced);
            }
        }
    }
    // Without a current world there is no scene to search, and only the pools and templates keep
    // assets.
    if (auto* world = platform::scene::World::CurrentOrNull()) {
        for (const auto* root : world->AllRoots()) {
            CollectInstanceIds(platform::scene::DumpTree(*root), referenced);
        }
    }
    // The test is true for an asset still in use. It captures the two sets by reference, which
    // works because they live until this call returns.
    return mABMgr->DropUnusedAssets([&](const platform::scene::Object* asset) {
        return held.contains(asset) || referenced.contains(asset->GetInstanceID());
    });
}

}  // namespace core::manager
