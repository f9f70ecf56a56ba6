// The scene helpers of Util as scripts call them, over the first scene's objects and
// the resource facade of a published tree: scene objects, layers and sorting, cameras,
// audio, tweens, resources, command records and routines on the root component.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "AppConst.h"
#include "LuaConst.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "core/manager/GameManager.h"
#include "core/manager/ObjectManager.h"
#include "core/manager/ResourceManager.h"
#include "core/net/NetCmdData.h"
#include "core/util/EncodeUtil.h"
#include "platform/assets/Font.h"
#include "platform/assets/TextAsset.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/CaptureSink.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Graphics.h"
#include "support/FirstSceneObjects.h"
#include "support/PublishedTree.h"
#include "support/ScriptHost.h"

namespace {

using core::manager::GameManager;
using platform::log::CaptureSink;
using platform::log::Level;
using platform::scene::GameObject;
using wltest::ExpectLua;

// node makes an object at the top of the scene or, with a parent, below it; the tests build their
// small hierarchies with it.
constexpr const char* kPrelude = R"lua(
Util = core.gameutil.Util
V3 = platform.math.Vector3
function node(name, parent)
  local go = platform.scene.GameObject.New(name)
  if parent then go.transform:SetParent(parent.transform, false) end
  return go
end
)lua";

// Gives null both when nothing is found under the path and when the object lacks the component, so
// callers can check one pointer.
template <class T>
T* ComponentOf(const char* path) {
    GameObject* go = GameObject::Find(path);
    return go != nullptr ? go->GetComponent<T>() : nullptr;
}

// Each test gets a published resource tree, the first scene's objects, running managers and a
// fresh Lua state with the prelude. Scripts do the calling; C++ looks at the same objects and
// steps the player when something needs frames to pass.
class UtilSceneScriptTest : public ::testing::Test {
  protected:
    // The logging switches are turned on because several tests look for logged messages. The scene
    // objects are loaded before the managers start, and the resource index is read before any
    // script runs, since scripts load assets by name.
    void SetUp() override {
        platform::log::Logger::Engine().SetEnabled(true);
        core::gameutil::DebuggerUtil::useLog = true;
        AppConst::LogMode = true;
        LuaConst::ResetPaths();
        wltest::LoadFirstSceneObjects();
        GameManager::Instance().Init();
        GameManager::Instance().resManager()->LoadAllResIdx();
        host.emplace();
        host->Run(kPrelude);
    }
    // The Lua state is not reset here: as a member declared after tree, host is destroyed later
    // than the managers but before the tree. LuaConst's paths are static, so they are reset for
    // the next test.
    void TearDown() override {
        GameManager::Instance().Shutdown();
        LuaConst::ResetPaths();
    }
    // Steps the player in tenths of a second. Adding 0.5 before the cast rounds to the nearest
    // count, so 0.6 gives 6 steps even if the product comes out slightly below 6.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) {
            tree.player().Step(0.1);
        }
    }
    // Writes a Lua module in the encrypted form below the application's Lua folder. A name may
    // contain folders, which are created first. The stream is a temporary, so the file is closed
    // and complete when the statement ends.
    void Script(const std::string& name, const std::string& code) {
        const auto path = std::filesystem::path(LuaConst::appLuaDir()) / (name + ".lua");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << core::util::EncodeUtil::EncryptLua(code);
    }
    // Valid from SetUp until TearDown, while the manager is registered.
    core::manager::ObjectManager& objects() { return *GameManager::Instance().objManager(); }

    wltest::PublishedTree tree;
    std::optional<wltest::ScriptHost> host;
};

