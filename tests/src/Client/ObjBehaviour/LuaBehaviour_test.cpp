// LuaBehaviour with a real Lua runtime, enciphered script files and templates in JSON;
// clicks go through the input source and the event system as a player's would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Client/ObjBehaviour/LuaBehaviour.h"
#include "LuaConst.h"
#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/ui/PointerUpDownListener.h"
#include "core/util/EncodeUtil.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "support/TempDir.h"

namespace {

using Client::ObjBehaviour::BindItem;
using Client::ObjBehaviour::LuaBehaviour;
using platform::scene::GameObject;

// Record writes what it was given to the global 'last' as text for the tests to read: no argument
// gives 'nil', the table {1, 'x'} gives 'array 2 x', and a game object gives 'object' and its
// name. The preset in ShopPanel.child shows whether binding keeps a table that is already there.
constexpr const char* kShopScript = R"(
ShopPanel = ShopPanel or {}
ShopPanel.child = { preset = 'kept' }
function ShopPanel.Awake(args) ShopPanel.awakeWith = args[1] end
function ShopPanel.Start() ShopPanel.started = true end
function ShopPanel.Fails() error('inside Fails') end
function ShopPanel.OnClose() ShopPanel.closed = true end
function ShopPanel.Record(a)
    if a == nil then last = 'nil'
    elseif type(a) == 'table' then last = 'array ' .. #a .. ' ' .. tostring(a[2])
    else last = 'object ' .. a.name end
end
)";

constexpr const char* kShopTemplate = R"({
  "name": "ShopPanel",
  "transform": {"type": "RectTransform"},
  "components": [{"type": "Client.ObjBehaviour.LuaBehaviour", "luaFile": "view/ShopPanel",
    "bindObjs": [
      {"name": "title", "obj": {"ref": "title", "component": "platform.ui.Text"}},
      {"name": "buy", "obj": {"ref": "buy"}},
      {"name": "icons", "objArr": [{"ref": "title"}, {"ref": "buy"}]},
      {"name": "group", "obj": {"ref": "group", "component": "Client.ObjBehaviour.LuaSubItem"}},
      {"name": "child", "obj": {"ref": "child", "component": "Client.ObjBehaviour.LuaBehaviour"}}
    ]}],
  "children": [
    {"name": "title", "transform": {"type": "RectTransform"},
     "components": [{"type": "platform.ui.Text", "text": "Shop"}]},
    {"name": "buy", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
       "anchoredPosition": [100, 100], "sizeDelta": [80, 40]},
     "components": [{"type": "platform.ui.Image"}, {"type": "platform.ui.Button"}]},
    {"name": "group", "components": [{"type": "Client.ObjBehaviour.LuaSubItem",
       "bindObjs": [{"name": "price", "obj": {"ref": "group/price"}}]}],
     "children": [{"name": "price"}]},
    {"name": "child", "components": [{"type": "Client.ObjBehaviour.LuaBehaviour", "instantiate": false,
       "bindObjs": [{"name": "label", "obj": {"ref": "child/label"}}]}],
     "children": [{"name": "label"}]}
  ]
})";

class LuaBehaviourTest : public ::testing::Test {
  protected:
    // The order matters: the data path is set and LuaConst is reset before the LuaManager is made,
    // so that scripts are looked up in the temporary folder. Canvas, raycaster and event system
    // together let a simulated click find a button. Logging is switched on because several tests
    // read the log.
    LuaBehaviourTest() {
        platform::log::Logger::Engine().SetEnabled(true);
        core::gameutil::DebuggerUtil::useLog = true;
        player.application().persistentDataPath = dir.str();
        LuaConst::ResetPaths();
        Script("view/ShopPanel.lua", kShopScript);
        manager = GameObject::Create("luaManager")->AddComponent<LuaRuntime::LuaManager>();
        canvas = GameObject::Create("Canvas", GameObject::TransformKind::Rect);
        canvas->AddComponent<platform::ui::Canvas>();
        canvas->AddComponent<platform::ui::GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<platform::ui::EventSystem>();
    }
    // LuaConst keeps its folders in statics that outlive the fixture, so they are reset on the way
    // out as well.
    ~LuaBehaviourTest() override { LuaConst::ResetPaths(); }

