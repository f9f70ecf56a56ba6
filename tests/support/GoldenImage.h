#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gpu/Image.h"

namespace wltest {

// How far a rendered image may stray from its golden file: a pixel differs when one of
// its channels is off by more than perChannel; up to maxPixels such pixels pass.
struct GoldenTolerance {
    int perChannel = 2;
    int maxPixels = 0;
};

// Compares the image with tests/golden/NAME.png. On a mismatch the actual image and a
// diff image (differing pixels red over a dimmed copy) go to golden-failures/ under
// the build folder, and the message names both. With WL_UPDATE_GOLDEN=1 the golden
// file is written instead and the comparison passes.
::testing::AssertionResult MatchesGolden(const platform::gpu::RgbaImage& actual,
                                         const std::string& name, GoldenTolerance tolerance = {});

}  // namespace wltest