TEST_F(UtilSceneScriptTest, SceneObjects) {
    // The module fills the global Bag, whose gameObject field shows later that the LuaBehaviour
    // bound it to its object.
    Script("Bag", "Bag = {}");
    // root holds a and c, and b lies below a; the counts and paths in the cases rest on this
    // shape.
    host->Run("root = node('root'); a = node('a', root); b = node('b', a); c = node('c', root)");
    // The cases share one Lua state and run in order, so later ones use what earlier ones made.
    // The clone starts from position 0 and scale 1 but keeps its child b. GetOrCreate returns an
    // existing component, and also takes a component in place of its object; AppConst gives nil as
    // its type argument, while a plain table raises an error. ClearChildren still leaves a count
    // of 2, because the children go later.
    ExpectLua(
        *host,
        {
            {"return Util.GetChild(root.transform, 'a/b') == b", "true"},
            {"local ok, e = pcall(Util.GetChild, root.transform, 'zz')\n"
             "return tostring(ok) .. ' ' .. tostring(e:find('has no child', 1, true) ~= nil)",
             "false true"},
            {"return tostring(Util.CheckNull(nil)) .. ' ' .. tostring(Util.CheckNull(root))",
             "true false"},
            {"local gone = node('gone')\n"
             "platform.scene.Object.DestroyImmediate(gone)\n"
             "return Util.CheckNull(gone)",
             "true"},
            {"a.transform.localPosition = V3(1, 2, 3); a.transform.localScale = V3(2, 2, 2)\n"
             "local copy = Util.CloneObjAndSetDefaultTransform(a)\n"
             "return table.concat({copy.name, tostring(copy.transform.localPosition),\n"
             "  tostring(copy.transform.localScale), copy.transform.childCount,\n"
             "  tostring(copy ~= a)}, ' ')",
             "a (0.00, 0.00, 0.00) (1.00, 1.00, 1.00) 1 true"},
            {"local copy = Util.Instantiate(a)\n"
             "return copy.name .. ' ' .. copy.transform.childCount .. ' ' ..\n"
             "  tostring(copy.transform.parent)",
             "a 1 nil"},
            {"local copy = Util.Instantiate(a, V3(4, 5, 6), platform.math.Quaternion.identity)\n"
             "return copy.transform.position",
             "(4.00, 5.00, 6.00)"},
            {"return (pcall(Util.Instantiate, nil))", "false"},
            {"img = Util.GetOrCreate(c, platform.ui.Image)\n"
             "return tostring(img.gameObject == c) .. ' ' ..\n"
             "  tostring(Util.GetOrCreate(c, platform.ui.Image) == img)",
             "true true"},
            {"return Util.GetOrCreate(img, platform.ui.Text).gameObject == c", "true"},
            {"return Util.GetOrCreate(c, platform.scene.Transform) == c.transform", "true"},
            {"return tostring(Util.GetOrCreate(nil, platform.ui.Image)) .. ' ' ..\n"
             "  tostring(Util.GetOrCreate(c, AppConst))",
             "nil nil"},
            {"return (pcall(Util.GetOrCreate, c, {}))", "false"},
            {"lb = Util.GetOrCreate(c, Client.ObjBehaviour.LuaBehaviour)\n"
             "lb.luaFile = 'Bag'; lb:OnAwake()\n"
             "return tostring(Bag.gameObject == c) .. ' ' ..\n"
             "  tostring(Util.GetOrCreate(c, Client.ObjBehaviour.LuaBehaviour) == lb)",
             "true true"},
            {"oldImage = Util.GetOrCreate(b, platform.ui.Image)\n"
             "local new = Util.GetOrAddComponent(platform.ui.Image, b, true)\n"
             "local text = Util.GetOrAddComponent(platform.ui.Text, b, false)\n"
             "return tostring(new ~= oldImage) .. ' ' ..\n"
             "  tostring(text == Util.GetOrAddComponent(platform.ui.Text, b, false))",
             "true true"},
            {"Util.DisposeSceneObject(root) return Util.CheckNull(root)", "false"},
            {"Util.CreateNoDestroy('keeper'); Util.CreateNoDestroy('keeper')\n"
             "return 'asked'",
             "asked"},
            {"Util.ClearChildren(root.transform); Util.ClearChildren(nil)\n"
             "return root.transform.childCount",
             "2"},
        });
    // Destruction asked for by scripts takes effect in this step: root's children drop from 2 to
    // 0, and a and the replaced image now count as null although Lua still holds their values.
    tree.player().Step(0.1);
    ExpectLua(*host,
              {{"return table.concat({root.transform.childCount, tostring(Util.CheckNull(a)),\n"
                "  tostring(Util.CheckNull(oldImage))}, ' ')",
                "0 true true"}});
    // CreateNoDestroy was asked twice for the same name and must have made one object. Each match
    // adds 1, as the comparison converts to 0 or 1.
    int keepers = 0;
    for (int i = 0; i < objects().notDestryTrans->childCount(); ++i) {
        keepers += objects().notDestryTrans->GetChild(i)->gameObject()->name() == "keeper";
    }
    EXPECT_EQ(keepers, 1);
}

