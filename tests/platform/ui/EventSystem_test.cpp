// Pointer input through the event system to the handlers, as a player's fingers give it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScreenPoint.h"
#include "platform/ui/Toggle.h"

namespace {

using platform::scene::GameObject;
using platform::ui::InputSource;
using platform::ui::PointerEventData;

// The recording components are created through AddComponent, which is given no arguments here, so
// they reach the running test's log through this pointer. It must be set before any of them gets
// an event, because they write through it without checking.
std::vector<std::string>* gSeen = nullptr;

// Writes down every event it gets, with the object's name.
class Recorder : public platform::scene::Behaviour,
                 public platform::ui::IPointerDownHandler,
                 public platform::ui::IPointerUpHandler,
                 public platform::ui::IPointerEnterHandler,
                 public platform::ui::IPointerExitHandler,
                 public platform::ui::IPointerClickHandler,
                 public platform::ui::IBeginDragHandler,
                 public platform::ui::IDragHandler,
                 public platform::ui::IEndDragHandler,
                 public platform::ui::IDropHandler,
                 public platform::ui::IScrollHandler {
  public:
    // The suffix shows whether the pointer was dragging at the moment of the call, so
    // "a:up(dragging)" tells the end of a drag from a plain release.
    void Note(const char* what, const PointerEventData& e) {
        gSeen->push_back(gameObject()->name() + ":" + what + (e.dragging ? "(dragging)" : ""));
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
    void OnDrop(PointerEventData& e) override { Note("drop", e); }
    void OnScroll(PointerEventData& e) override { Note("scroll", e); }
};

// Fails on the press only and leaves the other events to the handlers next to it.
class Thrower : public platform::scene::Behaviour, public platform::ui::IPointerDownHandler {
  public:
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("handler broke"); }
};

// Marks its Start and Update, to place them against the input.
class Watcher : public platform::scene::Behaviour {
  protected:
    void Start() override { gSeen->push_back("Start"); }
    void Update() override { gSeen->push_back("Update"); }
};

// Holds one canvas and one event system that are already running when a test begins. The player is
// a member and so exists before the constructor's body creates any objects.
class EventSystemTest : public ::testing::Test {
  protected:
    EventSystemTest() {
        gSeen = &seen;
        canvas = GameObject::Create("Canvas", GameObject::TransformKind::Rect);
        canvas->AddComponent<platform::ui::Canvas>();
        events = GameObject::Create("EventSystem")->AddComponent<platform::ui::EventSystem>();
        // Runs one frame so that the canvas and the event system are in place before the test
        // queues any input.
        player.Step(1.0 / 30);
    }
    ~EventSystemTest() override { gSeen = nullptr; }
    // A 100 by 100 element centred at (x, y).
    GameObject* Element(const std::string& name, float x, float y) {
        GameObject* go = GameObject::Create(name, GameObject::TransformKind::Rect);
        go->transform()->SetParent(canvas->transform(), false);
        auto* rect = go->rectTransform();
        rect->set_anchorMin({0, 0});
        rect->set_anchorMax({0, 0});
        rect->set_anchoredPosition({x, y});
        rect->set_sizeDelta({100, 100});
        go->AddComponent<platform::ui::Image>();
        return go;
    }

    platform::loop::Player player;
    GameObject* canvas = nullptr;
    platform::ui::EventSystem* events = nullptr;
    std::vector<std::string> seen;
};

// Element a covers x from 50 to 150 and b from 250 to 350. Each case queues its whole gesture and
// lets one frame hand it out, so the log shows the order inside that frame.
TEST_F(EventSystemTest, PointerSequencesReachTheHandlersInTheEngineOrder) {
    Element("a", 100, 100)->AddComponent<Recorder>();
    Element("b", 300, 100)->AddComponent<Recorder>();
    struct Case {
        const char* name;
        std::function<void(InputSource&)> input;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"click",
         [](InputSource& in) {
             in.Click({100, 100});
         },
         {"a:enter", "a:down", "a:up", "a:click"}},
        {"press and release elsewhere: no click",
         [](InputSource& in) {
             in.PointerDown({100, 100});
             // Released over b, so a still gets its up, as the object that was pressed, but no
             // click. The exit and enter come after the up.
             in.PointerUp({300, 100});
         },
         {"a:enter", "a:down", "a:up", "a:exit", "b:enter"}},
        {"a small move is no drag",
         [](InputSource& in) {
             in.PointerDown({100, 100});
             // Five pixels stay under the drag threshold, so the gesture still ends as a click and
             // no drag event is sent.
             in.PointerMove({105, 100});
             in.PointerUp({105, 100});
         },
         {"a:enter", "a:down", "a:up", "a:click"}},
        {"drag onto the other element",
         [](InputSource& in) {
             in.PointerDown({100, 100});
             // A jump of 200 pixels passes the threshold at once, so one move gives both begin and
             // drag. They go to a, where the press began, although the pointer is over b by then.
             // On release b gets the drop between a's up and end, and no click follows.
             in.PointerMove({300, 100});
             in.PointerUp({300, 100});
         },
         {"a:enter", "a:down", "a:exit", "b:enter", "a:begin(dragging)", "a:drag(dragging)",
          "a:up(dragging)", "b:drop(dragging)", "a:end(dragging)"}},
        {"scroll",
         [](InputSource& in) {
             // Scrolling carries its own position, so b is entered first without any separate
             // move.
             in.Scroll({300, 100}, {0, 1});
         },
         {"b:enter", "b:scroll"}},
    };
    for (const auto& c : cases) {
        // Takes the pointer off whatever the last case left it on, so each case begins with an
        // enter. The exit this may cause is dropped when the log is cleared after the step.
        events->input().PointerMove({600, 600});  // start outside both
        player.Step(1.0 / 30);
        seen.clear();
        c.input(events->input());
        player.Step(1.0 / 30);
        EXPECT_EQ(seen, c.expect) << c.name;
    }
}

