// What scripts see of Util: every group of helpers, in one declaration, as
// core.gameutil.Util. The device values and the two data folders are properties.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "Client/Define/VersionInfo.h"
#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/Util.h"
#include "core/net/NetCmdData.h"
#include "platform/audio/AudioSource.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/ClassType.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Slider.h"

namespace {
using core::gameutil::Util;
using platform::lua::ClassType;
using platform::scene::Component;
using platform::scene::GameObject;

std::optional<Client::Define::VersionInfo> InitVersionInfo(std::optional<std::string> content) {
    if (!content) {
        return std::nullopt;
    }
    return Util::InitVersionInfo(*content);
}

bool CheckNull(const platform::lua::Value& go) {
    if (std::holds_alternative<std::monostate>(go)) {
        return true;
    }
    const auto* object = std::get_if<platform::scene::Ref<platform::scene::Object>>(&go);
    return object != nullptr && Util::CheckNull(*object);
}

const GameObject& TemplateOf(const GameObject* original) {
    if (original == nullptr) {
        throw std::invalid_argument("Instantiate: there is no template to copy");
    }
    return *original;
}

GameObject* Instantiate(const GameObject* original) {
    return Util::Instantiate(TemplateOf(original));
}

GameObject* InstantiateAt(const GameObject* original, platform::math::Vector3 position,
                          platform::math::Quaternion rotation) {
    return Util::Instantiate(TemplateOf(original), position, rotation);
}

Component* GetOrCreateOnObject(GameObject* go, ClassType type) {
    return Util::GetOrCreate(go, *type.info);
}

Component* GetOrCreateBesideImage(platform::ui::Image* image, ClassType type) {
    return Util::GetOrCreate(image != nullptr ? image->gameObject() : nullptr, *type.info);
}

Component* GetOrAddComponent(ClassType tp, GameObject* go, bool delExists) {
    return Util::GetOrAddComponent(*tp.info, go, delExists);
}

// The pooled record itself, so the one handed back is the one taken.
std::optional<SharedNetCmdData> GetNetCmdData() {
    auto record = Util::GetNetCmdData();
    if (!record) {
        return std::nullopt;
    }
    return SharedNetCmdData{std::move(record)};
}

void AddToNetCmdDataPool(std::optional<SharedNetCmdData> cmd) {
    if (cmd) {
        Util::AddToNetCmdDataPool(cmd->record);
    }
}

// The stack of the Lua runtime's state as the call sees it.
void PrintLuaStack() {
    if (auto* manager = LuaRuntime::LuaManager::Instance()) {
        Util::PrintLuaStack(manager->lua->L());
    }
}

void StartRoutine(const platform::lua::LuaRef& routine) {
    Util::StartRoutine(routine);
}
}  // namespace