TEST_F(UtilSceneScriptTest, LayersAndSorting) {
    // rb sits below an inactive object, so the cases that check it show that layer and sorting
    // changes reach hidden children too.
    host->Run(R"lua(
        fx = node('fx')
        ra = Util.GetOrCreate(node('a', fx), platform.render.SpriteRenderer)
        hidden = node('hidden', fx)
        rb = Util.GetOrCreate(node('b', hidden), platform.render.SpriteRenderer)
        hidden:SetActive(false)
        panel = node('panel', fx)
    )lua");
    // The ID is looked up here, since the test needs the number that the script reads back from
    // the renderer.
    const std::string normal = std::to_string(platform::render::SortingLayer::NameToID("Normal"));
    const CaptureSink log;
    // The cases build on each other. Passing the layer 'Normal' by name changes the layer ID, and
    // the number 3 leaves it at 0. ChangeParticSorting adds to the order, 7 + 5 = 12, where
    // ChangeObjSorting sets it. GetLayerOrder answers -1 until fx gets a canvas. With that canvas
    // at 9, an effect offset of 2 gives 11.
    ExpectLua(
        *host,
        {
            {"Util.ChangeObjLayer(fx, 'UI') return rb.gameObject.layer", "5"},
            {"Util.ChangeLayers(fx, 8) return ra.gameObject.layer .. ' ' .. rb.gameObject.layer",
             "8 8"},
            {"Util.ChangeObjSorting(fx, 40, 3)\n"
             "return ra.sortingOrder .. ' ' .. rb.sortingOrder .. ' ' .. rb.sortingLayerID",
             "40 40 0"},
            {"Util.ChangeObjSorting(fx, 7, 'Normal')\n"
             "return rb.sortingOrder .. ' ' .. rb.sortingLayerID",
             "7 " + normal},
            {"Util.ChangeParticSorting(fx, 5, 0)\n"
             "return ra.sortingOrder .. ' ' .. rb.sortingOrder .. ' ' .. rb.sortingLayerID",
             "12 12 0"},
            {"Util.ChangeObjSorting(fx, 3, false, true)\n"
             "return rb.sortingOrder .. ' ' .. Util.GetLayerOrder(fx)",
             "3 -1"},
            {"Util.ChangeObjSorting(panel, 25, true, true)\n"
             "local canvas = Util.GetOrCreate(panel, platform.ui.Canvas)\n"
             "return table.concat({tostring(canvas.overrideSorting), canvas.sortingOrder,\n"
             "  canvas.sortingLayerName}, ' ')",
             "true 25 Normal"},
            {"Util.ChangeCanvasLayerOrder(fx, 'Default', 9)\n"
             "return Util.GetLayerOrder(fx) .. ' ' .. Util.GetLayerOrderInParent(ra.gameObject)",
             "9 9"},
            {"Util.SetEffectOrderBaseOnPanel(fx, 2) return ra.sortingOrder .. ' ' .. "
             "rb.sortingOrder",
             "11 11"},
            {"Util.SetUIEffectClip(nil) return 'asked'", "asked"},
        });
    // Both objects that were given a canvas by the sorting calls must also have a raycaster, which
    // the script did not ask for.
    EXPECT_NE(ComponentOf<platform::ui::GraphicRaycaster>("fx/panel"), nullptr);
    EXPECT_NE(ComponentOf<platform::ui::GraphicRaycaster>("fx"), nullptr);
    EXPECT_TRUE(log.Contains(Level::Error, "go is null"));
}

