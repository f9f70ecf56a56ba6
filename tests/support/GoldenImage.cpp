/*
 * Compares a rendered picture pixel by pixel with a stored PNG and leaves evidence on disk when
 * they do not match. The update switch is looked at first and ends the call after writing the
 * golden file. Otherwise the golden is read, the sizes are compared, and only then are pixels
 * counted, since the diff walks both pictures with the same coordinates. A failure writes its PNGs
 * before it returns the message that names them.
 */
#include "support/GoldenImage.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gpu/Png.h"

namespace wltest {
namespace {

namespace fs = std::filesystem;
using platform::gpu::RgbaImage;

fs::path GoldenPath(const std::string& name) {
    return fs::path(WL_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
}

fs::path FailureFolder() {
    const char* build = std::getenv("WL_BUILD_DIR");
    // An empty WL_BUILD_DIR counts as unset; both fall back to the working directory.
    return fs::path(build != nullptr && *build != '\0' ? build : ".") / "golden-failures";
}

// Both pictures must have the same size, as golden is read at the coordinates of actual. The count
// of differing pixels comes back through differing, which starts again from 0.
RgbaImage DiffImage(const RgbaImage& actual, const RgbaImage& golden, int perChannel,
                    int& differing) {
    RgbaImage diff(actual.width, actual.height);
    differing = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::uint8_t* a = actual.at(x, y);
            const std::uint8_t* g = golden.at(x, y);
            bool differs = false;
            for (int c = 0; c < 4; ++c) {
                // Alpha is compared too. The subtraction is done in int so it can go below zero:
                // 10 against 13 gives 3, which differs at a perChannel of 2, while 10 against 12
                // does not.
                differs = differs || std::abs(int{a[c]} - int{g[c]}) > perChannel;
            }
            std::uint8_t* d = diff.at(x, y);
            if (differs) {
                ++differing;
                d[0] = 255;
                d[1] = 0;
                d[2] = 0;
            } else {
                for (int c = 0; c < 3; ++c) {
                    // A quarter of the value is at most 63, so the red pixels stand out.
                    d[c] = static_cast<std::uint8_t>(a[c] / 4);
                }
            }
            // Opaque whatever the source alpha, or a transparent area would hide its differences
            // in a viewer.
            d[3] = 255;
        }
    }
    return diff;
}

}  // namespace

::testing::AssertionResult MatchesGolden(const RgbaImage& actual, const std::string& name,
                                         GoldenTolerance tolerance) {
    const fs::path golden = GoldenPath(name);
    const char* update = std::getenv("WL_UPDATE_GOLDEN");
    // Only the exact text 1 updates; other values compare as usual.
    if (update != nullptr && std::string(update) == "1") {
        fs::create_directories(golden.parent_path());
        platform::gpu::WritePng(golden.string(), actual);
        return ::testing::AssertionSuccess() << "golden " << golden << " written";
    }
    std::string error;
    const auto expected = platform::gpu::ReadPng(golden.string(), error);
    const fs::path folder = FailureFolder();
    const fs::path actualPath = folder / (name + ".actual.png");
    const fs::path diffPath = folder / (name + ".diff.png");
    fs::create_directories(folder);
    if (!expected) {
        platform::gpu::WritePng(actualPath.string(), actual);
        return ::testing::AssertionFailure()
               << "golden image " << golden << " unreadable (" << error << "); actual image in "
               << actualPath << " (WL_UPDATE_GOLDEN=1 writes the golden file)";
    }
    if (expected->width != actual.width || expected->height != actual.height) {
        platform::gpu::WritePng(actualPath.string(), actual);
        return ::testing::AssertionFailure()
               << "golden " << golden << " is " << expected->width << "x" << expected->height
               << ", the image " << actual.width << "x" << actual.height << "; actual image in "
               << actualPath;
    }
    int differing = 0;
    const RgbaImage diff = DiffImage(actual, *expected, tolerance.perChannel, differing);
    // With the default maxPixels of 0 a single differing pixel fails.
    if (differing <= tolerance.maxPixels) {
        return ::testing::AssertionSuccess();
    }
    platform::gpu::WritePng(actualPath.string(), actual);
    platform::gpu::WritePng(diffPath.string(), diff);
    return ::testing::AssertionFailure()
           << differing << " pixels differ from " << golden << " by more than "
           << tolerance.perChannel << " (at most " << tolerance.maxPixels << " may); actual image "
           << actualPath << ", diff image " << diffPath;
}

}  // namespace wltest
