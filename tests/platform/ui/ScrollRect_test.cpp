// The scroll view as a player's finger and the wheel move it: drags, gliding, the edges
// by movement type, the normalised position and the scrollbars bound both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"

namespace {

using platform::math::Vector2;
using platform::ui::Scrollbar;
using platform::ui::ScrollRect;
using Movement = ScrollRect::MovementType;

// A 200 by 200 view at (100, 100) on the screen over a content hung from its top-left
// corner: content y 0 shows the top, H - 200 the bottom.
class ScrollRectTest : public ::testing::Test {
  protected:
    // Makes a fresh view and content, replaces the pointers the helpers read, and runs one frame
    // so the scroll view has updated once before a test touches it. A test that calls this more
    // than once first detaches the canvas's children, so the previous view is no longer under the
    // canvas.
    void Build(Vector2 contentSize, Movement movement) {
        view = ui.Element("view", 100, 100, 200, 200);
        auto* c = ui.Element("content", 0, 0, contentSize.x, contentSize.y, view)->rectTransform();
        // With both anchors and the pivot at the top-left corner, anchoredPosition is the offset
        // between the two top-left corners. Its y grows as the content moves up.
        c->set_anchorMin({0, 1});
        c->set_anchorMax({0, 1});
        c->set_pivot({0, 1});
        c->set_anchoredPosition({0, 0});
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = c;
        scroll->movementType = movement;
        ui.Frames();
    }
    float y() const { return scroll->content->anchoredPosition().y; }
    // The furthest the content can move up before its bottom edge passes the view's: 600 - 200 =
    // 400 for the usual content.
    float maxY() const { return scroll->content->sizeDelta().y - 200; }
    // A finger pushing the content up by step pixels a frame, n frames, then lifting.
    void Fling(float step, int n) {
        Vector2 at{200, 150};
        // The press gets a frame of its own, so the moves that follow arrive in later frames and
        // give the scroll view a speed to measure.
        ui.input().TouchDown(0, at);
        ui.Frames();
        for (int i = 0; i < n; ++i) {
            at.y += step;
            ui.input().TouchMove(0, at);
            ui.Frames();
            trace.push_back(y());
        }
        // No frame runs after the lift; the caller has to run the one that handles it.
        ui.input().TouchUp(0, at);
    }

