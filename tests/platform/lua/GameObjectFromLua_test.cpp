// platform.scene.GameObject and the Object statics as scripts use them: making, naming,
// activating, finding, components by class table, copies, keeping and destroying.
#include <gtest/gtest.h>

#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "support/LuaCases.h"
#include "support/LuaResults.h"

namespace {

using platform::scene::GameObject;
using wltest::ExpectResults;
using wltest::ScriptResults;

// Drives scene objects from Lua and checks both the values scripts see and the state left in the
// scene. The fixture loads these short names as globals, so every script in the tests can use them
// without repeating the class paths. Most checks collect text in a result table, r, and compare it
// with expected pairs. Later scripts of a test reuse globals set by earlier ones, and C++ steps
// the frame or resets the scene in between, so the order of calls is part of what is checked.
constexpr const char* kNames = R"(
GO = platform.scene.GameObject
Object = platform.scene.Object
Image = platform.ui.Image
Text = platform.ui.Text
V3 = platform.math.Vector3
Q = platform.math.Quaternion
)";

// Each test gets a new fixture, and with it a new player and a new Lua state, so objects and
// globals made by one test are not carried to the next through these members.
class GameObjectFromLuaTest : public ::testing::Test {
  protected:
    GameObjectFromLuaTest() {
        lua.DoString(wltest::kResultHelpers);
        lua.DoString(kNames);
    }

    // Members are destroyed in reverse order of declaration, so lua closes first, while the player
    // and its world still exist. Keep player above lua.
    platform::loop::Player player;
    platform::lua::LuaState lua;
};