// The Thrower is added first and so stands ahead of the Recorder on the same object. The Recorder
// must still get the down that failed before it, and the up and click that follow; the exception
// must not escape from Step either.
TEST_F(EventSystemTest, AFailingHandlerIsLoggedAndTheOthersStillGetTheirEvents) {
    GameObject* go = Element("t", 100, 100);
    go->AddComponent<Thrower>();
    go->AddComponent<Recorder>();
    // The sink must exist before the frame that logs the error, or the message would be missed.
    platform::log::CaptureSink log;
    events->input().Click({100, 100});
    player.Step(1.0 / 30);
    EXPECT_TRUE(
        log.Contains(platform::log::Level::Error, "event handler error on t: handler broke"));
    EXPECT_EQ(seen, (std::vector<std::string>{"t:enter", "t:down", "t:up", "t:click"}));
}

// Follows one log through direct setting, a click on the other toggle and a click on the one that
// is already on. The last adds no entry, because the group refuses to switch off its only active
// toggle.
TEST_F(EventSystemTest, TogglesFlipOnClickAndAGroupKeepsOneOn) {
    auto* group = GameObject::Create("group")->AddComponent<platform::ui::ToggleGroup>();
    auto* first = Element("first", 100, 100)->AddComponent<platform::ui::Toggle>();
    auto* second = Element("second", 300, 100)->AddComponent<platform::ui::Toggle>();
    std::vector<std::string> changes;
    for (auto* t : {first, second}) {
        t->group = group;
        // The toggle pointer is captured by value, since the loop variable is gone by the time a
        // listener runs, while the log is shared by reference.
        t->AddListener([&changes, t](bool on) {
            changes.push_back(t->gameObject()->name() + (on ? " on" : " off"));
        });
    }
    first->set_isOn(true);
    events->input().Click({300, 100});
    player.Step(1.0 / 30);
    EXPECT_TRUE(second->isOn());
    EXPECT_FALSE(first->isOn());
    events->input().Click({300, 100});
    player.Step(1.0 / 30);
    EXPECT_TRUE(second->isOn()) << "the group keeps one on";
    // The group turns the others off before the new one's listeners hear it.
    EXPECT_EQ(changes, (std::vector<std::string>{"first on", "first off", "second on"}));
    // A toggle that takes no clicks itself must not keep the rest of its group from being switched
    // on.
    second->interactable = false;
    events->input().Click({100, 100});
    player.Step(1.0 / 30);
    EXPECT_TRUE(first->isOn());
}

// Clicks and text are queued in one list and handled in order, so what counts is which field is
// selected when each text arrives. "ignored" comes before the click that selects the field and is
// lost.
TEST_F(EventSystemTest, TypedTextGoesToTheSelectedInputField) {
    auto* field = Element("name", 100, 100)->AddComponent<platform::ui::InputField>();
    field->characterLimit = 5;
    std::vector<std::string> changes;
    field->AddListener([&](const std::string& text) { changes.push_back(text); });
    events->input().TypeText("ignored");
    events->input().Click({100, 100});
    events->input().TypeText("abc");
    // Only two places are left of the five, so "de" is taken and "fg" dropped. Each queued text
    // notifies once, which gives "abc" and then "abcde".
    events->input().TypeText("defg");
    player.Step(1.0 / 30);
    EXPECT_EQ(events->currentSelectedGameObject(), field->gameObject());
    EXPECT_EQ(field->text(), "abcde");
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", "abcde"}));
    // A press on nothing selectable deselects.
    events->input().Click({600, 600});
    // Queued after the click that deselects, in the same frame, so it has no field to go to.
    events->input().TypeText("x");
    player.Step(1.0 / 30);
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(field->text(), "abcde");
}