TEST_F(UtilSceneScriptTest, Cameras) {
    // A fixed screen size makes the aspect ratio 16:9, on which the half width below depends: 3 *
    // 1920 / 1080 = 5.3333.
    tree.player().application().screenWidth = 1920;
    tree.player().application().screenHeight = 1080;
    // The expected point takes the route through viewport coordinates: main camera first, then the
    // UI camera. It is worked out before the script sets orthographicSize to 3, so it matches only
    // if that assignment leaves the projection of this point as it was.
    const platform::math::Vector3 seen = core::gameutil::Util::GetUiCamera()->ViewportToWorldPoint(
        core::gameutil::Util::GetMainCamera()->WorldToViewportPoint({1, 1, 0}));
    char text[96];
    // Two decimals in parentheses is how a vector turns into text on the Lua side, so the results
    // can be compared as strings.
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", seen.x, seen.y, seen.z);
    // The last argument decides about the point at z = -20: with true the answer is the far-off
    // (10000, 10000, 0), with false it is something else. For the point at z = 0 both settings
    // give the same projected position.
    ExpectLua(
        *host,
        {
            {"return Util.GetUiCamera().gameObject.name .. ' ' ..\n"
             "  Util.GetMainCamera().gameObject.name",
             "UiCamera MainCamera"},
            {"Util.GetMainCamera().orthographicSize = 3\n"
             "return string.format('%.4f', Util.CameraHalfWidth())",
             "5.3333"},
            {"return Util.WorldToUiSpacePos(V3(0, 0, -20), true)", "(10000.00, 10000.00, 0.00)"},
            {"return Util.WorldToUiSpacePos(V3(0, 0, -20), false) ~= V3(10000, 10000, 0)", "true"},
            {"return Util.WorldToUiSpacePos(V3(1, 1, 0), true)", text},
            {"return Util.WorldToUiSpacePos(V3(1, 1, 0), false)", text},
        });
}

TEST_F(UtilSceneScriptTest, Audio) {
    // The sources are kept in Lua globals, so that the cases can read the properties that the
    // helpers change.
    host->Run("bg = Util.GetBgAudioSource(); com = Util.GetCommAudioSource(); calls = {}");
    const auto* bg = ComponentOf<platform::audio::AudioSource>("bgAudio");
    const auto* com = ComponentOf<platform::audio::AudioSource>("comAudio");
    ASSERT_TRUE(bg != nullptr && com != nullptr);
    const char* record = "function() calls[#calls + 1] = 'func' end";
    // The callback passed last runs first, hence "action func". Both have run by the time
    // PlayBgMusic returns. The source is disabled and its loop turned off beforehand to show that
    // playing turns both on.
    ExpectLua(
        *host,
        {
            {"return bg.gameObject.name .. ' ' .. com.gameObject.name", "bgAudio comAudio"},
            {"bg.enabled = false; bg.loop = false\n"
             "Util.PlayBgMusic('bgm/town', 'Main', function() calls[#calls + 1] = 'func' end,\n"
             "  function() calls[#calls + 1] = 'action' end)\n"
             "return table.concat(calls, ' ') .. ' ' .. tostring(bg.enabled) .. ' ' ..\n"
             "  tostring(bg.loop)",
             "action func true true"},
        });
    // The clip's name is made of the folder and the asset name in lower case, so 'Main' is found
    // as main.
    ASSERT_NE(bg->clip.get(), nullptr);
    EXPECT_EQ(bg->clip->name(), "bgm/town/main");
    EXPECT_TRUE(bg->isPlaying());
    // While the common music status is off, PlayCommMusic neither calls back nor enables the
    // source. Once it is on, the callback runs once and a loop flag set beforehand is cleared,
    // unlike the background music, which is set to loop.
    ExpectLua(*host, {
                         {"Util.SetBgAudioVol(0.25) return bg.volume", "0.25"},
                         {"Util.StopBgMusic() return bg.enabled", "false"},
                         {std::string("calls = {}; Util.SetCommMusicStatus(false)\n"
                                      "Util.PlayCommMusic('bgm/town', 'Main', 0.5, ") +
                              record + ")\nreturn #calls .. ' ' .. tostring(com.enabled)",
                          "0 false"},
                         {std::string("com.loop = true; Util.SetCommMusicStatus(true)\n"
                                      "Util.PlayCommMusic('bgm/town', 'Main', 0.5, ") +
                              record + ")\nreturn #calls .. ' ' .. tostring(com.loop)",
                          "1 false"},
                         {"Util.SetCommAudioVol(0.5) return com.volume", "0.5"},
                     });
    EXPECT_FALSE(bg->isPlaying());
    EXPECT_TRUE(com->isPlaying());
    const CaptureSink log;
    // The first case destroys the whole object, the second just the component, and each getter
    // answers nil and logs its own error. bg and com must not be used from here on, as they point
    // at what was destroyed.
    ExpectLua(*host, {
                         {"platform.scene.Object.DestroyImmediate(bg.gameObject)\n"
                          "return Util.GetBgAudioSource()",
                          "nil"},
                         {"platform.scene.Object.DestroyImmediate(com)\n"
                          "return Util.GetCommAudioSource()",
                          "nil"},
                     });
    EXPECT_TRUE(log.Contains(Level::Error, "bgAudioGo is null"));
    EXPECT_TRUE(log.Contains(Level::Error, "commonAudio is null"));
}