// Walks one growing scene through naming, component lookup, activation, finding, copying and the
// change to a RectTransform. The parts build on each other: root is renamed to panelRoot before
// the path lookups, and the copies are made after the lookups by name, when there is still a
// single object called item.
TEST_F(GameObjectFromLuaTest, EveryMemberWorksFromAScript) {
    // The searches from root and the inactive Find run while hidden is off, and hidden is switched
    // on again only afterwards. The two upward searches from deep also run in that state and still
    // find their components. The turned copy is compared by distance with a tolerance, since a 90
    // degree turn about y brings forward (0, 0, 1) to (1, 0, 0) just up to float rounding.
    const auto r = ScriptResults(lua, R"(
        r.unnamed = GO().name
        r.viaNew = GO.New("viaNew").name
        local root = GO("root")
        r.text = tostring(root)
        root.name = "panelRoot"
        r.renamed = root.name
        root.tag = "Player"
        r.tag = root.tag
        r.compareTag = root:CompareTag("Player")
        r.compareOther = root:CompareTag("Untagged")
        root.layer = 5
        r.layer = root.layer
        r.idType = type(root:GetInstanceID())
        r.idsDiffer = root:GetInstanceID() ~= GO("other"):GetInstanceID()
        r.ownTransform = root.transform.gameObject == root

        local item = GO("item")
        item.transform:SetParent(root.transform)
        local image = item:AddComponent(Image)
        r.added = tostring(image)
        r.addedOwner = image.gameObject == item
        r.getComponent = item:GetComponent(Image) == image
        r.getByBase = item:GetComponent(platform.ui.Graphic) == image
        r.getTransform = item:GetComponent(platform.scene.Transform) == item.transform
        r.getMissing = tostring(item:GetComponent(Text))
        r.getComponents = #item:GetComponents(platform.scene.Component)

        local hidden = GO("hidden")
        hidden.transform:SetParent(root.transform)
        local hiddenImage = hidden:AddComponent(Image)
        local deep = GO("deep")
        deep.transform:SetParent(hidden.transform)
        local deepText = deep:AddComponent(Text)
        hidden:SetActive(false)
        r.activeSelf = hidden.activeSelf
        r.deepActiveSelf = deep.activeSelf
        r.deepInHierarchy = deep.activeInHierarchy
        r.inChildren = root:GetComponentInChildren(Image) == image
        r.inChildrenSkipsInactive = tostring(root:GetComponentInChildren(Text))
        r.inChildrenInactive = root:GetComponentInChildren(Text, true) == deepText
        local active = root:GetComponentsInChildren(Image)
        r.activeArray = #active .. " " .. active[1].gameObject.name
        local all = root:GetComponentsInChildren(Image, true)
        r.allArray = #all .. " " .. all[1].gameObject.name .. " " .. all[2].gameObject.name
        r.inParent = deep:GetComponentInParent(Image) == hiddenImage
        r.inParentSelf = deep:GetComponentInParent(Text) == deepText
        r.findPath = GO.Find("panelRoot/item") == item
        r.findName = GO.Find("item") == item
        r.findInactive = tostring(GO.Find("panelRoot/hidden"))
        hidden:SetActive(true)
        r.reactivated = deep.activeInHierarchy

        local copy = Object.Instantiate(item)
        r.copy = copy.name .. " " .. tostring(copy.transform.parent)
        r.copyOwnImage = copy:GetComponent(Image) ~= image and copy:GetComponent(Image) ~= nil
        r.copyUnder = Object.Instantiate(item, root.transform).transform.parent == root.transform
        local placed = Object.Instantiate(item, V3(1, 2, 3), Q.Euler(0, 90, 0))
        r.placed = tostring(placed.transform.position) .. " " .. tostring(placed.transform.parent)
        r.placedTurned = V3.Distance(placed.transform.forward, V3(1, 0, 0)) < 1e-4
        local placedUnder = Object.Instantiate(item, V3(1, 2, 3), Q.identity, root.transform)
        r.placedUnder = placedUnder.transform.parent == root.transform
        local imageCopy = Object.Instantiate(image, root.transform)
        r.componentCopy = tostring(imageCopy) .. " " .. tostring(imageCopy.gameObject ~= item)

        local ui = GO("ui")
        local plain = ui.transform
        GO("uiChild").transform:SetParent(plain)
        local rect = ui:AddComponent(platform.scene.RectTransform)
        r.rectTakesOver = tostring(ui.transform) .. " " .. tostring(rect == ui.transform)
        r.rectKeepsChildren = rect.childCount .. " " .. tostring(rect:GetChild(0).parent == rect)
        r.plainGone = tostring(plain)
        r.secondRect = tostring(ui:AddComponent(platform.scene.RectTransform))
        r.secondTransform = tostring(item:AddComponent(platform.scene.Transform))
    )");
    // deep keeps activeSelf true while activeInHierarchy is false, because its parent is the one
    // switched off. A copy made without a parent has none, although item itself sits under root.
    // Adding a RectTransform replaces the plain Transform: the child moves over, its parent reads
    // as the new one, and the old wrapper prints as destroyed. Asking for a second transform of
    // either kind returns nil instead of raising an error.
    ExpectResults(r, {
                         {"unnamed", "New Game Object"},
                         {"viaNew", "viaNew"},
                         {"text", "platform.scene.GameObject: root"},
                         {"renamed", "panelRoot"},
                         {"tag", "Player"},
                         {"compareTag", "true"},
                         {"compareOther", "false"},
                         {"layer", "5"},
                         {"idType", "number"},
                         {"idsDiffer", "true"},
                         {"ownTransform", "true"},
                         {"added", "platform.ui.Image: item"},
                         {"addedOwner", "true"},
                         {"getComponent", "true"},
                         {"getByBase", "true"},
                         {"getTransform", "true"},
                         {"getMissing", "nil"},
                         {"getComponents", "2"},
                         {"activeSelf", "false"},
                         {"deepActiveSelf", "true"},
                         {"deepInHierarchy", "false"},
                         {"inChildren", "true"},
                         {"inChildrenSkipsInactive", "nil"},
                         {"inChildrenInactive", "true"},
                         {"activeArray", "1 item"},
                         {"allArray", "2 item hidden"},
                         {"inParent", "true"},
                         {"inParentSelf", "true"},
                         {"findPath", "true"},
                         {"findName", "true"},
                         {"findInactive", "nil"},
                         {"reactivated", "true"},
                         {"copy", "item nil"},
                         {"copyOwnImage", "true"},
                         {"copyUnder", "true"},
                         {"placed", "(1.00, 2.00, 3.00) nil"},
                         {"placedTurned", "true"},
                         {"placedUnder", "true"},
                         {"componentCopy", "platform.ui.Image: item true"},
                         {"rectTakesOver", "platform.scene.RectTransform: ui true"},
                         {"rectKeepsChildren", "1 true"},
                         {"plainGone", "platform.scene.Transform: destroyed"},
                         {"secondRect", "nil"},
                         {"secondTransform", "nil"},
                     });
    // The scripts' objects are the scene's.
    const GameObject* item = GameObject::Find("panelRoot/item");
    // Stops the test here on a failed lookup, because the next lines dereference the pointer.
    ASSERT_NE(item, nullptr);
    // The script has also put copies named item under panelRoot, but they carry the same Transform
    // and Image and share the parent, so these checks hold whichever of them the path resolves to.
    EXPECT_EQ(item->components().size(), 2u);
    // The tag was set from Lua through root.tag, so reading it here through the C++ parent chain
    // shows that both sides work on one object.
    EXPECT_EQ(item->transform()->parent()->gameObject()->tag(), "Player");
}