TEST_F(EventSystemTest, QueuedInputIsHandedOutBeforeAnyStartOrUpdateOfTheFrame) {
    Element("a", 100, 100)->AddComponent<Recorder>();
    // Created after the fixture's first frame, so its Start falls into the same frame as the
    // click. That puts the input, Start and Update side by side in one log.
    GameObject::Create("watcher")->AddComponent<Watcher>();
    events->input().Click({100, 100});
    player.Step(1.0 / 30);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:enter", "a:down", "a:up", "a:click", "Start",
                                              "Update"}));
}

// While disabled, the event system is not the current one and frames pass without touching its
// queue. The click is therefore delivered late but complete, in the first frame after it is
// enabled.
TEST_F(EventSystemTest, ADisabledEventSystemKeepsItsInputUntilEnabledAgain) {
    Element("a", 100, 100)->AddComponent<Recorder>();
    events->set_enabled(false);
    EXPECT_EQ(platform::ui::EventSystem::current(), nullptr);
    events->input().Click({100, 100});
    player.Step(1.0 / 30);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(events->input().empty());
    events->set_enabled(true);
    player.Step(1.0 / 30);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:enter", "a:down", "a:up", "a:click"}));
}

// Runs the same round trip for each canvas setup: ask for the target's screen point, cast a ray
// there, then click it. The camera stands away from the origin, so taking camera coordinates for
// overlay pixels, or the reverse, would miss the target. The overlay case has a camera set as
// well, which must make no difference, and a camera canvas with none must still be hit.
TEST_F(EventSystemTest, AFingerAtAnObjectsScreenPointHitsItOnEveryKindOfCanvas) {
    auto* cameraObject = GameObject::Create("camera");
    cameraObject->transform()->set_localPosition({40, -30, -10});
    auto* camera = cameraObject->AddComponent<platform::render::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 400;
    const struct {
        const char* name;
        platform::ui::Canvas::RenderMode mode;
        platform::render::Camera* camera;
    } cases[] = {
        {"overlay", platform::ui::Canvas::RenderMode::ScreenSpaceOverlay, camera},
        {"camera canvas without its camera", platform::ui::Canvas::RenderMode::ScreenSpaceCamera,
         nullptr},
        {"camera canvas", platform::ui::Canvas::RenderMode::ScreenSpaceCamera, camera},
    };
    GameObject* target = Element("target", 200, 150);
    target->AddComponent<Recorder>();
    // A smaller child off its centre, drawn over it: the finger must miss it.
    GameObject* corner = Element("corner", 0, 0);
    // Keeping the local values anchors the child to the target's lower left corner. At 20 by 20 it
    // reaches only 10 units into the target from there, while the target's centre lies 50 units in
    // along each axis.
    corner->transform()->SetParent(target->transform(), false);
    corner->rectTransform()->set_sizeDelta({20, 20});
    auto* ui = canvas->GetComponent<platform::ui::Canvas>();
    for (const auto& c : cases) {
        ui->renderMode = c.mode;
        ui->worldCamera = c.camera;
        // The canvas takes up its new mode and camera during the frame, so the point must be asked
        // for after it.
        player.Step(1.0 / 30);
        const auto point = platform::ui::ScreenPointOf(*target);
        ASSERT_TRUE(point) << c.name;
        const auto hits = events->RaycastAll(*point);
        ASSERT_FALSE(hits.empty()) << c.name;
        EXPECT_EQ(hits.front().gameObject, target) << c.name;
        seen.clear();
        events->input().Click(*point);
        // Leaves the target in the same frame as the click. That adds the exit to the log and lets
        // the next case start with an enter again.
        events->input().PointerMove({-5000, -5000});
        player.Step(1.0 / 30);
        EXPECT_EQ(seen, (std::vector<std::string>{"target:enter", "target:down", "target:up",
                                                  "target:click", "target:exit"}))
            << c.name;
    }
    // Overlay units are pixels: the centre is the rect's own.
    ui->renderMode = platform::ui::Canvas::RenderMode::ScreenSpaceOverlay;
    player.Step(1.0 / 30);  // the canvas leaves its camera for the screen in its update
    const auto overlay = platform::ui::ScreenPointOf(*target);
    ASSERT_TRUE(overlay);
    EXPECT_FLOAT_EQ(overlay->x, 200);
    EXPECT_FLOAT_EQ(overlay->y, 150);
    // Nothing to touch outside a canvas or without a rect.
    EXPECT_FALSE(platform::ui::ScreenPointOf(*GameObject::Create("loose")));
    EXPECT_FALSE(platform::ui::ScreenPointOf(
        *GameObject::Create("loose rect", GameObject::TransformKind::Rect)));
}

}  // namespace