TEST_F(UtilSceneScriptTest, Tweens) {
    // Three tweens with different ends: the slider runs for a second and counts its completions,
    // the image empties in half a second, and the third is killed at once, after which its handle
    // reports that it is no longer active.
    ExpectLua(
        *host,
        {
            {"bar = Util.GetOrCreate(node('bar'), platform.ui.Slider); bar.maxValue = 100\n"
             "done = 0\n"
             "tw = Util.SliderDOFloatToFloat(20, 80, 1, bar, function() done = done + 1 end)\n"
             "return tostring(tw):match('^platform%.tween%.Tween') .. ' ' ..\n"
             "  tostring(tw:IsActive())",
             "platform.tween.Tween true"},
            {"fill = Util.GetOrCreate(node('fill'), platform.ui.Image); filled = false\n"
             "Util.ImageDOFloatToFloat(1, 0, 0.5, fill, function() filled = true end)\n"
             "stopped = Util.ImageDOFloatToFloat(0, 1, 0.5, Util.GetOrCreate(node('other'),\n"
             "  platform.ui.Image), nil)\n"
             "stopped:Kill()\n"
             "return stopped:IsActive()",
             "false"},
        });
    // Five steps bring the image exactly to its end, so its amount is 0 and its callback has run,
    // while the slider is still between 20 and 80.
    Seconds(0.5);
    ExpectLua(*host, {{"return bar.value > 20 and bar.value < 80", "true"},
                      {"return fill.fillAmount .. ' ' .. tostring(filled)", "0 true"}});
    // 1.1 seconds in all, a step beyond the slider's end, so rounding in the summed steps cannot
    // leave it short. The callback has run once and the finished tween is inactive.
    Seconds(0.6);
    ExpectLua(*host, {{"return bar.value .. ' ' .. done .. ' ' .. tostring(tw:IsActive())",
                       "80 1 false"}});
}

TEST_F(UtilSceneScriptTest, TheReturnedTweenIsAHandleScriptsSteer) {
    // Four tweens in different states for the checks below: one paused at the start, one played
    // twice, one that stays after its end, and one that waits half a second. The setters return
    // the tween, which allows the chained calls.
    host->Run(R"lua(
        function bar(name)
          local s = Util.GetOrCreate(node(name), platform.ui.Slider)
          s.maxValue = 100
          return s
        end
        s1, s2, s3, s4, s5, s6 = bar('s1'), bar('s2'), bar('s3'), bar('s4'), bar('s5'), bar('s6')
        paused = Util.SliderDOFloatToFloat(0, 10, 0.2, s1, nil); paused:Pause()
        loops = 0
        looped = Util.SliderDOFloatToFloat(0, 1, 0.2, s2, nil):SetLoops(2)
          :OnComplete(function() loops = loops + 1 end)
        kept = Util.SliderDOFloatToFloat(0, 1, 0.2, s3, nil):SetAutoKill(false)
        delayed = Util.SliderDOFloatToFloat(0, 1, 0.1, s4, nil):SetDelay(0.5)
    )lua");
    // Complete sets the final value, runs the callback and ends the tween within the call, with 5
    // seconds still to go. Kill(true) also moves to the final value, here 7. Handles compare equal
    // to themselves, and a setter returns an equal handle.
    ExpectLua(
        *host,
        {
            {"ended = false\n"
             "local t = Util.SliderDOFloatToFloat(0, 10, 5, s5, function() ended = true end)\n"
             "t:Complete()\n"
             "return s5.value .. ' ' .. tostring(ended) .. ' ' .. tostring(t:IsActive())",
             "10 true false"},
            {"local t = Util.SliderDOFloatToFloat(0, 7, 5, s6, nil); t:Kill(true)\n"
             "return s6.value",
             "7"},
            {"return tostring(paused == paused) .. ' ' .. tostring(paused ~= kept) .. ' ' ..\n"
             "  tostring(kept:SetUpdate(false) == kept)",
             "true true true"},
        });
    // At 0.3 s the looped tween is in its second round of 0.2 s, so its callback has not run. The
    // kept one finished at 0.2 s but stays active without auto-kill, and the delayed one is still
    // waiting.
    Seconds(0.3);
    ExpectLua(
        *host,
        {
            {"return tostring(paused:IsActive()) .. ' ' .. tostring(paused:IsPlaying())",
             "true false"},
            {"return tostring(looped:IsActive()) .. ' ' .. loops", "true 0"},
            {"return tostring(kept:IsComplete()) .. ' ' .. tostring(kept:IsActive())", "true true"},
            {"return tostring(delayed:IsActive()) .. ' ' .. tostring(s4.value < 1)", "true true"},
        });
    // At 0.8 s in all, the loops ended at 0.4 s and the delayed tween at 0.5 + 0.1 = 0.6 s. The
    // paused one needed 0.2 s from Play, not from its creation.
    host->Run("paused:Play()");
    Seconds(0.5);
    ExpectLua(*host, {
                         {"return s1.value", "10"},
                         {"return tostring(looped:IsActive()) .. ' ' .. loops", "false 1"},
                         {"return s4.value", "1"},
                     });
}