// Passes values that are no component class to the calls that take one, and reads back the error
// text. A class that exists but is no component is named in the message, while anything else is
// described by its Lua type, such as table, nil or string.
TEST_F(GameObjectFromLuaTest, AClassTableThatNamesNoComponentIsTheArgumentError) {
    // Methods are handed to err as plain functions with self passed explicitly. Self is therefore
    // argument 1 and the class is argument 2, which is the number the messages carry. The count at
    // the end is taken from the same object after the refused AddComponent calls.
    const auto r = ScriptResults(lua, R"(
        local go = GO("probe")
        r.addValueClass = err(go.AddComponent, go, V3)
        r.addGameObject = err(go.AddComponent, go, GO)
        r.addPlainTable = err(go.AddComponent, go, {})
        r.addNothing = err(go.AddComponent, go, nil)
        r.getValueClass = err(go.GetComponent, go, V3)
        r.inChildrenText = err(go.GetComponentsInChildren, go, "platform.ui.Image")
        r.fromComponent = err(go.transform.GetComponentInParent, go.transform, Q)
        r.withoutSelf = err(go.AddComponent, nil, Image)
        r.instantiateNothing = err(Object.Instantiate, nil)
        r.componentsAfter = #go:GetComponents(platform.scene.Component)
    )");
    // A missing self and a missing original have messages of their own, without an argument
    // number. One remaining component, the Transform every object starts with, shows that no
    // refused call added anything before it failed.
    ExpectResults(
        r,
        {
            {"addValueClass",
             "bad argument #2 (component class expected, got the class platform.math.Vector3)"},
            {"addGameObject",
             "bad argument #2 (component class expected, got the class platform.scene.GameObject)"},
            {"addPlainTable", "bad argument #2 (component class expected, got table)"},
            {"addNothing", "bad argument #2 (component class expected, got nil)"},
            {"getValueClass",
             "bad argument #2 (component class expected, got the class platform.math.Vector3)"},
            {"inChildrenText", "bad argument #2 (component class expected, got string)"},
            {"fromComponent",
             "bad argument #2 (component class expected, got the class platform.math.Quaternion)"},
            {"withoutSelf", "self is nil"},
            {"instantiateNothing", "the original is nil"},
            {"componentsAfter", "1"},
        });
}

// Follows objects through three points in time: after Destroy but within the same frame, after the
// frame has ended, and after the active scene has been replaced. The wrappers are kept across all
// of them, so the test also fixes what a script gets from a reference to something that is gone.
TEST_F(GameObjectFromLuaTest, DestroyedObjectsReadNilAndKeptOnesSurviveASceneLoad) {
    // keeper, holder, holderImage and doomed are globals on purpose: the scripts below run as
    // separate chunks and could not see locals from this one. doomed has a child of its own, so
    // that the removal of a whole subtree can be checked.
    ScriptResults(lua, R"(
        keeper = GO("keeper")
        GO("keeperChild").transform:SetParent(keeper.transform)
        Object.DontDestroyOnLoad(keeper)
        holder = GO("holder")
        holderImage = holder:AddComponent(Image)
        doomed = GO("doomed")
        doomed.transform:SetParent(holder.transform)
        GO("doomedChild").transform:SetParent(doomed.transform)
        Object.Destroy(doomed)
        Object.Destroy(holderImage)
    )");
    // Destroy waits for the end of the frame; until then everything still works.
    ExpectResults(ScriptResults(lua, R"(
        r.stillFound = GO.Find("doomedChild") ~= nil
        r.stillImage = holder:GetComponent(Image) == holderImage
    )"),
                  {{"stillFound", "true"}, {"stillImage", "true"}});
    // One step completes a frame, which is when the two pending Destroy calls take effect. Without
    // it the lookups below would still find the objects.
    player.Step(0.02);
    // The extra parentheses around pcall keep just its first result, so false means that the read
    // raised an error. Reading a member of a destroyed object fails, but tostring on it works and
    // says destroyed. DestroyImmediate needs no step: now is gone on the very next line.
    ExpectResults(ScriptResults(lua, R"(
        r.find = tostring(GO.Find("doomed"))
        r.findChild = tostring(GO.Find("holder/doomed/doomedChild"))
        r.childCount = holder.transform.childCount
        r.child = tostring(holder.transform:GetChild(0))
        r.path = tostring(holder.transform:Find("doomed"))
        r.component = tostring(holder:GetComponent(Image))
        r.components = #holder:GetComponents(Image)
        r.readName = (pcall(function() return doomed.name end))
        r.readEnabled = (pcall(function() return holderImage.enabled end))
        r.text = tostring(doomed)
        local now = GO("now")
        Object.DestroyImmediate(now)
        r.immediate = tostring(GO.Find("now")) .. " " .. tostring(now)
    )"),
                  {
                      {"find", "nil"},
                      {"findChild", "nil"},
                      {"childCount", "0"},
                      {"child", "nil"},
                      {"path", "nil"},
                      {"component", "nil"},
                      {"components", "0"},
                      {"readName", "false"},
                      {"readEnabled", "false"},
                      {"text", "platform.scene.GameObject: destroyed"},
                      {"immediate", "nil platform.scene.GameObject: destroyed"},
                  });
    // keeper was marked with DontDestroyOnLoad and must outlive this reset. Its child was never
    // marked itself, and stays because it belongs to keeper's tree. holder has no mark and goes.
    player.world().ResetActiveScene("Next");
    ExpectResults(ScriptResults(lua, R"(
        r.kept = GO.Find("keeper") == keeper
        r.keptChild = GO.Find("keeper/keeperChild") ~= nil
        r.dropped = tostring(GO.Find("holder"))
    )"),
                  {{"kept", "true"}, {"keptChild", "true"}, {"dropped", "nil"}});
}