    // Writes the enciphered script to wanderlore/lua/ under the data path, where LuaConst's app
    // folder lies; call it before the script is first loaded. Binary mode keeps line-end
    // translation from changing the enciphered bytes, and the temporary stream closes at the end
    // of the statement, so the file is complete on return.
    void Script(const std::string& relative, const std::string& code) {
        const auto path = dir.path() / "wanderlore" / "lua" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << core::util::EncodeUtil::EncryptLua(code);
    }
    // Gives the copy under the canvas, where clicks can reach it, not the parsed tree. Awake has
    // run and the bindings are in place on return, but Start needs a player step.
    GameObject* Panel() {
        const auto tmpl = platform::scene::ParseTemplate(kShopTemplate);
        return platform::scene::Instantiate(*tmpl, canvas->transform());
    }
    // Takes one expression, not statements, since it is placed inside tostring: nil reads as
    // 'nil', and of a call with several results, such as pcall, only the first counts. A '?' means
    // that no string arrived in __out.
    std::string Lua(const std::string& expr) {
        manager->lua->DoString("__out = tostring(" + expr + ")");
        return manager->lua->Get("__out").type() == LUA_TSTRING ? Global("__out") : "?";
    }
    std::string Global(const std::string& name) {
        lua_State* L = manager->lua->L();
        lua_getglobal(L, name.c_str());
        // The text is copied before the pop, because Lua may free the string once it is off the
        // stack. A value that is neither string nor number reads as empty.
        std::string out = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return out;
    }
    // A click where a player would put a finger: the middle of the object's rect.
    void ClickOn(GameObject* go) {
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre of the rect. The
        // step after the click gives the event system a frame to deliver it.
        const auto corners = go->rectTransform()->GetWorldCorners();
        events->input().Click(
            {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        player.Step(1.0 / 30);
    }

    platform::loop::Player player;
    wltest::TempDir dir;
    LuaRuntime::LuaManager* manager = nullptr;
    GameObject* canvas = nullptr;
    platform::ui::EventSystem* events = nullptr;
};

// A slash counts only from the second character on: 'a/b/Deep' gives 'Deep', but '/ShopPanel'
// keeps its slash because it stands at the start.
TEST(LuaBehaviourClassName, TheLastPartAfterASlashPastTheFirstCharacter) {
    const struct {
        const char* file;
        const char* cls;
    } cases[] = {{"view/ShopPanel", "ShopPanel"},
                 {"ShopPanel", "ShopPanel"},
                 {"/ShopPanel", "/ShopPanel"},
                 {"a/b/Deep", "Deep"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LuaBehaviour::ClassName(c.file), c.cls) << c.file;
    }
}

// Awake receives the component as args[1], and the same component is published as lb, hence the
// comparison with awakeWith. The step before the checks lets Start run.
TEST_F(LuaBehaviourTest, BindingPublishesTheBindListWithSubItemsAndChildComponents) {
    GameObject* panel = Panel();
    player.Step(1.0 / 30);
    EXPECT_EQ(Lua("ShopPanel.gameObject.name"), "ShopPanel");
    EXPECT_EQ(Lua("ShopPanel.lb == ShopPanel.awakeWith"), "true");
    EXPECT_EQ(Lua("ShopPanel.title.text"), "Shop");
    EXPECT_EQ(Lua("ShopPanel.buy.name"), "buy");
    EXPECT_EQ(Lua("#ShopPanel.icons .. ' ' .. ShopPanel.icons[2].name"), "2 buy");
    // A sub-item's bindings land in the same table, with no field for the sub-item.
    EXPECT_EQ(Lua("ShopPanel.price.name"), "price");
    EXPECT_EQ(Lua("ShopPanel.group"), "nil");
    // A child component fills the table already there, with its own identity.
    EXPECT_EQ(Lua("ShopPanel.child.preset"), "kept");
    EXPECT_EQ(Lua("ShopPanel.child.label.name"), "label");
    EXPECT_EQ(Lua("ShopPanel.child.gameObject.name"), "child");
    EXPECT_EQ(Lua("ShopPanel.started"), "true");
    EXPECT_EQ(panel->GetComponent<LuaBehaviour>()->luaClass, "ShopPanel");
}

TEST_F(LuaBehaviourTest, ADestroyedBoundObjectWithAnArrayPublishesTheArray) {
    GameObject* gone = GameObject::Create("gone");
    GameObject* kept = GameObject::Create("kept");
    platform::scene::Object::DestroyImmediate(gone);
    // The object is built detached so that luaFile and bindObjs are set before Attach lets it wake
    // and bind.
    auto detached = GameObject::CreateDetached("ShopPanel");
    auto* lb = detached->AddComponent<LuaBehaviour>();
    lb->luaFile = "view/ShopPanel";
    BindItem item{"list", nullptr,
                  std::vector<platform::scene::Ref<platform::scene::Object>>{kept}};
    // The first item has no object but has an array, so the array is published; the second has
    // neither, so no field is made for it.
    lb->bindObjs = {item, BindItem{"skipped", nullptr, std::nullopt}};
    GameObject::Attach(std::move(detached), nullptr);
    EXPECT_EQ(Lua("#ShopPanel.list .. ' ' .. ShopPanel.list[1].name"), "1 kept");
    EXPECT_EQ(Lua("ShopPanel.skipped"), "nil");
}

TEST_F(LuaBehaviourTest, CallMethodSkipsMissingFunctionsSilentlyAndLogsScriptErrors) {
    auto* lb = Panel()->GetComponent<LuaBehaviour>();
    // The capture starts after the panel is bound, so only the two calls can add entries. A
    // missing function adds none, while an error raised in the script is caught and logged with
    // its message.
    platform::log::CaptureSink log;
    lb->CallMethod("NoSuchFunction", {});
    EXPECT_TRUE(log.entries().empty());
    lb->CallMethod("Fails", {});
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "call method error:"));
    EXPECT_TRUE(log.Contains("inside Fails"));
}