TEST_F(UtilSceneScriptTest, Resources) {
    auto* res = GameManager::Instance().resManager();
    // Loaded here and handed to nobody, so that ClearMemory has an asset in the cache that nothing
    // uses.
    platform::scene::Ref<platform::assets::TextAsset> unused =
        res->LoadAsset<platform::assets::TextAsset>("texts/config", "greeting");
    ASSERT_TRUE(unused);
    // hit counts finished loads over several cases; the totals expected below are running ones.
    host->Run("holder = node('holder'); hits = 0; function hit() hits = hits + 1 end");
    // The callbacks have run by the time each load returns: hits is 2 because the middle sprite
    // call passes nil, and LoadUiEff makes it 3. The last vector given to Load3dEff becomes the
    // local position. A path that climbs out with .. gives nil instead of a full path, and a plain
    // path gets the file scheme while a URL stays as it is.
    ExpectLua(
        *host,
        {
            {"Util.SetSprite(Util.GetOrCreate(node('icon'), platform.ui.Image), 'star', hit)\n"
             "Util.SetWorldSprite(Util.GetOrCreate(node('world'), "
             "platform.render.SpriteRenderer),\n"
             "  'coin', nil)\n"
             "Util.SetBigSprite(Util.GetOrCreate(node('big'), platform.render.SpriteRenderer),\n"
             "  'hall', hit)\n"
             "return hits",
             "2"},
            {"knight = Util.LoadGameObj('Hero', 'Knight', function(go) loaded = go end)\n"
             "return knight.name .. ' ' .. tostring(loaded == knight)",
             "Hero/Knight true"},
            {"local fx = Util.LoadUiEff(holder.transform, 'Sparkle', V3(1, 1, 1), hit, V3(0, 0, "
             "0))\n"
             "return fx.name .. ' ' .. tostring(fx.transform.parent == holder.transform) .. ' ' "
             "..\n"
             "  hits",
             "glow/sparkle true 3"},
            {"local blast = Util.Load3dEff(holder.transform, 'Blast', V3(0, 0, 0), nil, V3(1, 2, "
             "3))\n"
             "return blast.transform.localPosition.z",
             "3"},
            {"local panel = Util.LoadPrefab('login/LoginPanel', function(go) shown = go end)\n"
             "return panel ~= nil and shown == panel",
             "true"},
            {"return Util.LoadTxt('texts/config', 'greeting', nil)", "hello"},
            {"return Util.GetResLocalPath(game.util.ResPathType.Atlas) .. ' ' ..\n"
             "  Util.GetAssetExName(game.util.ResPathType.Audio, 'x')",
             "atlas/icons/ x.mp3"},
            {"return Util.GetFinalFullPath('lua/main.bundle') == AppConst.appABDir .. "
             "'lua/main.bundle'",
             "true"},
            {"return Util.GetFinalFullPath('../etc/passwd')", "nil"},
            {"return Util.AdjustStreamingAssetsUrl('/data/x') .. ' ' ..\n"
             "  Util.AdjustStreamingAssetsUrl('http://a/b')",
             "file:///data/x http://a/b"},
            {"Util.DestroyGameObj(knight, false) return Util.CheckNull(knight)", "false"},
            {"Util.ClearMemory() return 'asked'", "asked"},
        });
    // Looked up after ClearMemory has run: sprites still shown by a component keep their assets.
    EXPECT_EQ(ComponentOf<platform::ui::Image>("icon")->sprite()->name(), "star");
    EXPECT_EQ(ComponentOf<platform::render::SpriteRenderer>("world")->sprite->name(), "coin");
    EXPECT_EQ(ComponentOf<platform::render::SpriteRenderer>("big")->sprite->name(), "hall");
    // The Ref turns false when its asset is unloaded, which is what ClearMemory did.
    EXPECT_FALSE(unused) << "nothing referred to it";
    // DestroyGameObj left knight alive for the rest of the frame; after this step it counts as
    // null.
    tree.player().Step(0.1);
    ExpectLua(*host, {{"return Util.CheckNull(knight)", "true"}});
}

