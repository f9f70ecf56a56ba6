#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "AppPrefs.h"
#include "Client/Define/VersionInfo.h"
#include "core/gameutil/ResPathUtil.h"
#include "core/gameutil/SortingUtil.h"
#include "core/ui/ShowDialogData.h"
#include "core/util/Base64.h"
#include "game/util/ResPathType.h"
#include "platform/loop/Routine.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/Value.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Tween.h"

class NetCmdData;
namespace platform::render {
class SpriteRenderer;
}
namespace platform::audio {
class AudioSource;
}
namespace platform::render {
class Camera;
}
namespace platform::ui {
class Image;
class Slider;
}  // namespace platform::ui

namespace core::gameutil {

// The static helpers scripts use most. Each group lives in its own source file.
// Util gathers the lower helper groups the managers share (preferences, Base64,
// sorting, resource paths) and adds the ones that stand on the managers.
class Util : public AppPrefs, public core::util::Base64, public SortingUtil, public ResPathUtil {
  public:
    // Versions (Util_Version.cpp).
    // None for empty text; std::invalid_argument for text with fewer than three parts.
    static std::optional<Client::Define::VersionInfo> InitVersionInfo(std::string_view content);
    // None when no file exists at path.
    static std::optional<Client::Define::VersionInfo> GetVersionInfo(const std::string& path);

    // Engine switches (Util_Engine.cpp).
    static void SetDebugState(bool state);

    // Time and random numbers (Util_Time.cpp). Both bounds are included; reversed
    // bounds are taken in either order.
    static std::int64_t GetTime();
    static std::string RandomTime();
    static int Random(int min, int max);
    static float Random(float min, float max);
    static int IntRandom(int fromVal, int toVal) { return Random(fromVal, toVal); }
    static float FloatRandom(float fromVal, float toVal) { return Random(fromVal, toVal); }

    // Text and numbers (Util_Text.cpp); Encode and Decode are Base64's.
    static bool IsNumeric(std::optional<std::string_view> str);
    static bool IsNumber(std::string_view strNumber);

    // Digests (Util_Crypto.cpp): 32 lowercase hexadecimal digits. md5file raises
    // std::runtime_error "md5file() fail, error:" + the cause.
    static std::string HashToMD5Hex(std::string_view sourceStr);
    static std::string md5(std::string_view source) { return HashToMD5Hex(source); }
    static std::string md5file(const std::string& file);

    // Files and folders (Util_Files.cpp). Unless stated otherwise a failure raises the
    // file system's error (std::filesystem::filesystem_error).
    static std::string GetFileText(const std::string& path);
    static bool FileExist(const std::string& path);
    // Empty text, with the error in the debug log, on failure.
    static std::string LoadDataFromTxt(std::string fn);
    // False, with the error in the debug log, on failure.
    static bool WriteTxt(std::string fn, std::string_view msg);
    static std::uint32_t GetFileByteSize(const std::string& file);
    static std::string GetFileSize(std::int64_t size);
    // Copies the tree, skipping files whose extension (".meta") equals filter.
    static void CopyDir(const std::string& srcDir, const std::string& destDir,
                        std::string_view filter);
    static std::string DataPath();
    static std::string PlayerDataPath();

    // Device (Util_Device.cpp).
    static bool NetAvailable();
    static bool IsWifi();
    static bool IsMobilePlatform();
    // The loading screen and the vibration have nothing to drive on this platform.
    static void UpdateLoadingProgress(std::string_view /*text*/, int /*curr*/, int /*max*/) {}
    static void Vibrate() {}