TEST_F(LuaBehaviourTest, MessagesByNameReachTheScriptFunctions) {
    Panel();
    player.Step(1.0 / 30);
    platform::log::CaptureSink log;
    // A value sent along arrives wrapped in an array, so 'x' gives 'array 1 nil': one element and
    // nothing at [2]. The broadcast starts at the panel, buy's parent, and the upward message
    // climbs from buy to it. With no matching function, 'last' keeps the 'none' set before each
    // call.
    const struct {
        const char* call;
        const char* seen;
    } cases[] = {
        {"ShopPanel.gameObject:SendMessage('Record')", "nil"},
        {"ShopPanel.gameObject:SendMessage('Record', 'x')", "array 1 nil"},
        {"ShopPanel.buy.transform.parent.gameObject:BroadcastMessage('Record', nil)", "nil"},
        {"ShopPanel.buy:SendMessageUpwards('Record')", "nil"},
        {"ShopPanel.gameObject:SendMessage('Nobody')", "none"},
    };
    for (const auto& c : cases) {
        manager->lua->DoString("last = 'none'");
        manager->lua->DoString(c.call);
        EXPECT_EQ(Global("last"), c.seen) << c.call;
    }
    EXPECT_TRUE(log.entries().empty()) << "no receiver is no error unless one is required";
    manager->lua->DoString(
        "ShopPanel.gameObject:SendMessage('Nobody', nil, "
        "platform.scene.GameObject.SendMessageOptions.RequireReceiver)");
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "SendMessage Nobody has no receiver"));
}

TEST_F(LuaBehaviourTest, ClicksReachTheLuaFunctionInEachArgumentForm) {
    GameObject* panel = Panel();
    player.Step(1.0 / 30);
    GameObject* buy = panel->transform()->Find("buy")->gameObject();
    // The third argument of AddClick decides what the function gets: nil if it is left out or nil,
    // the clicked object for an empty table, and the table itself if it is filled. AddSelfClick
    // passes its table first and the clicked object second.
    const struct {
        const char* call;
        const char* seen;
    } cases[] = {
        {"ShopPanel.lb:AddClick(ShopPanel.buy, ShopPanel.Record)", "nil"},
        {"ShopPanel.lb:AddClick(ShopPanel.buy, ShopPanel.Record, nil)", "nil"},
        {"ShopPanel.lb:AddClick(ShopPanel.buy, ShopPanel.Record, {})", "object buy"},
        {"ShopPanel.lb:AddClick(ShopPanel.buy, ShopPanel.Record, {1, 'x'})", "array 2 x"},
        {"ShopPanel.lb:AddSelfClick(ShopPanel.buy, function(t, go) last = t.tag .. ' ' .. go.name "
         "end, {tag = 'self'})",
         "self buy"},
    };
    for (const auto& c : cases) {
        // Clearing first is needed because a new registration on the same object would be ignored
        // and the earlier case's function would answer.
        manager->lua->DoString("ShopPanel.lb:ClearClick(ShopPanel.buy); last = 'none'");
        manager->lua->DoString(c.call);
        ClickOn(buy);
        EXPECT_EQ(Global("last"), c.seen) << c.call;
    }
    // A second registration on the same object is ignored until it is cleared.
    manager->lua->DoString(
        "last = 'none'; ShopPanel.lb:AddClick(ShopPanel.buy, function() last = 'second' end)");
    ClickOn(buy);
    EXPECT_EQ(Global("last"), "self buy");
    EXPECT_NE(buy->GetComponent<core::ui::PointerUpDownListener>(), nullptr);
}