TEST_F(UtilSceneScriptTest, UnloadAssetFreesFontsAndTexturesBelowTheObject) {
    // The second picture and the label lie below an inactive object, which the search for fonts
    // has to enter as well.
    host->Run(R"lua(
        shown = node('shown')
        Util.SetSprite(Util.GetOrCreate(node('pic', shown), platform.ui.Image), 'star', nil)
        local hidden = node('hidden', shown)
        Util.SetSprite(Util.GetOrCreate(node('pic2', hidden), platform.ui.Image), 'star', nil)
        Util.GetOrCreate(node('label', hidden), platform.ui.Text)
        hidden:SetActive(false)
    )lua");
    auto font = std::make_unique<platform::assets::Font>("Body", std::vector<std::uint8_t>{});
    // Prepares some characters, so that the count of 0 checked at the end is a change made by
    // UnloadAsset.
    font->RequestCharactersInTexture("abc");
    GameObject* shown = GameObject::Find("shown");
    std::vector<platform::ui::Text*> texts;
    // The true includes inactive objects; without it the label below hidden would be missed and
    // the list would be empty.
    shown->GetComponentsInChildren(true, texts);
    ASSERT_EQ(texts.size(), 1u);
    // The text just points at the font; the test's unique_ptr owns it.
    texts[0]->font = font.get();
    platform::assets::Texture* texture = shown->transform()
                                             ->Find("pic")
                                             ->gameObject()
                                             ->GetComponent<platform::ui::Image>()
                                             ->sprite()
                                             ->texture.get();
    // Asking for the pixels loads them, so they are in memory when UnloadAsset is called.
    const std::size_t size = texture->pixels().size();
    ASSERT_GT(size, 0u);

    // Unloading works down from shown, and nil is accepted without an error.
    host->Run("Util.UnloadAsset(shown); Util.UnloadAsset(nil)");
    EXPECT_EQ(font->preparedCount(), 0u);
    EXPECT_FALSE(texture->pixelsLoaded());
    // Unloading drops the decoded pixels, not the texture: the next request restores the same
    // number of bytes.
    EXPECT_EQ(texture->pixels().size(), size) << "decoded again when asked for";
}

TEST_F(UtilSceneScriptTest, CommandRecordsComeFromThePoolAndGoBack) {
    const auto* pool = objects().GetPool<NetCmdData>();
    ASSERT_NE(pool, nullptr);
    // Taken before the script's first request, and equal at the end because cmd went back; records
    // made with NetCmdData() do not enter the pool.
    const int spare = pool->countInactive();
    // A hand-back clears the record, and the next request returns the same one, equal to the old
    // Lua value. So a script that keeps a record after handing it back may find itself sharing it
    // with the next user. Two new records with equal contents are not equal, as they are compared
    // by identity, and a negative firstVal raises an error.
    ExpectLua(
        *host,
        {
            {"cmd = Util.GetNetCmdData()\n"
             "cmd.firstVal = 3; cmd.secondVal = 4; cmd.cmdData = '\\0\\1\\2'\n"
             "return cmd.firstVal .. ' ' .. cmd.secondVal .. ' ' .. #cmd.cmdData",
             "3 4 3"},
            {"Util.AddToNetCmdDataPool(cmd) return cmd.firstVal .. ' ' .. #cmd.cmdData", "0 0"},
            {"return Util.GetNetCmdData() == cmd", "true"},
            {"Util.AddToNetCmdDataPool(cmd); Util.AddToNetCmdDataPool(nil) return 'back'", "back"},
            {"local n = NetCmdData(); n.firstVal = 7; n.cmdData = 'ab'; n:Clear()\n"
             "return n.firstVal .. ' ' .. #n.cmdData .. ' ' .. tostring(n == NetCmdData())",
             "0 0 false"},
            {"return (pcall(function() cmd.firstVal = -1 end))", "false"},
        });
    EXPECT_EQ(pool->countInactive(), spare);
}

