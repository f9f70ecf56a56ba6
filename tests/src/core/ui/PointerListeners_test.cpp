// The pointer listeners that LuaBehaviour attaches, driven through the input source and
// the event system, with their Lua function fields set from a script.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ui/ClickListener.h"
#include "core/ui/PointerUpDownListener.h"
#include "platform/assets/Sprite.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaState.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"

namespace {

using core::ui::PointerUpDownListener;
using platform::scene::GameObject;
using platform::ui::PointerEventData;

// Takes drags, as a scroll view would.
class DragProbe : public platform::scene::Behaviour,
                  public platform::ui::IBeginDragHandler,
                  public platform::ui::IDragHandler,
                  public platform::ui::IEndDragHandler {
  public:
    // Keeps the drag calls in order of arrival, so a test can compare the whole sequence at once.
    std::vector<std::string> seen;
    void OnBeginDrag(PointerEventData&) override { seen.push_back("begin"); }
    void OnDrag(PointerEventData&) override { seen.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { seen.push_back("end"); }
};

class PointerListenersTest : public ::testing::Test {
  protected:
    PointerListenersTest() {
        canvas = GameObject::Create("Canvas", GameObject::TransformKind::Rect);
        canvas->AddComponent<platform::ui::Canvas>();
        events = GameObject::Create("EventSystem")->AddComponent<platform::ui::EventSystem>();
        // Lets one frame pass with just the canvas and the event system in the scene, before a
        // test adds elements.
        player.Step(1.0 / 30);
    }
    // A UI element at (x, y) of the screen, 100 by 100.
    GameObject* Element(const std::string& name, float x, float y) {
        GameObject* go = GameObject::Create(name, GameObject::TransformKind::Rect);
        go->transform()->SetParent(canvas->transform(), false);
        auto* rect = go->rectTransform();
        // With both anchors on the parent's corner, the position is measured from that corner and
        // sizeDelta is the whole size, not a difference to the parent's size.
        rect->set_anchorMin({0, 0});
        rect->set_anchorMax({0, 0});
        rect->set_anchoredPosition({x, y});
        rect->set_sizeDelta({100, 100});
        // The image is what a raycast hits; without a graphic the element would receive no pointer
        // events.
        go->AddComponent<platform::ui::Image>();
        return go;
    }
    // Adds a listener and fills its Lua fields with functions that append to the global log. A
    // further call points l at the new listener and empties log, but the functions of the earlier
    // listener stay attached and write into the same log.
    PointerUpDownListener* Listener(GameObject* go) {
        auto* l = go->AddComponent<PointerUpDownListener>();
        // Push leaves the listener on the Lua stack and lua_setglobal takes it off again, so the
        // stack stays balanced.
        platform::lua::StackOf<PointerUpDownListener*>::Push(lua.runtime(), lua.L(), l);
        lua_setglobal(lua.L(), "l");
        lua.DoString(R"(
            log = ''
            l.ondown = function() log = log .. 'down;' end
            l.onup = function() log = log .. 'up;' end
            l.onupGo = function(e) log = log .. 'upGo;' end
            l.onclick = function() log = log .. 'click;' end
            l.onenter = function() log = log .. 'enter;' end
            l.onexit = function() log = log .. 'exit;' end
        )");
        return l;
    }
    std::string LuaLog() {
        lua_getglobal(lua.L(), "log");
        // Copied into a C++ string before the pop, since Lua may free its own string once nothing
        // refers to it.
        std::string out = lua_tostring(lua.L(), -1);
        lua_pop(lua.L(), 1);
        return out;
    }
    void Frame() { player.Step(1.0 / 30); }

    platform::loop::Player player;
    platform::lua::LuaState lua;
    GameObject* canvas = nullptr;
    platform::ui::EventSystem* events = nullptr;
};

TEST_F(PointerListenersTest, AnImageWithASpriteScalesOnPressUnlessAScriptChoseBeforeStart) {
    // The images receive a pointer to it, so it is declared outside the loop and outlives both
    // cases.
    platform::assets::Sprite sprite("s", nullptr, {0, 0, 1, 1});
    const struct {
        const char* name;
        bool scriptTurnsOff;
        float pressedScale;
    } cases[] = {{"automatic", false, 0.9f}, {"script said no", true, 1.0f}};
    float x = 100;
    for (const auto& c : cases) {
        GameObject* go = Element(c.name, x, 100);
        go->GetComponent<platform::ui::Image>()->set_sprite(&sprite);
        auto* l = Listener(go);
        // Has to come before the first Frame, in which the listener starts; the choice made by
        // then must win over the automatic one.
        if (c.scriptTurnsOff) {
            lua.DoString("l.clickScale = false");
        }
        Frame();
        // Input is queued here and takes effect in the next Frame, so the pressed scale can be
        // checked between press and release.
        events->input().PointerDown({x, 100});
        Frame();
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, c.pressedScale) << c.name;
        events->input().PointerUp({x, 100});
        Frame();
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f) << c.name;
        // In the automatic case nobody set the flag: the listener turned it on because the image
        // has a sprite.
        EXPECT_EQ(l->clickScale(), !c.scriptTurnsOff) << c.name;
        // The elements are 100 wide, so a distance of 200 keeps the first from taking the press
        // meant for the second.
        x += 200;
    }
}

