// Toggles and their groups: one on at a time, switching off only when allowed, the
// events each change raises and the check mark shown while on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiScene.h"
#include "platform/ui/Toggle.h"

namespace {

using platform::ui::Toggle;
using platform::ui::ToggleGroup;

// Three toggles named a, b and c in one group. Each change is recorded in heard as a name with +
// or -, so a test can check the order of events as well as the final state.
class ToggleGroupTest : public ::testing::Test {
  protected:
    void Build(bool allowSwitchOff) {
        group = platform::scene::GameObject::Create("group")->AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        // The toggles stand at x = 100, 250 and 400, each 100 x 100, with the check mark as a
        // child. The listener copies name because the local ends with each pass of the loop, long
        // before an event arrives.
        for (int i = 0; i < 3; ++i) {
            const std::string name(1, static_cast<char>('a' + i));
            auto* go = ui.Element(name, 100 + 150.0f * static_cast<float>(i), 100, 100, 100);
            auto* t = go->AddComponent<Toggle>();
            t->graphic =
                ui.Element(name + "-check", 0, 0, 10, 10, go)->GetComponent<platform::ui::Image>();
            t->SetGroup(group);
            t->onValueChanged.AddListener(
                [this, name](bool on) { heard.push_back(name + (on ? "+" : "-")); });
            toggles.push_back(t);
        }
    }
    void Tap(int i) {
        // Aims at the toggle's centre: for i = 1 that is (300, 150), inside the square from x =
        // 250 to 350. The frame afterwards lets the event system handle the click. These numbers
        // must follow the placement in Build.
        ui.input().Click({150 + 150.0f * static_cast<float>(i), 150});
        ui.Frames();
    }
    // Two digits per toggle, on and then check mark shown, so 001100 means that b alone is on with
    // its mark visible. A digit pair that differs reveals a mark out of step with its toggle.
    std::string States() const {
        std::string s;
        for (auto* t : toggles) {
            s += t->isOn() ? '1' : '0';
            s += t->graphic->enabled() ? '1' : '0';
        }
        return s;
    }

    wltest::UiScene ui;
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> heard;
};

TEST_F(ToggleGroupTest, OneOnAtATimeAndSwitchOffOnlyWhenAllowed) {
    struct Step {
        int tap;
        std::string states;  // on and check mark shown, per toggle
        std::vector<std::string> heard;
    };
    struct Case {
        bool allowSwitchOff;
        std::string start;  // after the group's first frame
        std::vector<Step> steps;
    };
    // When another toggle takes over, the one going off is heard first: a-, then b+. Tapping b
    // again changes nothing and raises no event while the group must keep one on, but gives b-
    // when switching off is allowed.
    const Case cases[] = {
        {false,
         "110000",  // a group that must keep one turns the first on
         {{1, "001100", {"a-", "b+"}}, {1, "001100", {}}, {2, "000011", {"b-", "c+"}}}},
        {true,
         "000000",
         {{1, "001100", {"b+"}},
          {1, "000000", {"b-"}},
          {0, "110000", {"a+"}},
          {2, "000011", {"a-", "c+"}}}},
    };
    for (const auto& c : cases) {
        // The previous case's toggles leave the canvas so that they cannot take the taps meant for
        // the new ones at the same places. Build then makes a fresh group.
        ui.canvas->transform()->DetachChildren();
        toggles.clear();
        Build(c.allowSwitchOff);
        ui.Frames();
        EXPECT_EQ(States(), c.start) << c.allowSwitchOff;
        for (const auto& step : c.steps) {
            // Also drops what was heard during the group's first frame, which may have turned a
            // toggle on by itself.
            heard.clear();
            Tap(step.tap);
            EXPECT_EQ(States(), step.states) << c.allowSwitchOff << " tap " << step.tap;
            EXPECT_EQ(heard, step.heard) << c.allowSwitchOff << " tap " << step.tap;
        }
    }
}

TEST_F(ToggleGroupTest, GroupQueriesAndSwitchingAllOff) {
    Build(false);
    ui.Frames();
    toggles[2]->set_isOn(true);
    EXPECT_TRUE(group->AnyTogglesOn());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[2]});
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[2]);
    heard.clear();
    // Only c was on, so c- is the single event; the toggles that were already off stay silent.
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn()) << "even a group that keeps one can be emptied";
    EXPECT_EQ(heard, std::vector<std::string>{"c-"});
    toggles[0]->SetIsOnWithoutNotify(true);
    toggles[1]->SetIsOnWithoutNotify(true);
    // No frame has run since the setters, so the group rule and the check marks take effect at
    // once.
    EXPECT_EQ(States(), "001100") << "the group rule holds without notifying too";
    EXPECT_EQ(heard, std::vector<std::string>{"c-"}) << "without notify: silent";
    // Once b has left, the group holds a and c. Turning a on no longer switches b off, and b being
    // on does not count when a tries to go off, so a is refused as the group's last. ActiveToggles
    // leaves b out for the same reason.
    toggles[1]->SetGroup(nullptr);
    toggles[0]->set_isOn(true);
    EXPECT_TRUE(toggles[1]->isOn()) << "out of the group, it stays on";
    toggles[0]->set_isOn(false);
    EXPECT_TRUE(toggles[0]->isOn()) << "the last on of its group stays on";
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[0]});
}

}  // namespace