// Covers lookup by tag and the three ways to send a message by method name: to the object itself,
// down through its children, and up through its parents. Animator triggers serve as the receivers'
// memory, since IsTriggerSet tells afterwards which of the two animators a message reached.
TEST_F(GameObjectFromLuaTest, TagsAndMessagesByMethodName) {
    // The sink has to exist before the script runs, because the sends happen in that setup script
    // and the log is examined after it.
    platform::log::CaptureSink log;
    // anim sits on enemy and childAnim on its child. The plain send of hit therefore reaches anim
    // alone, the broadcast of all reaches both, and up, sent from the child, reaches the child
    // first of all and enemy above it. Three objects carry the tag Enemy, but hidden is inactive,
    // so the search by tag counts 2.
    wltest::ExpectLuaCases(lua, R"(
        Animator = platform.render.Animator
        enemy = GO("enemy")
        enemy.tag = "Enemy"
        other = GO("other")
        other.tag = "Enemy"
        hidden = GO("hidden")
        hidden.tag = "Enemy"
        hidden:SetActive(false)
        anim = enemy:AddComponent(Animator)
        childAnim = GO("child"):AddComponent(Animator)
        childAnim.transform:SetParent(enemy.transform)
        enemy:SendMessage("SetTrigger", "hit")
        enemy:BroadcastMessage("SetFloat", nil)
        enemy:BroadcastMessage("SetTrigger", "all")
        childAnim.gameObject:SendMessageUpwards("SetTrigger", "up")
        enemy:SendMessage("NoSuchMethod")
        enemy:SendMessage("NoSuchMethod", 1, GO.SendMessageOptions.DontRequireReceiver)
        enemy:SendMessage("NoSuchMethod", nil, GO.SendMessageOptions.RequireReceiver)
    )",
                           {
                               {"compareTag", "tostring(enemy:CompareTag('Enemy'))", "true"},
                               {"findWithTag", "GO.FindWithTag('Enemy').name", "enemy"},
                               {"findAll", "#GO.FindGameObjectsWithTag('Enemy')", "2"},
                               {"findNone", "tostring(GO.FindWithTag('Nobody'))", "nil"},
                               {"sendMessage",
                                "tostring(anim:IsTriggerSet('hit')) .. ' ' .. "
                                "tostring(childAnim:IsTriggerSet('hit'))",
                                "true false"},
                               {"broadcast",
                                "tostring(anim:IsTriggerSet('all')) .. ' ' .. "
                                "tostring(childAnim:IsTriggerSet('all'))",
                                "true true"},
                               {"upwards",
                                "tostring(anim:IsTriggerSet('up')) .. ' ' .. "
                                "tostring(childAnim:IsTriggerSet('up'))",
                                "true true"},
                               {"options",
                                "GO.SendMessageOptions.RequireReceiver .. ' ' .. "
                                "GO.SendMessageOptions.DontRequireReceiver",
                                "0 1"},
                           });
    // Three sends in the script name NoSuchMethod, with different receiver options, and together
    // they may leave a single entry. A count is needed here, since a plain Contains would also
    // pass if every one of them logged.
    EXPECT_EQ(log.Count("NoSuchMethod"), 1u) << "only the send that requires a receiver logs";
    EXPECT_TRUE(
        log.Contains(platform::log::Level::Error, "SendMessage NoSuchMethod has no receiver"));
    // SetFloat was broadcast with nil to animators that do have such a method, so this covers a
    // call with a missing value, not a missing receiver.
    EXPECT_EQ(log.Count("SetFloat"), 0u) << "a form without the value is not an error";
}

}  // namespace