    // Resources (Util_Resources.cpp), through the resource facade of the registry; each
    // does nothing (or returns none) before the facade exists.
    static void SetSprite(platform::ui::Image* img, const std::string& sName,
                          const std::function<void()>& func = {});
    static void SetWorldSprite(platform::render::SpriteRenderer* sr, const std::string& sName,
                               const std::function<void()>& func = {});
    static void SetBigSprite(platform::render::SpriteRenderer* sr, const std::string& sName,
                             const std::function<void()>& func = {});
    // A model instance from prefabs/models/<folder>.
    static platform::scene::GameObject* LoadGameObj(
        const std::string& folder, const std::string& sName,
        const std::function<void(platform::scene::GameObject*)>& func = {});
    // Destroys an instance; with unLoadAB its template goes when it was the last one.
    static void DestroyGameObj(platform::scene::GameObject* go, bool unLoadAB = false);
    static platform::scene::GameObject* LoadUiEff(platform::scene::Transform* p,
                                                  const std::string& effName,
                                                  platform::math::Vector3 scale,
                                                  const std::function<void()>& effFunc,
                                                  platform::math::Vector3 offset);
    static platform::scene::GameObject* Load3dEff(platform::scene::Transform* p,
                                                  const std::string& effName,
                                                  platform::math::Vector3 scale,
                                                  const std::function<void()>& effFunc,
                                                  platform::math::Vector3 offset);
    // A UI panel instance from prefabs/panel/<filePath>.
    static platform::scene::GameObject* LoadPrefab(
        const std::string& filePath,
        const std::function<void(platform::scene::GameObject*)>& func = {});
    // The text asset read as Base64 and decoded (std::invalid_argument when it is not).
    static std::string LoadTxt(const std::string& folder, const std::string& sName,
                               const std::function<void()>& func = {});
    // None (with an error in the log) for an empty path or one that leaves the root.
    static std::optional<std::string> GetFinalFullPath(const std::string& resPath);
    static std::string AdjustStreamingAssetsUrl(const std::string& url);
    // Destroys the bundle assets that nothing refers to any more.
    static void ClearMemory();
    // Frees the distinct fonts of the texts, then the distinct textures of the images'
    // sprites, below gameObj (inactive ones too); nothing for none.
    static void UnloadAsset(platform::scene::GameObject* gameObj);
    // A command record from the object manager's pool (null before the pool exists; a
    // new one, with a warning, when all are taken), and its way back (a record handed
    // back twice is logged and kept once).
    static std::shared_ptr<NetCmdData> GetNetCmdData();
    static void AddToNetCmdDataPool(std::shared_ptr<NetCmdData> cmd);

    // Networking (Util_Net.cpp).
    // Registers the session and the two queues (once) and opens url, a complete ws:// or
    // wss:// URL (std::invalid_argument otherwise); an open session is closed first.
    static void ConnectServer(const std::string& url);
    // Queues cmd as a script command; cmd goes back to its pool during the call. Before
    // ConnectServer: "network is not started" in the log, and back to the pool.
    static void SendNetCmdData(std::shared_ptr<NetCmdData> cmd);

    // Scene objects (Util_Scene.cpp).
    // True for none and for a destroyed object.
    static bool CheckNull(const platform::scene::Ref<platform::scene::Object>& go);
    // The descendant at the path childName; std::runtime_error when there is none.
    static platform::scene::GameObject* GetChild(const platform::scene::Transform* trans,
                                                 std::string_view childName);
    static platform::scene::GameObject* CloneObjAndSetDefaultTransform(
        const platform::scene::GameObject* go);
    static platform::scene::GameObject* Instantiate(const platform::scene::GameObject& original);
    static platform::scene::GameObject* Instantiate(const platform::scene::GameObject& original,
                                                    platform::math::Vector3 position,
                                                    platform::math::Quaternion rotation);
    // The component of that type, added when missing; null for none or a class that is
    // not a component.
    static platform::scene::Component* GetOrCreate(platform::scene::GameObject* go,
                                                   const platform::scene::ClassInfo& type);
    template <class T>
    static T* GetOrCreate(platform::scene::GameObject* go);
    // The same on the scene object of a component (an image).
    template <class T>
    static T* GetOrCreate(const platform::scene::Component* component);
    // As GetOrCreate; with delExists an existing one is destroyed (at the end of the
    // frame) and a new one added.
    static platform::scene::Component* GetOrAddComponent(const platform::scene::ClassInfo& tp,
                                                         platform::scene::GameObject* go,
                                                         bool delExists);
    // Null for none; otherwise every T on go is destroyed and a new one added.
    template <class T>
    static T* Add(platform::scene::GameObject* go);
    template <class T>
    static T* Add(const platform::scene::Transform* transform);
    // The same for a class named at run time (scripts); an object's transform stays, and
    // is what a transform class gives.
    static platform::scene::Component* Add(platform::scene::GameObject* go,
                                           const platform::scene::ClassInfo& type);
    static void ClearChildren(const platform::scene::Transform* root);
    static void DisposeSceneObject(platform::scene::GameObject* /*go*/) {}

    // The root component (Util_Root.cpp), as the object manager knows it.
    // A persistent object of that name, unless the object manager has one already.
    static void CreateNoDestroy(const std::string& name);
    // Runs the routine on the root component; nothing (an error in the debug log) before
    // the boot has recorded it.
    static platform::loop::RoutineHandle StartRoutine(platform::loop::Routine routine);
    // A Lua function or coroutine, stepped as platform::lua::ScriptRoutine describes.
    static void StartRoutine(const platform::lua::LuaRef& routine);