TEST_F(PointerListenersTest, PointerUpWithoutASelectedObjectCallsNoUpFunctions) {
    platform::assets::Sprite sprite("s", nullptr, {0, 0, 1, 1});
    GameObject* plain = Element("plain", 100, 100);
    plain->GetComponent<platform::ui::Image>()->set_sprite(&sprite);
    Listener(plain);
    Frame();
    events->input().PointerDown({100, 100});
    Frame();
    events->input().PointerUp({100, 100});
    Frame();
    // An image alone is not selected by a press, so "up" and "upGo" are missing, while the click
    // still arrives.
    EXPECT_EQ(LuaLog(), "enter;down;click;");
    EXPECT_FLOAT_EQ(plain->transform()->localScale().x, 1.0f) << "the scale still returns";

    // On a button the press selects it, so the up functions run.
    GameObject* button = Element("button", 300, 100);
    button->AddComponent<platform::ui::Button>();
    // Empties the shared log, so the next expectation holds nothing from the first half of the
    // test.
    Listener(button);
    Frame();
    // Press and release are queued together and handled in a single Frame, in their order.
    events->input().Click({300, 100});
    Frame();
    // The pointer leaves the first element on its way.
    EXPECT_EQ(LuaLog(), "exit;enter;down;up;upGo;click;");
}

TEST_F(PointerListenersTest, AClickThatEndsADragDoesNotReachClickListener) {
    GameObject* go = Element("draggable", 100, 100);
    auto* drag = go->AddComponent<DragProbe>();
    auto* click = go->AddComponent<core::ui::ClickListener>();
    int clicks = 0;
    GameObject* clicked = nullptr;
    click->onClick = [&](GameObject* g) {
        ++clicks;
        clicked = g;
    };
    // A plain click first, to show that the listener works before the drag is tried.
    events->input().Click({100, 100});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, go);

    // The pointer moves by 20 and both ends lie on the element, so it is the drag, not a release
    // elsewhere, that holds back the click.
    events->input().PointerDown({90, 100});
    events->input().PointerMove({110, 100});
    events->input().PointerUp({110, 100});
    Frame();
    EXPECT_EQ(clicks, 1);
    // The probe saw a complete drag, so the unchanged click count does not come from input that
    // never arrived.
    EXPECT_EQ(drag->seen, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(PointerListenersTest, TheTopmostGraphicTakesThePressAndBlockingGroupsLetItThrough) {
    GameObject* below = Element("below", 100, 100);
    GameObject* above = Element("above", 100, 100);
    // RaycastAll answers directly from the scene, so this test queues no input and steps no frame.
    const auto hits = events->RaycastAll({100, 100});
    // Asserted because hits[0] is read next.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, above) << "a later sibling draws over an earlier one";
    above->GetComponent<platform::ui::Image>()->raycastTarget = false;
    EXPECT_EQ(events->RaycastAll({100, 100}).front().gameObject, below);
    // Switched back on so that the next result depends on the group alone. It is the value false
    // of blocksRaycasts that lets the hit pass to the element below.
    above->GetComponent<platform::ui::Image>()->raycastTarget = true;
    above->AddComponent<platform::ui::CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(events->RaycastAll({100, 100}).front().gameObject, below);
    EXPECT_TRUE(events->RaycastAll({400, 400}).empty());
}

}  // namespace