TEST_F(UtilSceneScriptTest, RoutinesRunFrameSteppedOnTheRootComponent) {
    {
        // The block ends the capture before the working routines start. Without a root component
        // the function is not even begun, so ran stays nil.
        const CaptureSink log;
        host->Run("Util.StartRoutine(function() ran = true end)");
        EXPECT_TRUE(log.Contains(Level::Error, "StartRoutine: there is no root component"));
        EXPECT_EQ(host->Eval("return ran"), "nil");
    }
    GameObject* rootObject = GameObject::Create("ProjectRoot");
    // Any behaviour will do as the root component; the routines run on it and end with it.
    objects().projectHost = rootObject->AddComponent<platform::scene::Behaviour>();
    // The first routine goes through the kinds of wait: a bare yield is one frame, a number is
    // seconds, and the AppConst values are ready-made waits. The second counts frames until it is
    // stopped, the third fails after its first frame, and the fourth shows that a coroutine is
    // accepted in place of a function and starts without an argument.
    host->Run(R"lua(
        steps = {}
        local function step(s) steps[#steps + 1] = s end
        Util.StartRoutine(function()
          step('start')
          coroutine.yield()
          step('next')
          coroutine.yield(0.5)
          step('half')
          coroutine.yield(AppConst.WaitTenthSecond)
          step('tenth')
          coroutine.yield(AppConst.EndOfFrameWait)
          step('end')
        end)
        frames = 0
        Util.StartRoutine(function() while true do frames = frames + 1; coroutine.yield() end end)
        Util.StartRoutine(function() coroutine.yield(); error('boom') end)
        Util.StartRoutine(coroutine.create(function(x) handed = tostring(x) end))
    )lua");
    // Frames of 50 ms: the half second after the first frame is over at 0.55 s, the
    // tenth after that at 0.65 s or later; each check keeps a frame's distance.
    const struct {
        // Frames to step before the check, added to those before: 0, 1, 10, 12 and 16 frames, or
        // 0, 0.05, 0.5, 0.6 and 0.8 s. The first row steps nothing, so "start" proves that a
        // routine runs up to its first yield inside StartRoutine.
        int frames;
        const char* steps;
    } timeline[] = {
        {0, "start"},
        {1, "start next"},
        {9, "start next"},
        {2, "start next half"},
        {4, "start next half tenth end"},
    };
    // Opened before the first step, because the failing routine raises its error in the first
    // frame.
    const CaptureSink log;
    for (const auto& t : timeline) {
        for (int i = 0; i < t.frames; ++i) {
            tree.player().Step(0.05);
        }
        EXPECT_EQ(host->Eval("return table.concat(steps, ' ')"), t.steps) << t.frames;
    }
    EXPECT_TRUE(log.Contains(Level::Error, "routine error:"));
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_TRUE(log.Contains("stack traceback"));
    // StartRoutine refuses what it cannot run: a number, a coroutine that has already finished,
    // and the coroutine that is making the call.
    ExpectLua(*host, {
                         {"return handed", "nil"},
                         {"return (pcall(Util.StartRoutine, 5))", "false"},
                         {"local finished = coroutine.create(function() end)\n"
                          "coroutine.resume(finished)\n"
                          "return (pcall(Util.StartRoutine, finished))",
                          "false"},
                         {"local ok\n"
                          "coroutine.resume(coroutine.create(function()\n"
                          "  ok = pcall(Util.StartRoutine, coroutine.running())\n"
                          "end))\n"
                          "return ok",
                          "false"},
                     });
    // The counter's routine loops without end, so a value that stays the same over three more
    // steps shows that destroying the root stopped it.
    const std::string frames = host->Eval("return frames");
    platform::scene::Object::DestroyImmediate(rootObject);
    Seconds(0.3);
    EXPECT_EQ(host->Eval("return frames"), frames) << "routines end with their root";
}

}  // namespace
