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

Component* AddToObject(GameObject* go, ClassType type) {
    return Util::Add(go, *type.info);
}

Component* AddBesideTransform(platform::scene::Transform* transform, ClassType type) {
    return Util::Add(transform != nullptr ? transform->gameObject() : nullptr, *type.info);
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

// Read in place: the record's one shared handle is copied once, into the pool.
void AddToNetCmdDataPool(const SharedNetCmdData* cmd) {
    if (cmd != nullptr) {
        Util::AddToNetCmdDataPool(cmd->record);
    }
}

// The hand-back scripts make through the FFI: only that of a record OnRecvCmd is handling
// (the common case, without a lock); the declared form does the rest and logs.
bool HandBackDuringDispatch(SharedNetCmdData& cmd) noexcept {
    return cmd.record != nullptr && cmd.record->HandBackToPass();
}

void SendNetCmdData(const SharedNetCmdData* cmd) {
    if (cmd != nullptr) {
        Util::SendNetCmdData(cmd->record);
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
    c.StaticMethod<&Util::CallMethodNoReturn>("CallMethodNoReturn", {"module", "func", "args"})
        .StaticMethod<&Util::CallLuaMethod>("CallLuaMethod", {"module", "func", "args"})
        .StaticMethod<&Util::CallLuaMethodNoArgs>("CallLuaMethodNoArgs", {"module", "func"})
        .StaticMethod<&Util::DoLuaFile>("DoLuaFile", {"luaFile"})
        .StaticMethod<&Util::GetLuaPath>("GetLuaPath")
        .StaticMethod<&Util::LuaPath>("LuaPath", {"name"})
        .StaticMethod<&PrintLuaStack>("PrintLuaStack")
        .StaticMethod<&Util::ClearLuaMemory>("ClearLuaMemory")
        .StaticMethod<&Util::GetFloatingTextPrefab>("GetFloatingTextPrefab")
        // Panels, engine switches, versions.
        .StaticMethod<&Util::ShowUiPanel>("ShowUiPanel", {"panelName", "data"})
        .StaticMethod<&Util::ShowAD>("ShowAD", {"idx", "showTp"})
        .StaticMethod<&Util::CopyQQ>("CopyQQ", {"qq"})
        .StaticMethod<&Util::SetDebugState>("SetDebugState", {"state"})
        .StaticMethod<&InitVersionInfo>("InitVersionInfo", {"content"})
        .StaticMethod<&Util::GetVersionInfo>("GetVersionInfo", {"path"})
        // Preferences.
        .StaticMethod<&Util::GetKey>("GetKey", {"key"})
        .StaticMethod<&Util::GetInt>("GetInt", {"key", "defVal"})
        .StaticMethod<&Util::GetFloat>("GetFloat", {"key", "defVal"})
        .StaticMethod<&Util::GetString>("GetString", {"key", "defVal"})
        .StaticMethod<&Util::HasKey>("HasKey", {"key"})
        .StaticMethod<&Util::SetInt>("SetInt", {"key", "value"})
        .StaticMethod<&Util::SetFloat>("SetFloat", {"key", "value"})
        .StaticMethod<&Util::SetString>("SetString", {"key", "value"})
        .StaticMethod<&Util::RemoveData>("RemoveData", {"key"})
        // Time and random numbers: the integer form of Random first.
        .StaticMethod<&Util::GetTime>("GetTime")
        .StaticMethod<&Util::RandomTime>("RandomTime")
        .StaticMethod<static_cast<IntRange>(&Util::Random)>("Random", {"min", "max"})
        .StaticMethod<static_cast<FloatRange>(&Util::Random)>("Random", {"min", "max"})
        .StaticMethod<&Util::IntRandom>("IntRandom", {"fromVal", "toVal"})
        .StaticMethod<static_cast<FloatRange>(&Util::FloatRandom)>("FloatRandom",
                                                                   {"fromVal", "toVal"})
        // Text, numbers, digests.
        .StaticMethod<&Util::Encode>("Encode", {"message"})
        .StaticMethod<&Util::Decode>("Decode", {"message"})
        .StaticMethod<&Util::IsNumeric>("IsNumeric", {"str"})
        .StaticMethod<&Util::IsNumber>("IsNumber", {"strNumber"})
        .StaticMethod<&Util::HashToMD5Hex>("HashToMD5Hex", {"sourceStr"})
        .StaticMethod<&Util::md5>("md5", {"source"})
        .StaticMethod<&Util::md5file>("md5file", {"file"})
        // Files and folders.
        .StaticMethod<&Util::GetFileText>("GetFileText", {"path"})
        .StaticMethod<&Util::FileExist>("FileExist", {"path"})
        .StaticMethod<&Util::LoadDataFromTxt>("LoadDataFromTxt", {"fn"})
        .StaticMethod<&Util::WriteTxt>("WriteTxt", {"fn", "msg"})
        .StaticMethod<&Util::GetFileByteSize>("GetFileByteSize", {"file"})
        .StaticMethod<&Util::GetFileSize>("GetFileSize", {"size"})
        .StaticMethod<&Util::CopyDir>("CopyDir", {"srcDir", "destDir", "filter"})
        .StaticProperty("DataPath", &Util::DataPath)
        .StaticProperty("PlayerDataPath", &Util::PlayerDataPath)
        // Device and memory.
        .StaticProperty("NetAvailable", &Util::NetAvailable)
        .StaticProperty("IsWifi", &Util::IsWifi)
        .StaticMethod<&Util::IsMobilePlatform>("IsMobilePlatform")
        .StaticMethod<&Util::ClearMemory>("ClearMemory")
        .StaticMethod<&Util::UpdateLoadingProgress>("UpdateLoadingProgress",
                                                    {"text", "curr", "max"})
        .StaticMethod<&Util::Vibrate>("Vibrate")
        // Resources.
        .StaticMethod<&Util::SetSprite>("SetSprite", {"img", "sName", "func"})
        .StaticMethod<&Util::SetWorldSprite>("SetWorldSprite", {"sr", "sName", "func"})
        .StaticMethod<&Util::SetBigSprite>("SetBigSprite", {"sr", "sName", "func"})
        .StaticMethod<&Util::LoadGameObj>("LoadGameObj", {"folder", "sName", "func"})
        .StaticMethod<&Util::DestroyGameObj>("DestroyGameObj", {"go", "unLoadAB"})
        .StaticMethod<&Util::LoadUiEff>("LoadUiEff", {"p", "effName", "scale", "effFunc", "offset"})
        .StaticMethod<&Util::Load3dEff>("Load3dEff", {"p", "effName", "scale", "effFunc", "offset"})
        .StaticMethod<&Util::LoadPrefab>("LoadPrefab", {"filePath", "func"})
        .StaticMethod<&Util::LoadTxt>("LoadTxt", {"folder", "sName", "func"})
        .StaticMethod<&Util::GetResLocalPath>("GetResLocalPath", {"resType"})
        .StaticMethod<&Util::GetAssetExName>("GetAssetExName", {"tp", "filePath"})
        .StaticMethod<&Util::GetFinalFullPath>("GetFinalFullPath", {"resPath"})
        .StaticMethod<&Util::AdjustStreamingAssetsUrl>("AdjustStreamingAssetsUrl", {"url"})
        .StaticMethod<&Util::UnloadAsset>("UnloadAsset", {"gameObj"})
        .StaticMethod<&GetNetCmdData>("GetNetCmdData")
        .StaticMethod<&AddToNetCmdDataPool>("AddToNetCmdDataPool", {"cmd"})
        .FastStaticCall<SharedNetCmdData, &HandBackDuringDispatch>("AddToNetCmdDataPool")
        .StaticMethod<&SendNetCmdData>("SendNetCmdData", {"cmd"})
        .StaticMethod<&Util::ConnectServer>("ConnectServer", {"url"})
        // Scene objects.
        .StaticMethod<&CheckNull>("CheckNull", {"go"})
        .StaticMethod<&Util::GetChild>("GetChild", {"trans", "childName"})
        .StaticMethod<&Util::CloneObjAndSetDefaultTransform>("CloneObjAndSetDefaultTransform",
                                                             {"go"})
        .StaticMethod<&Instantiate>("Instantiate", {"template"})
        .StaticMethod<&InstantiateAt>("Instantiate", {"template", "position", "rotation"})
        .StaticMethod<&GetOrCreateOnObject>("GetOrCreate", {"go", "type"})
        .StaticMethod<&GetOrCreateBesideImage>("GetOrCreate", {"image", "type"})
        .StaticMethod<&GetOrAddComponent>("GetOrAddComponent", {"tp", "go", "delExists"})
        .StaticMethod<&AddToObject>("Add", {"go", "type"})
        .StaticMethod<&AddBesideTransform>("Add", {"transform", "type"})
        .StaticMethod<&Util::ClearChildren>("ClearChildren", {"root"})
        .StaticMethod<&Util::DisposeSceneObject>("DisposeSceneObject", {"go"})
        .StaticMethod<&Util::CreateNoDestroy>("CreateNoDestroy", {"name"})
        .StaticMethod<&StartRoutine>("StartRoutine", {"routine"})
        // Cameras.
        .StaticMethod<&Util::GetUiCamera>("GetUiCamera")
        .StaticMethod<&Util::GetMainCamera>("GetMainCamera")
        .StaticMethod<&Util::CameraHalfWidth>("CameraHalfWidth")
        .StaticMethod<&Util::WorldToUiSpacePos>("WorldToUiSpacePos", {"pos", "inScreen"})
        // Layers and sorting: the number form of ChangeObjSorting before the name form.
        .StaticMethod<&Util::ChangeObjLayer>("ChangeObjLayer", {"parent", "layername"})
        .StaticMethod<&Util::ChangeLayers>("ChangeLayers", {"go", "layer"})
        .StaticMethod<static_cast<SortingByLayer>(&Util::ChangeObjSorting)>("ChangeObjSorting",
                                                                            {"go", "sort", "layer"})
        .StaticMethod<static_cast<SortingByName>(&Util::ChangeObjSorting)>(
            "ChangeObjSorting", {"go", "sort", "sortingName"})
        .StaticMethod<static_cast<SortingForUi>(&Util::ChangeObjSorting)>(
            "ChangeObjSorting", {"go", "sort", "isUI", "isNeedRay"})
        .StaticMethod<&Util::ChangeParticSorting>("ChangeParticSorting", {"go", "sort", "layer"})
        .StaticMethod<&Util::ChangeCanvasLayerOrder>("ChangeCanvasLayerOrder",
                                                     {"go", "canvasLayer", "sortingOrder"})
        .StaticMethod<&Util::GetLayerOrder>("GetLayerOrder", {"go"})
        .StaticMethod<&Util::GetLayerOrderInParent>("GetLayerOrderInParent", {"go"})
        .StaticMethod<&Util::SetEffectOrderBaseOnPanel>("SetEffectOrderBaseOnPanel",
                                                        {"go", "offset"})
        .StaticMethod<&Util::SetUIEffectClip>("SetUIEffectClip", {"go"})
        // Audio.
        .StaticMethod<&Util::GetBgAudioSource>("GetBgAudioSource")
        .StaticMethod<&Util::GetCommAudioSource>("GetCommAudioSource")
        .StaticMethod<&Util::PlayBgMusic>("PlayBgMusic", {"folder", "sName", "func", "action"})
        .StaticMethod<&Util::PlayCommMusic>("PlayCommMusic",
                                            {"folder", "sName", "val", "func", "action"})
        .StaticMethod<&Util::SetBgAudioVol>("SetBgAudioVol", {"val"})
        .StaticMethod<&Util::StopBgMusic>("StopBgMusic")
        .StaticMethod<&Util::SetCommAudioVol>("SetCommAudioVol", {"val"})
        .StaticMethod<&Util::SetCommMusicStatus>("SetCommMusicStatus", {"status"})
        // Tweens.
        .StaticMethod<&Util::SliderDOFloatToFloat>(
            "SliderDOFloatToFloat", {"fromVal", "toVal", "duration", "slider", "complete"})
        .StaticMethod<&Util::ImageDOFloatToFloat>(
            "ImageDOFloatToFloat", {"fromVal", "toVal", "duration", "slider", "complete"});
}
