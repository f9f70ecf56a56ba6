// platform.scene.Component and Behaviour as scripts use them: the object they sit on,
// its name and tag, the searches by class table, and the enabled switch.
#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "support/LuaResults.h"

namespace {

// Runs one script against a small scene and compares the text it leaves in r with an expected
// table. The tree is root with a Text, item below it with an Image, and off below item with a
// second Image. Two wrappers of the same object must compare equal, which is what the checks with
// == rest on. The script changes the name, tag and switches as it goes, so the order of its
// statements matters.
TEST(ComponentFromLuaTest, EveryMemberWorksFromAScript) {
    platform::loop::Player player;
    platform::lua::LuaState lua;
    lua.DoString(wltest::kResultHelpers);
    // off is deactivated before the searches run, so a search without the true argument sees one
    // Image and a search with it sees two. The Text sits on root, above item, so looking down from
    // item finds nothing even with inactive objects included, while looking up from offImage
    // reaches it.
    const auto r = wltest::ScriptResults(lua, R"(
        local GO = platform.scene.GameObject
        local Image = platform.ui.Image
        local Text = platform.ui.Text
        local root = GO("root")
        local rootText = root:AddComponent(Text)
        local item = GO("item")
        item.transform:SetParent(root.transform)
        local image = item:AddComponent(Image)
        local off = GO("off")
        off.transform:SetParent(item.transform)
        local offImage = off:AddComponent(Image)
        off:SetActive(false)

        r.gameObject = image.gameObject == item
        r.transform = image.transform == item.transform
        r.name = image.name
        image.name = "renamed"
        r.renamedObject = item.name
        image.tag = "Finish"
        r.tag = item.tag .. " " .. image.tag
        r.compareTag = image:CompareTag("Finish")
        r.getComponent = image:GetComponent(platform.scene.Transform) == item.transform
        r.getComponents = #image:GetComponents(platform.scene.Component)
        r.inChildren = root.transform:GetComponentInChildren(Image) == image
        r.inChildrenInactive = tostring(item.transform:GetComponentInChildren(Text, true))
        local active = rootText:GetComponentsInChildren(Image)
        r.activeArray = #active .. " " .. tostring(active[1] == image)
        local all = rootText:GetComponentsInChildren(Image, true)
        r.allArray = #all .. " " .. tostring(all[2] == offImage)
        r.inParent = offImage:GetComponentInParent(Text) == rootText

        r.enabled = image.enabled
        r.activeAndEnabled = image.isActiveAndEnabled
        image.enabled = false
        r.disabled = tostring(image.enabled) .. " " .. tostring(image.isActiveAndEnabled)
        r.offEnabled = tostring(offImage.enabled) .. " " .. tostring(offImage.isActiveAndEnabled)
        r.transformHasNoSwitch = tostring(item.transform.enabled)
    )");
    // Two components on item are its Transform and its Image. "true false" for offImage shows that
    // its own switch stays on while the inactive object makes isActiveAndEnabled false; for image,
    // turning the switch off makes both false. A Transform has no enabled member, and reading it
    // gives nil rather than an error.
    wltest::ExpectResults(r, {
                                 {"gameObject", "true"},
                                 {"transform", "true"},
                                 {"name", "item"},
                                 {"renamedObject", "renamed"},
                                 {"tag", "Finish Finish"},
                                 {"compareTag", "true"},
                                 {"getComponent", "true"},
                                 {"getComponents", "2"},
                                 {"inChildren", "true"},
                                 {"inChildrenInactive", "nil"},
                                 {"activeArray", "1 true"},
                                 {"allArray", "2 true"},
                                 {"inParent", "true"},
                                 {"enabled", "true"},
                                 {"activeAndEnabled", "true"},
                                 {"disabled", "false false"},
                                 {"offEnabled", "true false"},
                                 {"transformHasNoSwitch", "nil"},
                             });
}

}  // namespace