    wltest::UiScene ui;
    platform::scene::GameObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    // The content's y after each frame, filled by Fling and by the gliding loop. It has to be
    // cleared between cases.
    std::vector<float> trace;
};

TEST_F(ScrollRectTest, AFlingGlidesOnAndSettlesInsideTheBounds) {
    struct Case {
        const char* name;
        Movement movement;
        float step;
        int frames;
        bool glides;  // after the finger lifts (a clamped view stopped at its end does not)
    };
    // The end is at y 400. Eight steps of 60 make 480 and run past it, while three steps of 20
    // make 60 and stay well inside. The unrestricted case also stops near 60, so the bounds checks
    // below hold for it although nothing limits its movement.
    const Case cases[] = {
        {"clamped, short fling", Movement::Clamped, 20, 3, true},
        {"clamped, past the end", Movement::Clamped, 60, 8, false},
        {"elastic, past the end", Movement::Elastic, 60, 8, true},
        {"clamped, back past the top", Movement::Clamped, -60, 4, false},
        {"elastic, short fling", Movement::Elastic, 20, 3, true},
        {"unrestricted inertia off", Movement::Unrestricted, 20, 3, false},
    };
    for (const auto& c : cases) {
        ui.canvas->transform()->DetachChildren();
        trace.clear();
        Build({200, 600}, c.movement);
        scroll->inertia = c.movement != Movement::Unrestricted;
        Fling(c.step, c.frames);
        // The first frame handles the lift. Only the change over the next one tells whether the
        // content moves on by itself.
        ui.Frames();
        const float released = y();
        ui.Frames();
        EXPECT_EQ(y() != released, c.glides) << c.name << ": glides on after the finger lifts";
        for (int i = 0; i < 120; ++i) {
            ui.Frames();
            trace.push_back(y());
        }
        // Compared exactly: the velocity has to be brought to zero, not merely decay to something
        // small.
        EXPECT_EQ(scroll->velocity(), Vector2{}) << c.name;
        EXPECT_GE(y(), -0.5f) << c.name;
        EXPECT_LE(y(), maxY() + 0.5f) << c.name;
        // Every recorded frame must be inside for the clamped type. The elastic one may overshoot
        // on the way, so only its final position is checked.
        if (c.movement == Movement::Clamped) {
            for (float v : trace) {
                ASSERT_GE(v, -1e-3f) << c.name << ": clamped never leaves the bounds";
                ASSERT_LE(v, maxY() + 1e-3f) << c.name;
            }
        }
    }
}

TEST_F(ScrollRectTest, AnElasticOvershootSpringsBackWithinASecond) {
    Build({200, 600}, Movement::Elastic);
    // Without inertia, the movement after the lift is the spring alone and not a leftover glide.
    scroll->inertia = false;
    // Dragged 300 pixels past the bottom end: the rubber band lets it follow less.
    ui.input().TouchDown(0, {200, 150});
    ui.input().TouchMove(0, {200, 170});
    ui.input().TouchMove(0, {200, 850});
    ui.Frames();
    // The finger travels 700 pixels in all and the content has 400 to give, so a view that
    // followed fully would overshoot by at most 300.
    const float over = y() - maxY();
    EXPECT_GT(over, 0);
    EXPECT_LT(over, 300) << "the rubber band gives less than the finger moved";
    ui.input().TouchUp(0, {200, 850});
    ui.Frames();
    EXPECT_GT(y() - maxY(), over * 0.3f) << "springs back over time, not at once";
    // With the frame above, this makes 30 frames since the lift.
    ui.Frames(29);
    EXPECT_NEAR(y(), maxY(), 0.5f) << "back within 30 frames";
}

TEST_F(ScrollRectTest, AMoveBelowTheDragThresholdDoesNotScroll) {
    Build({200, 600}, Movement::Clamped);
    ui.events->pixelDragThreshold = 10;
    struct Case {
        float move;
        bool drags;
    };
    // The threshold is inclusive: a move of exactly 10 starts a drag and one of 9 does not.
    for (const Case c : {Case{5, false}, Case{9, false}, Case{10, true}, Case{40, true}}) {
        scroll->content->set_anchoredPosition({0, 0});
        ui.input().TouchDown(0, {200, 150});
        ui.input().TouchMove(0, {200, 150 + c.move});
        ui.Frames();
        EXPECT_EQ(scroll->dragging(), c.drags) << c.move;
        // By now the short moves have passed the threshold too (5 + 20 = 25). Their content still
        // stays at 0, because a drag moves it only from the point where the drag began; one
        // already running moves it here.
        ui.input().TouchMove(0, {200, 150 + c.move + 20});
        ui.Frames();
        EXPECT_EQ(y() > 0, c.drags) << c.move;
        ui.input().TouchUp(0, {200, 150 + c.move + 20});
        ui.Frames();
        // Drops the speed left from this drag, which would otherwise carry into the next case.
        scroll->StopMovement();
    }
}

TEST_F(ScrollRectTest, NormalizedPositionRoundTrips) {
    struct Case {
        Vector2 contentSize;
        Vector2 set;
        Vector2 contentAt;  // the anchored position it leads to
    };
    // In y, 1 is the top and 0 the bottom: with 400 pixels hidden, 0.25 gives (1 - 0.25) * 400 =
    // 300. In x, 0 is the left and the content moves the other way: 800 - 200 = 600 hidden, so 0.5
    // gives -300.
    const Case cases[] = {
        {{200, 600}, {0, 1}, {0, 0}},       {{200, 600}, {0, 0}, {0, 400}},
        {{200, 600}, {0, 0.25f}, {0, 300}}, {{800, 400}, {0.5f, 0.5f}, {-300, 100}},
        {{800, 400}, {1, 0}, {-600, 200}},  {{1200, 1200}, {0.1f, 0.9f}, {-100, 100}},
    };
    for (const auto& c : cases) {
        ui.canvas->transform()->DetachChildren();
        Build(c.contentSize, Movement::Elastic);
        scroll->set_normalizedPosition(c.set);
        const Vector2 got = scroll->normalizedPosition();
        EXPECT_NEAR(got.x, c.set.x, 1e-4f) << c.contentSize.x << "x" << c.contentSize.y;
        EXPECT_NEAR(got.y, c.set.y, 1e-4f) << c.contentSize.x << "x" << c.contentSize.y;
        EXPECT_NEAR(scroll->content->anchoredPosition().x, c.contentAt.x, 1e-3f);
        EXPECT_NEAR(scroll->content->anchoredPosition().y, c.contentAt.y, 1e-3f);
    }
}

TEST_F(ScrollRectTest, TheWheelScrollsBySensitivity) {
    struct Case {
        Movement movement;
        float sensitivity;
        Vector2 wheel;
        float expectY;
    };
    // Each case starts at y 200, and turning the wheel down by 2 at sensitivity 30 adds 60. The
    // clamped cases would reach 500 and -100 and stop at 400 and 0. In the last one the sideways
    // wheel drives the vertical axis: 200 - 3 * 10 = 170.
    const Case cases[] = {
        {Movement::Elastic, 1, {0, -1}, 201}, {Movement::Elastic, 30, {0, -2}, 260},
        {Movement::Elastic, 30, {0, 2}, 140}, {Movement::Clamped, 300, {0, -1}, 400},
        {Movement::Clamped, 300, {0, 1}, 0},  {Movement::Elastic, 10, {-3, 0}, 170},
    };
    for (const auto& c : cases) {
        ui.canvas->transform()->DetachChildren();
        Build({200, 600}, c.movement);
        // With horizontal scrolling off, a sideways wheel movement is applied vertically.
        scroll->horizontal = false;
        scroll->scrollSensitivity = c.sensitivity;
        scroll->content->set_anchoredPosition({0, 200});
        ui.input().Scroll({200, 200}, c.wheel);
        // Handles the input without a whole frame, so y is read before any spring or glide can
        // change it.
        ui.events->Process();
        EXPECT_NEAR(y(), c.expectY, 1e-3f) << c.sensitivity << " " << c.wheel.x << "," << c.wheel.y;
    }
}

TEST_F(ScrollRectTest, AScrollbarFollowsTheViewAndMovesIt) {
    Build({200, 600}, Movement::Clamped);
    // A vertical bar 300 high beside the view; its handle runs inside it.
    auto* barGo = ui.Element("bar", 400, 100, 20, 300);
    auto* handle = ui.Element("handle", 0, 0, 0, 0, barGo)->rectTransform();
    auto* bar = barGo->AddComponent<Scrollbar>();
    bar->handleRect = handle;
    bar->direction = Scrollbar::Direction::BottomToTop;
    scroll->set_verticalScrollbar(bar);
    std::vector<Vector2> heard;
    scroll->onValueChanged.AddListener([&](Vector2 v) { heard.push_back(v); });
    ui.Frames();
    // The handle takes the visible share of the content: 200 of 600.
    EXPECT_NEAR(bar->size(), 1.0f / 3, 1e-4f);
    EXPECT_NEAR(bar->value(), 1, 1e-4f) << "the view shows the top";

    scroll->content->set_anchoredPosition({0, 300});
    // The bar picks up a content moved by code when a frame runs: (400 - 300) / 400 = 0.25. The
    // other direction, below, takes effect at once.
    ui.Frames();
    EXPECT_NEAR(bar->value(), 0.25f, 1e-4f);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.back().y, 0.25f, 1e-4f);