TEST_F(LuaBehaviourTest, ThreeClicksLeaveThreeEntriesThatClearClickReleases) {
    GameObject* panel = Panel();
    player.Step(1.0 / 30);
    auto* lb = panel->GetComponent<LuaBehaviour>();
    GameObject* buy = panel->transform()->Find("buy")->gameObject();
    // One registration and three clicks: each click adds an entry to buttons, and the first and
    // last hold the same function. ClearClick with no argument then turns the held functions to
    // nil.
    manager->lua->DoString("ShopPanel.lb:AddClick(ShopPanel.buy, ShopPanel.Record)");
    for (int i = 0; i < 3; ++i) {
        ClickOn(buy);
    }
    ASSERT_EQ(lb->buttons.size(), 3u);
    EXPECT_TRUE(lb->buttons[0] == lb->buttons[2]);
    EXPECT_FALSE(lb->buttons[0].isNil());
    manager->lua->DoString("ShopPanel.lb:ClearClick()");
    for (const auto& fn : lb->buttons) {
        EXPECT_TRUE(fn.isNil());
    }
    // A press that misses the button reaches nothing.
    manager->lua->DoString("last = 'none'");
    events->input().Click({-50, -50});
    player.Step(1.0 / 30);
    EXPECT_EQ(Global("last"), "none");
}

TEST_F(LuaBehaviourTest, AfterDestroyBoundObjectsAreUnreachableAndReadAsDestroyed) {
    GameObject* panel = Panel();
    player.Step(1.0 / 30);
    // Two kinds of access are followed through the destruction: fields of ShopPanel, which are
    // cleared, and references a script keeps in its own globals, which stay but read as destroyed
    // and raise an error when used.
    manager->lua->DoString("held = ShopPanel.title; heldButton = ShopPanel.buy");
    platform::log::CaptureSink log;
    platform::scene::Object::Destroy(panel);
    player.Step(1.0 / 30);
    EXPECT_EQ(Lua("ShopPanel.closed"), "true");
    EXPECT_TRUE(log.Contains("~ShopPanel was destroy!"));
    for (const char* field : {"title", "buy", "icons", "price", "transform", "gameObject", "lb"}) {
        EXPECT_EQ(Lua(std::string("ShopPanel.") + field), "nil") << field;
    }
    EXPECT_EQ(Lua("ShopPanel.child.label"), "nil");
    EXPECT_NE(Lua("held").find("destroyed"), std::string::npos);
    manager->lua->DoString("ok, err = pcall(function() return held.text end)");
    EXPECT_EQ(Lua("ok"), "false");
    EXPECT_NE(Lua("err").find("destroyed"), std::string::npos);
}

TEST_F(LuaBehaviourTest, BindingFailuresAreLoggedAndLeaveTheComponentUnbound) {
    Script("Broken.lua", "Broken = nil");
    Script("NoNew.lua", "NoNew = {}");
    // Each row fails at a different stage: no file name at all, a script that leaves its global
    // nil, and a class without New, which matters here because singleton is false.
    const struct {
        const char* file;
        bool singleton;
        const char* log;
    } cases[] = {{"", true, "luaFile is empty"},
                 {"Broken", true, "get class failed:Broken"},
                 {"NoNew", false, "new class failed:NoNew"}};
    for (const auto& c : cases) {
        platform::log::CaptureSink log;
        auto detached = GameObject::CreateDetached("x");
        auto* lb = detached->AddComponent<LuaBehaviour>();
        lb->luaFile = c.file;
        lb->singleton = c.singleton;
        GameObject::Attach(std::move(detached), nullptr);
        EXPECT_TRUE(log.Contains(platform::log::Level::Error, c.log)) << c.file;
        EXPECT_TRUE(lb->GetSelf().isNil()) << c.file;
    }
}

// With singleton false the component calls Item.New and binds into the result, so the functions
// get that instance as self. 'mine' appears on the instance and not on Item, so the class table
// stays free of per-object state.
TEST_F(LuaBehaviourTest, InstanceModeCallsFunctionsAsMethodsOfTheNewInstance) {
    Script("Item.lua", R"(
        Item = {}
        Item.__index = Item
        function Item.New() return setmetatable({}, Item) end
        function Item:Awake(args) self.mine = self.gameObject.name .. ' ' .. tostring(args[1] == self.lb) end
    )");
    auto detached = GameObject::CreateDetached("itemObject");
    auto* lb = detached->AddComponent<LuaBehaviour>();
    lb->luaFile = "Item";
    lb->singleton = false;
    GameObject::Attach(std::move(detached), nullptr);
    ASSERT_FALSE(lb->GetSelf().isNil());
    lua_State* L = manager->lua->L();
    lb->GetSelf().Push(L);
    lua_setglobal(L, "inst");
    EXPECT_EQ(Lua("inst.mine"), "itemObject true");
    EXPECT_EQ(Lua("Item.mine"), "nil");
}

