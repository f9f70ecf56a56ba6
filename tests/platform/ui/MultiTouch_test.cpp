// Several fingers at once: each its own pointer with its own press, drag and release,
// and the touches as scripts poll them frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"

namespace {

using platform::math::Vector2;
using platform::ui::PointerEventData;
using platform::ui::TouchPhase;

// The log of the running test. AddComponent creates a Stick without arguments, so the log reaches
// it through this global. It must be set before a Stick gets an event, since Note() does not check
// it.
std::vector<std::string>* gSeen = nullptr;

// A stick: writes down its drag events with the finger that gave them.
class Stick : public platform::scene::Behaviour,
              public platform::ui::IPointerDownHandler,
              public platform::ui::IPointerUpHandler,
              public platform::ui::IBeginDragHandler,
              public platform::ui::IDragHandler,
              public platform::ui::IEndDragHandler {
  public:
    // Gives entries such as "stick:drag#0", the event and then the finger's id, so that the
    // fingers can be told apart in one list.
    void Note(const char* what, const PointerEventData& e) {
        gSeen->push_back(std::string("stick:") + what + "#" + std::to_string(e.pointerId));
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};

class MultiTouchTest : public ::testing::Test {
  protected:
    // Points the sticks at this test's own log, and the destructor takes the pointer away again so
    // that it never outlives the vector.
    MultiTouchTest() { gSeen = &seen; }
    ~MultiTouchTest() override { gSeen = nullptr; }

    wltest::UiScene ui;
    std::vector<std::string> seen;
};

TEST_F(MultiTouchTest, OneFingerDragsWhileAnotherClicksAButton) {
    ui.Element("stick", 0, 0, 200, 200)->AddComponent<Stick>();
    auto* button = ui.Element("fire", 400, 0, 100, 100)->AddComponent<platform::ui::Button>();
    // Writes into the same log as the stick, so the order of the two elements' events is checked
    // too. The click carries no finger id.
    button->onClick.AddListener([&] { seen.push_back("fire:click"); });
    auto& in = ui.input();
    // The events of both fingers are queued interleaved before any frame runs. The first move
    // gives both a begin and a drag; the later two give one drag each, with the click between
    // them.
    in.TouchDown(0, {100, 100});
    in.TouchMove(0, {130, 100});
    in.TouchDown(1, {450, 50});
    in.TouchMove(0, {160, 100});
    in.TouchUp(1, {450, 50});
    in.TouchMove(0, {190, 100});
    ui.Frames();
    EXPECT_EQ(seen, (std::vector<std::string>{"stick:down#0", "stick:begin#0", "stick:drag#0",
                                              "stick:drag#0", "fire:click", "stick:drag#0"}));
    ASSERT_NE(ui.events->pointerData(0), nullptr);
    EXPECT_TRUE(ui.events->pointerData(0)->dragging) << "the button's finger took nothing";
    EXPECT_EQ(ui.events->pointerData(1), nullptr) << "a lifted finger is gone";
    seen.clear();
    // The button pressed and the stick's finger lifted over it: no click, and the press
    // of the second finger still works.
    in.TouchDown(2, {450, 50});
    // Finger 0 is still down from the first half of the test. The stick gets its up and end
    // because the press began there, even though the finger lifts over the button, and lifting at
    // a new place adds no drag.
    in.TouchUp(0, {450, 50});
    in.TouchUp(2, {450, 50});
    ui.Frames();
    EXPECT_EQ(seen, (std::vector<std::string>{"stick:up#0", "stick:end#0", "fire:click"}));
}

TEST_F(MultiTouchTest, TouchesAsScriptsPollThem) {
    auto& in = ui.input();
    struct Frame {
        std::vector<std::function<void()>> input;
        std::vector<std::string> touches;  // id@x,y:phase delta
    };
    // Puts only the x values into the text: "3@25:1 15" is finger 3 at x = 25 in phase 1, moved by
    // 15 since the last frame.
    auto text = [] {
        std::vector<std::string> out;
        for (int i = 0; i < platform::ui::Input::touchCount(); ++i) {
            const auto t = platform::ui::Input::GetTouch(i);
            out.push_back(std::to_string(t.fingerId) + "@" + std::to_string(int(t.position.x)) +
                          ":" + std::to_string(static_cast<int>(t.phase)) + " " +
                          std::to_string(int(t.deltaPosition.x)));
        }
        return out;
    };
    // The phases are 0 for a finger that has just come down, 1 for moved, 2 for still and 3 for
    // lifted. A lifted finger stays listed for one more frame, with its last movement, 30 - 25 =
    // 5, and is then gone. Finger 7 thereby slides from index 1 to index 0, so a script has to
    // follow a finger by its id and not by its index.
    const Frame frames[] = {
        {{[&] {
             in.TouchDown(3, {10, 0});
         }},
         {"3@10:0 0"}},
        {{[&] {
              in.TouchMove(3, {25, 0});
          },
          [&] {
              in.TouchDown(7, {50, 0});
          }},
         {"3@25:1 15", "7@50:0 0"}},
        {{}, {"3@25:2 0", "7@50:2 0"}},
        {{[&] {
             // Lifts the finger away from its last place, to check that the movement is still
             // reported in the frame of the release.
             in.TouchUp(3, {30, 0});
         }},
         {"3@30:3 5", "7@50:2 0"}},
        {{}, {"7@50:2 0"}},
        {{[&] {
             in.TouchUp(7, {50, 0});
         }},
         {"7@50:3 0"}},
        {{}, {}},
    };
    int n = 0;
    for (const auto& f : frames) {
        for (const auto& act : f.input) {
            act();
        }
        ui.Frames();
        EXPECT_EQ(text(), f.touches) << "frame " << n++;
    }
    // No touches are left by now, so index 5 is out of range.
    EXPECT_EQ(platform::ui::Input::GetTouch(5).fingerId, 0) << "outside: a default touch";
    in.PointerDown({40, 60});
    ui.Frames();
    EXPECT_TRUE(platform::ui::Input::GetMouseButton(0));
    EXPECT_EQ(platform::ui::Input::touchCount(), 0) << "the mouse is no touch";
    EXPECT_EQ(platform::ui::Input::mousePosition(), (platform::math::Vector3{40, 60, 0}));
}

}  // namespace