    // (1 - 0.75) * 400 = 100, with no frame in between.
    bar->set_value(0.75f);
    EXPECT_NEAR(y(), 100, 1e-3f) << "the bar moves the view";

    // The handle (100 high, at 0.75 of the 200 it can travel) dragged down 100 pixels.
    bar->set_value(0.5f);
    ui.Frames();
    // The bar's bottom is at 100 and the handle, 100 high, can travel 200. At value 0.5 it starts
    // 100 up, and half its own height leads to its centre at 250. Dragging it down 100 is half the
    // travel, which takes the value to 0.
    const float handleY = 100 + 0.5f * 200 + 50;
    ui.input().TouchDown(1, {410, handleY});
    ui.input().TouchMove(1, {410, handleY - 50});
    ui.input().TouchMove(1, {410, handleY - 100});
    ui.input().TouchUp(1, {410, handleY - 100});
    ui.Frames();
    EXPECT_NEAR(bar->value(), 0, 1e-4f);
    EXPECT_NEAR(y(), 400, 1e-3f) << "the view shows the bottom";
    // At value 0 the handle's anchors span the bottom third of the bar.
    EXPECT_NEAR(handle->anchorMin().y, 0, 1e-4f);
    EXPECT_NEAR(handle->anchorMax().y, 1.0f / 3, 1e-4f);
}

TEST_F(ScrollRectTest, AButtonInTheContentClicksOnATapAndScrollsOnADrag) {
    Build({200, 600}, Movement::Clamped);
    // A button covering the content's top 100 pixels: screen y 200 to 300.
    auto* go = ui.Element("item", 0, 500, 200, 100, scroll->content->gameObject());
    auto* button = go->AddComponent<platform::ui::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Press and lift are queued in the same frame and still have to be handled as two events for
    // the click to count.
    ui.input().TouchDown(0, {200, 250});
    ui.input().TouchUp(0, {200, 250});
    ui.Frames();
    EXPECT_EQ(clicks, 1);
    // The move to 270 begins the drag and the one to 290 scrolls, so the content ends at 20 and
    // not at 40.
    ui.input().TouchDown(0, {200, 250});
    ui.input().TouchMove(0, {200, 270});
    ui.input().TouchMove(0, {200, 290});
    ui.input().TouchUp(0, {200, 290});
    ui.Frames();
    EXPECT_EQ(clicks, 1) << "a drag is no click";
    EXPECT_NEAR(y(), 20, 1e-3f) << "the content follows from where the drag began";
    // Once the scroll view takes over the drag, the button must not stay in its pressed state,
    // although the press began on it.
    EXPECT_EQ(button->currentSelectionState() == platform::ui::Selectable::SelectionState::Pressed,
              false);
}

TEST_F(ScrollRectTest, APressStopsTheGlide) {
    Build({200, 600}, Movement::Elastic);
    Fling(20, 3);
    ui.Frames(2);
    // Makes sure there is a glide to stop; with no velocity the checks below would pass for
    // nothing.
    ASSERT_NE(scroll->velocity(), Vector2{});
    ui.input().TouchDown(1, {200, 150});
    ui.Frames();
    EXPECT_EQ(scroll->velocity(), Vector2{});
    const float held = y();
    ui.Frames(3);
    EXPECT_EQ(y(), held) << "the finger holds the content";
}

}  // namespace