TEST_F(LuaBehaviourTest, AScriptAddsOneWithAddComponentAndItsHooksRun) {
    Script("view/Probe.lua", R"(
        Probe = Probe or {}
        Probe.calls = {}
        local function record(name) Probe.calls[#Probe.calls + 1] = name end
        function Probe.Awake(args) record('Awake'); Probe.awakeWith = args[1] end
        function Probe.OnEnable() record('OnEnable') end
        function Probe.Start() record('Start') end
        function Probe.OnDisable() record('OnDisable') end
        function Probe.OnClose() record('OnClose') end
    )");
    // Inactive while it is set up, so Awake sees the script file, as a template's would.
    manager->lua->DoString(R"(
        local GO = platform.scene.GameObject
        local LuaBehaviour = Client.ObjBehaviour.LuaBehaviour
        probe = GO("probe")
        probe:SetActive(false)
        lb = probe:AddComponent(LuaBehaviour)
        lb.luaFile = "view/Probe"
        probe:SetActive(true)
        afterActivation = table.concat(Probe.calls, " ")
    )");
    // The text was taken in the same chunk, right after SetActive(true), so Awake and OnEnable ran
    // inside that call. Start waits for the player's next step, and after Destroy a step brings
    // OnDisable and then OnClose.
    EXPECT_EQ(Lua("afterActivation"), "Awake OnEnable");
    EXPECT_EQ(
        Lua("Probe.awakeWith == lb and probe:GetComponent(Client.ObjBehaviour.LuaBehaviour) == lb"),
        "true");
    EXPECT_EQ(Lua("Probe.gameObject == probe and Probe.lb == lb and lb.luaClass == 'Probe'"),
              "true");
    player.Step(1.0 / 30);
    EXPECT_EQ(Lua("table.concat(Probe.calls, ' ')"), "Awake OnEnable Start");
    manager->lua->DoString("platform.scene.Object.Destroy(probe)");
    player.Step(1.0 / 30);
    EXPECT_EQ(Lua("table.concat(Probe.calls, ' ')"), "Awake OnEnable Start OnDisable OnClose");
    EXPECT_EQ(Lua("platform.scene.GameObject.Find('probe')"), "nil");
    // The script's variable lb still exists, but reading a field through it raises an error once
    // the component is destroyed.
    EXPECT_EQ(Lua("(pcall(function() return lb.luaFile end))"), "false");
}

TEST_F(LuaBehaviourTest, ScriptsSetTheCloseActionAndReadBackWhatTheyGave) {
    auto* lb = Panel()->GetComponent<LuaBehaviour>();
    player.Step(1.0 / 30);
    // The rows depend on their order, since closes and closeAct carry over. Two calls of OnClose
    // make closes 2, the Callback form sets it to 10, and once closeAct is nil another OnClose
    // leaves the 10 alone. A number is refused with an error.
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"lb.closeAct", "nil"},
        {"(function() closes = 0; act = function() closes = closes + 1 end\n"
         "  lb.closeAct = act; lb:OnClose(); lb:OnClose()\n"
         "  return closes .. ' ' .. tostring(lb.closeAct == act) end)()",
         "2 true"},
        {"(function() lb.closeAct = Callback(function() closes = 10 end); lb:OnClose()\n"
         "  return closes end)()",
         "10"},
        {"(function() lb.closeAct = nil; lb:OnClose() return closes .. ' ' ..\n"
         "  tostring(lb.closeAct) end)()",
         "10 nil"},
        {"pcall(function() lb.closeAct = 5 end)", "false"},
    };
    manager->lua->DoString("lb = ShopPanel.lb");
    for (const auto& c : cases) {
        EXPECT_EQ(Lua(c.script), c.expected) << c.script;
    }
    bool ran = false;
    lb->closeAct = [&] { ran = true; };
    EXPECT_EQ(Lua("lb.closeAct"), "nil") << "an action of the framework has no script value";
    manager->lua->DoString("lb:OnClose()");
    EXPECT_TRUE(ran);
}

}  // namespace
