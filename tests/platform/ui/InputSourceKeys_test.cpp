// Keys pressed and released within one frame, as the input source reports them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/InputSource.h"

namespace {

using platform::ui::InputSource;

// Runs one frame: begins it, then takes every queued event.
void Frame(InputSource& in) {
    in.BeginFrame();
    while (!in.empty()) {
        in.Take();
    }
}

TEST(InputSourceKeys, PressedAndReleasedHoldForTheFrameTheyHappenedIn) {
    InputSource in;
    struct Step {
        std::vector<std::string> down, up;
        bool held, pressed, released;
    };
    const std::vector<Step> steps = {
        {{"W"}, {}, true, true, false},
        {{}, {}, true, false, false},
        {{"W"}, {}, true, false, false},  // a repeat while held is no new press
        {{}, {"W"}, false, false, true},
        {{}, {"W"}, false, false, false},   // a release of a key not held
        {{"W"}, {"W"}, false, true, true},  // both within one frame
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        for (const auto& k : steps[i].down) {
            in.KeyDown(k);
        }
        for (const auto& k : steps[i].up) {
            in.KeyUp(k);
        }
        Frame(in);
        EXPECT_EQ(in.GetKey("W"), steps[i].held) << "frame " << i;
        EXPECT_EQ(in.GetKeyDown("W"), steps[i].pressed) << "frame " << i;
        EXPECT_EQ(in.GetKeyUp("W"), steps[i].released) << "frame " << i;
    }
}

TEST(InputSourceKeys, LosingFocusReleasesEveryHeldKey) {
    InputSource in;
    in.KeyDown("A");
    in.KeyDown("D");
    Frame(in);
    in.ReleaseAllKeys();
    EXPECT_FALSE(in.GetKey("A"));
    EXPECT_TRUE(in.GetKeyUp("A"));
    EXPECT_TRUE(in.GetKeyUp("D"));
    Frame(in);
    EXPECT_FALSE(in.GetKeyUp("A"));
}

}  // namespace