    // Cameras (Util_Camera.cpp): the cameras of "UiCamera" and "MainCamera", looked up
    // again whenever the kept one is gone.
    static platform::render::Camera* GetUiCamera();
    static platform::render::Camera* GetMainCamera();
    static float CameraHalfWidth();
    // The UI position over a world point; (10000, 10000, 0), off every screen, when
    // inScreen asks for a visible point and it is behind the camera or outside its view.
    static platform::math::Vector3 WorldToUiSpacePos(platform::math::Vector3 pos, bool inScreen);

    // Audio (Util_Audio.cpp): the sources of "bgAudio" and "comAudio".
    static platform::audio::AudioSource* GetBgAudioSource();
    static platform::audio::AudioSource* GetCommAudioSource();
    // The clip comes from the sound pool (resource facade); func and action are passed on.
    static void PlayBgMusic(const std::string& folder, const std::string& sName,
                            const std::function<void()>& func = {},
                            const std::function<void()>& action = {});
    // Only while the effect source is enabled: the clip once, at volume val.
    static void PlayCommMusic(const std::string& folder, const std::string& sName, float val,
                              const std::function<void()>& func = {},
                              const std::function<void()>& action = {});
    static void SetBgAudioVol(float val);
    static void StopBgMusic();
    static void SetCommAudioVol(float val);
    static void SetCommMusicStatus(bool status);

    // Tweens (Util_Tween.cpp): a float from fromVal to toVal written into the control
    // while it exists; complete runs at the end.
    static platform::tween::Tween SliderDOFloatToFloat(float fromVal, float toVal, float duration,
                                                       platform::ui::Slider* slider,
                                                       std::function<void()> complete);
    static platform::tween::Tween ImageDOFloatToFloat(float fromVal, float toVal, float duration,
                                                      platform::ui::Image* slider,
                                                      std::function<void()> complete);

    // Lua (Util_Lua.cpp). The by-name calls reach the function at module + "." + func;
    // they do nothing while no Lua runtime is live (the last two give none) and skip a
    // missing function. A script error raises platform::lua::LuaError, whose message
    // carries the Lua traceback.
    //   CallMethodNoReturn: no arguments for an empty array, else the array as one.
    //   CallLuaMethod: the array as one argument; the first result read as an array.
    //   CallLuaMethodNoArgs: no arguments; every result, in order.
    static void CallMethodNoReturn(std::string_view module, std::string_view func,
                                   const platform::lua::Args& args);
    static std::optional<platform::lua::Args> CallLuaMethod(std::string_view module,
                                                            std::string_view func,
                                                            const platform::lua::Args& args);
    static std::optional<platform::lua::Args> CallLuaMethodNoArgs(std::string_view module,
                                                                  std::string_view func);
    // std::logic_error before the Lua runtime exists.
    static void DoLuaFile(std::string_view luaFile);
    static std::string GetLuaPath();
    static std::string LuaPath(std::string_view name);
    static void PrintLuaStack(lua_State* L);
    static void ClearLuaMemory();
    // The first element of Main.GetFloatingTextPrefab()'s array when it is a scene
    // object; none otherwise.
    static platform::scene::GameObject* GetFloatingTextPrefab();

    // Panels (Util_Ui.cpp): the UI manager's OnShowDialog; nothing before it exists.
    static void ShowUiPanel(const std::string& panelName,
                            std::optional<core::ui::ShowDialogData> data);

    // The advertising bridge (Util_Ads.cpp): a reward video for the scripts' index idx
    // (AdsData.GetReward(idx) when it played to its end; showTp is not used), and text
    // copied through the activity (nothing on a host without Java).
    static void ShowAD(std::int32_t idx, std::int32_t showTp);
    static void CopyQQ(const std::string& qq);
};

template <class T>
T* Util::GetOrCreate(platform::scene::GameObject* go) {
    if (go == nullptr) {
        return nullptr;
    }
    if (T* existing = go->GetComponent<T>()) {
        return existing;
    }
    return go->AddComponent<T>();
}

template <class T>
T* Util::GetOrCreate(const platform::scene::Component* component) {
    return component != nullptr ? GetOrCreate<T>(component->gameObject()) : nullptr;
}

template <class T>
T* Util::Add(platform::scene::GameObject* go) {
    static_assert(!std::is_base_of_v<platform::scene::Transform, T>,
                  "an object keeps its one transform");
    if (go == nullptr) {
        return nullptr;
    }
    std::vector<T*> existing;
    go->GetComponents<T>(existing);
    for (T* c : existing) {
        platform::scene::Object::Destroy(c);
    }
    return go->AddComponent<T>();
}

template <class T>
T* Util::Add(const platform::scene::Transform* transform) {
    return transform != nullptr ? Add<T>(transform->gameObject()) : nullptr;
}

}  // namespace core::gameutil
