// The golden-image comparison the drawing tests use: its tolerances, and what it leaves
// behind when an image differs.
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gpu/Png.h"
#include "support/TempDir.h"

namespace {

using platform::gpu::RgbaImage;

// Runs the golden comparison on copies of a stored image with known changes and checks its
// verdict, its messages and the files it writes. The fixture points WL_BUILD_DIR at a temporary
// directory, so failure images land there, and clears WL_UPDATE_GOLDEN for the length of a test.
// Both variables belong to the whole process, so TearDown puts back the saved values for the tests
// that follow.
class GoldenImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto image =
            platform::gpu::ReadPng(WL_SOURCE_DIR "/tests/golden/gpu_textured_quad.png", error);
        ASSERT_TRUE(image) << error;
        golden = *image;
        const char* build = std::getenv("WL_BUILD_DIR");
        savedBuildDir = build != nullptr ? build : "";
        // Tells an unset variable from one set to an empty string, which the saved text alone
        // cannot.
        hadBuildDir = build != nullptr;
        setenv("WL_BUILD_DIR", dir.str().c_str(), 1);
        // Never write the perturbed images over the golden file.
        const char* update = std::getenv("WL_UPDATE_GOLDEN");
        savedUpdate = update != nullptr ? update : "";
        unsetenv("WL_UPDATE_GOLDEN");
    }
    void TearDown() override {
        if (!savedUpdate.empty()) {
            setenv("WL_UPDATE_GOLDEN", savedUpdate.c_str(), 1);
        }
        if (hadBuildDir) {
            setenv("WL_BUILD_DIR", savedBuildDir.c_str(), 1);
        } else {
            unsetenv("WL_BUILD_DIR");
        }
    }
    wltest::TempDir dir;
    RgbaImage golden;
    std::string savedBuildDir;
    bool hadBuildDir = false;
    std::string savedUpdate;
};

TEST_F(GoldenImageTest, TolerancesDecideAndAFailureLeavesTheActualAndDiffImages) {
    struct Case {
        const char* what;
        int pixels;  // how many pixels of the first row change
        int by;      // and by how much in red
        wltest::GoldenTolerance tolerance;
        bool passes;
    };
    const Case cases[] = {
        {"identical", 0, 0, {}, true},
        {"within the channel tolerance", 1, 2, {2, 0}, true},
        {"past the channel tolerance", 1, 3, {2, 0}, false},
        {"few enough differing pixels", 3, 40, {2, 3}, true},
        {"one pixel too many", 4, 40, {2, 3}, false},
    };
    for (const auto& c : cases) {
        RgbaImage actual = golden;
        for (int x = 0; x < c.pixels; ++x) {
            std::uint8_t* p = actual.at(x, 0);
            // Moves red away from the nearer end of its range, so the byte cannot wrap and the
            // difference is exactly the chosen amount: 200 becomes 160 and 100 becomes 140 for a
            // change of 40.
            p[0] = static_cast<std::uint8_t>(p[0] > 127 ? p[0] - c.by : p[0] + c.by);
        }
        const auto result = wltest::MatchesGolden(actual, "gpu_textured_quad", c.tolerance);
        EXPECT_EQ(static_cast<bool>(result), c.passes) << c.what << ": " << result.message();
    }
    // The cases share one golden name and so one pair of files. The checks below need those of the
    // last case, where pixels 0..3 differ, so a new failing case must go before it.
    const auto failures = dir.path() / "golden-failures";
    const auto actualFile = failures / "gpu_textured_quad.actual.png";
    const auto diffFile = failures / "gpu_textured_quad.diff.png";
    ASSERT_TRUE(std::filesystem::exists(actualFile));
    ASSERT_TRUE(std::filesystem::exists(diffFile));
    // The diff marks the differing pixels red over a dimmed copy.
    std::string error;
    const auto diff = platform::gpu::ReadPng(diffFile.string(), error);
    ASSERT_TRUE(diff) << error;
    // Pixel 3 is the last one changed and pixel 4 the first left alone, so the two checks sit on
    // either side of the boundary.
    EXPECT_EQ(std::vector<int>(diff->at(3, 0), diff->at(3, 0) + 4),
              (std::vector<int>{255, 0, 0, 255}));
    // An unchanged pixel keeps a quarter of each colour, rounded down, and is opaque.
    EXPECT_EQ(std::vector<int>(diff->at(4, 0), diff->at(4, 0) + 4),
              (std::vector<int>{golden.at(4, 0)[0] / 4, golden.at(4, 0)[1] / 4,
                                golden.at(4, 0)[2] / 4, 255}));
}

TEST_F(GoldenImageTest, ASizeMismatchOrAMissingGoldenFailsNamingTheFiles) {
    const RgbaImage small(4, 4);
    // The golden is 64x64, so the sizes differ and the message has to give both.
    const auto sized = wltest::MatchesGolden(small, "gpu_textured_quad");
    EXPECT_FALSE(sized);
    EXPECT_NE(std::string(sized.message()).find("is 64x64, the image 4x4"), std::string::npos)
        << sized.message();
    const auto missing = wltest::MatchesGolden(small, "no_such_golden");
    EXPECT_FALSE(missing);
    // With no golden to compare with, the message must name the setting that writes one, and the
    // actual image is still saved for a look.
    EXPECT_NE(std::string(missing.message()).find("WL_UPDATE_GOLDEN=1"), std::string::npos);
    EXPECT_TRUE(
        std::filesystem::exists(dir.path() / "golden-failures" / "no_such_golden.actual.png"));
}

}  // namespace