WL_DECLARE_CLASS(core::gameutil::Util, "core.gameutil.Util") {
    using IntRange = int (*)(int, int);
    using FloatRange = float (*)(float, float);
    using SortingByLayer = void (*)(GameObject*, int, int);
    using SortingByName = void (*)(GameObject*, int, std::string_view);
    using SortingForUi = void (*)(GameObject*, int, bool, bool);

    // Lua runtime.
    c.StaticMethod("CallMethodNoReturn", &Util::CallMethodNoReturn, {"module", "func", "args"})
        .StaticMethod("CallLuaMethod", &Util::CallLuaMethod, {"module", "func", "args"})
        .StaticMethod("CallLuaMethodNoArgs", &Util::CallLuaMethodNoArgs, {"module", "func"})
        .StaticMethod("DoLuaFile", &Util::DoLuaFile, {"luaFile"})
        .StaticMethod("GetLuaPath", &Util::GetLuaPath)
        .StaticMethod("LuaPath", &Util::LuaPath, {"name"})
        .StaticMethod("PrintLuaStack", &PrintLuaStack)
        .StaticMethod("ClearLuaMemory", &Util::ClearLuaMemory)
        .StaticMethod("GetFloatingTextPrefab", &Util::GetFloatingTextPrefab)
        // Panels, engine switches, versions.
        .StaticMethod("ShowUiPanel", &Util::ShowUiPanel, {"panelName", "data"})
        .StaticMethod("SetDebugState", &Util::SetDebugState, {"state"})
        .StaticMethod("InitVersionInfo", &InitVersionInfo, {"content"})
        .StaticMethod("GetVersionInfo", &Util::GetVersionInfo, {"path"})
        // Preferences.
        .StaticMethod("GetKey", &Util::GetKey, {"key"})
        .StaticMethod("GetInt", &Util::GetInt, {"key", "defVal"})
        .StaticMethod("GetFloat", &Util::GetFloat, {"key", "defVal"})
        .StaticMethod("GetString", &Util::GetString, {"key", "defVal"})
        .StaticMethod("HasKey", &Util::HasKey, {"key"})
        .StaticMethod("SetInt", &Util::SetInt, {"key", "value"})
        .StaticMethod("SetFloat", &Util::SetFloat, {"key", "value"})
        .StaticMethod("SetString", &Util::SetString, {"key", "value"})
        .StaticMethod("RemoveData", &Util::RemoveData, {"key"})
        // Time and random numbers: the integer form of Random first.
        .StaticMethod("GetTime", &Util::GetTime)
        .StaticMethod("RandomTime", &Util::RandomTime)
        .StaticMethod("Random", static_cast<IntRange>(&Util::Random), {"min", "max"})
        .StaticMethod("Random", static_cast<FloatRange>(&Util::Random), {"min", "max"})
        .StaticMethod("IntRandom", &Util::IntRandom, {"fromVal", "toVal"})
        .StaticMethod("FloatRandom", static_cast<FloatRange>(&Util::FloatRandom),
                      {"fromVal", "toVal"})
        // Text, numbers, digests.
        .StaticMethod("Encode", &Util::Encode, {"message"})
        .StaticMethod("Decode", &Util::Decode, {"message"})
        .StaticMethod("IsNumeric", &Util::IsNumeric, {"str"})
        .StaticMethod("IsNumber", &Util::IsNumber, {"strNumber"})
        .StaticMethod("HashToMD5Hex", &Util::HashToMD5Hex, {"sourceStr"})
        .StaticMethod("md5", &Util::md5, {"source"})
        .StaticMethod("md5file", &Util::md5file, {"file"})
        // Files and folders.
        .StaticMethod("GetFileText", &Util::GetFileText, {"path"})
        .StaticMethod("FileExist", &Util::FileExist, {"path"})
        .StaticMethod("LoadDataFromTxt", &Util::LoadDataFromTxt, {"fn"})
        .StaticMethod("WriteTxt", &Util::WriteTxt, {"fn", "msg"})
        .StaticMethod("GetFileByteSize", &Util::GetFileByteSize, {"file"})
        .StaticMethod("GetFileSize", &Util::GetFileSize, {"size"})
        .StaticMethod("CopyDir", &Util::CopyDir, {"srcDir", "destDir", "filter"})
        .StaticProperty("DataPath", &Util::DataPath)
        .StaticProperty("PlayerDataPath", &Util::PlayerDataPath)
        // Device and memory.
        .StaticProperty("NetAvailable", &Util::NetAvailable)
        .StaticProperty("IsWifi", &Util::IsWifi)
        .StaticMethod("IsMobilePlatform", &Util::IsMobilePlatform)
        .StaticMethod("ClearMemory", &Util::ClearMemory)
        .StaticMethod("UpdateLoadingProgress", &Util::UpdateLoadingProgress,
                      {"text", "curr", "max"})
        .StaticMethod("Vibrate", &Util::Vibrate)
        // Resources.
        .StaticMethod("SetSprite", &Util::SetSprite, {"img", "sName", "func"})
        .StaticMethod("SetWorldSprite", &Util::SetWorldSprite, {"sr", "sName", "func"})
        .StaticMethod("SetBigSprite", &Util::SetBigSprite, {"sr", "sName", "func"})
        .StaticMethod("LoadGameObj", &Util::LoadGameObj, {"folder", "sName", "func"})
        .StaticMethod("DestroyGameObj", &Util::DestroyGameObj, {"go", "unLoadAB"})
        .StaticMethod("LoadUiEff", &Util::LoadUiEff, {"p", "effName", "scale", "effFunc", "offset"})
        .StaticMethod("Load3dEff", &Util::Load3dEff, {"p", "effName", "scale", "effFunc", "offset"})
        .StaticMethod("LoadPrefab", &Util::LoadPrefab, {"filePath", "func"})
        .StaticMethod("LoadTxt", &Util::LoadTxt, {"folder", "sName", "func"})
        .StaticMethod("GetResLocalPath", &Util::GetResLocalPath, {"resType"})
        .StaticMethod("GetAssetExName", &Util::GetAssetExName, {"tp", "filePath"})
        .StaticMethod("GetFinalFullPath", &Util::GetFinalFullPath, {"resPath"})
        .StaticMethod("AdjustStreamingAssetsUrl", &Util::AdjustStreamingAssetsUrl, {"url"})
        .StaticMethod("UnloadAsset", &Util::UnloadAsset, {"gameObj"})
        .StaticMethod("GetNetCmdData", &GetNetCmdData)
        .StaticMethod("AddToNetCmdDataPool", &AddToNetCmdDataPool, {"cmd"})
        // Scene objects.
        .StaticMethod("CheckNull", &CheckNull, {"go"})
        .StaticMethod("GetChild", &Util::GetChild, {"trans", "childName"})
        .StaticMethod("CloneObjAndSetDefaultTransform", &Util::CloneObjAndSetDefaultTransform,
                      {"go"})
        .StaticMethod("Instantiate", &Instantiate, {"template"})
        .StaticMethod("Instantiate", &InstantiateAt, {"template", "position", "rotation"})
        .StaticMethod("GetOrCreate", &GetOrCreateOnObject, {"go", "type"})
        .StaticMethod("GetOrCreate", &GetOrCreateBesideImage, {"image", "type"})
        .StaticMethod("GetOrAddComponent", &GetOrAddComponent, {"tp", "go", "delExists"})
        .StaticMethod("ClearChildren", &Util::ClearChildren, {"root"})
        .StaticMethod("DisposeSceneObject", &Util::DisposeSceneObject, {"go"})
        .StaticMethod("CreateNoDestroy", &Util::CreateNoDestroy, {"name"})
        .StaticMethod("StartRoutine", &StartRoutine, {"routine"})
        // Cameras.
        .StaticMethod("GetUiCamera", &Util::GetUiCamera)
        .StaticMethod("GetMainCamera", &Util::GetMainCamera)
        .StaticMethod("CameraHalfWidth", &Util::CameraHalfWidth)
        .StaticMethod("WorldToUiSpacePos", &Util::WorldToUiSpacePos, {"pos", "inScreen"})
        // Layers and sorting: the number form of ChangeObjSorting before the name form.
        .StaticMethod("ChangeObjLayer", &Util::ChangeObjLayer, {"parent", "layername"})
        .StaticMethod("ChangeLayers", &Util::ChangeLayers, {"go", "layer"})
        .StaticMethod("ChangeObjSorting", static_cast<SortingByLayer>(&Util::ChangeObjSorting),
                      {"go", "sort", "layer"})
        .StaticMethod("ChangeObjSorting", static_cast<SortingByName>(&Util::ChangeObjSorting),
                      {"go", "sort", "sortingName"})
        .StaticMethod("ChangeObjSorting", static_cast<SortingForUi>(&Util::ChangeObjSorting),
                      {"go", "sort", "isUI", "isNeedRay"})
        .StaticMethod("ChangeParticSorting", &Util::ChangeParticSorting, {"go", "sort", "layer"})
        .StaticMethod("ChangeCanvasLayerOrder", &Util::ChangeCanvasLayerOrder,
                      {"go", "canvasLayer", "sortingOrder"})
        .StaticMethod("GetLayerOrder", &Util::GetLayerOrder, {"go"})
        .StaticMethod("GetLayerOrderInParent", &Util::GetLayerOrderInParent, {"go"})
        .StaticMethod("SetEffectOrderBaseOnPanel", &Util::SetEffectOrderBaseOnPanel,
                      {"go", "offset"})
        .StaticMethod("SetUIEffectClip", &Util::SetUIEffectClip, {"go"})
        // Audio.
        .StaticMethod("GetBgAudioSource", &Util::GetBgAudioSource)
        .StaticMethod("GetCommAudioSource", &Util::GetCommAudioSource)
        .StaticMethod("PlayBgMusic", &Util::PlayBgMusic, {"folder", "sName", "func", "action"})
        .StaticMethod("PlayCommMusic", &Util::PlayCommMusic,
                      {"folder", "sName", "val", "func", "action"})
        .StaticMethod("SetBgAudioVol", &Util::SetBgAudioVol, {"val"})
        .StaticMethod("StopBgMusic", &Util::StopBgMusic)
        .StaticMethod("SetCommAudioVol", &Util::SetCommAudioVol, {"val"})
        .StaticMethod("SetCommMusicStatus", &Util::SetCommMusicStatus, {"status"})
        // Tweens.
        .StaticMethod("SliderDOFloatToFloat", &Util::SliderDOFloatToFloat,
                      {"fromVal", "toVal", "duration", "slider", "complete"})
        .StaticMethod("ImageDOFloatToFloat", &Util::ImageDOFloatToFloat,
                      {"fromVal", "toVal", "duration", "slider", "complete"});
}
