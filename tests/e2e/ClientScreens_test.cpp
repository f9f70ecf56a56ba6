// The client's own screens as a player first sees them, drawn by the real runner
// headless and compared with golden images: the update panel's tip when there is no
// network, on a screen smaller than the UI's reference (the canvas scales it down).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/gpu/Png.h"
#include "support/ChildProcess.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"
#include "support/WatchedClient.h"

namespace {

namespace fs = std::filesystem;

struct Color8 {
    int r, g, b;
};

Color8 PixelAt(const platform::gpu::RgbaImage& image, int x, int yFromBottom) {
    const std::uint8_t* p = image.at(x, image.height - 1 - yFromBottom);
    return {p[0], p[1], p[2]};
}

TEST(ClientScreensTest, WithoutNetworkTheUpdatePanelShowsItsTipInChinese) {
    wltest::TempDir dir;
    const fs::path shot = dir.path() / "tip.png";
    const fs::path log = dir.path() / "client.log";
    // No --yes: the tip waits for its button, so the frame shows it.
    wltest::ChildProcess client(
        {wltest::ToolBinary("wl-client"), "--data", (dir.path() / "data").string(), "--package",
         (dir.path() / "package").string(), "--size", "960x540", "--frames", "12", "--screenshot",
         shot.string(), "--screenshot-frame", "10"},
        log.string(), {"WL_REACHABILITY=none", "LSAN_OPTIONS=detect_leaks=0"});
    for (int i = 0; i < 600 && client.running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(client.Stop(), 0) << wltest::ReadAll(log);
    ASSERT_NE(wltest::ReadAll(log).find("请检查网络是否正常"), std::string::npos)
        << wltest::ReadAll(log);

    std::string error;
    const auto image = platform::gpu::ReadPng(shot.string(), error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 960);
    ASSERT_EQ(image->height, 540);
    // At half the reference size: the button (240x68 at 0,-115) centred at (480, 212),
    // its blue left of the label; the box (700x360) inside its left edge.
    const struct {
        const char* what;
        int x, y;
        Color8 rgb;
    } cases[] = {
        {"button", 430, 212, {74, 143, 227}},
        {"box", 330, 300, {38, 43, 59}},
    };
    for (const auto& c : cases) {
        const Color8 got = PixelAt(*image, c.x, c.y);
        EXPECT_NEAR(got.r, c.rgb.r, 3) << c.what;
        EXPECT_NEAR(got.g, c.rgb.g, 3) << c.what;
        EXPECT_NEAR(got.b, c.rgb.b, 3) << c.what;
    }
    EXPECT_TRUE(
        wltest::MatchesGolden(*image, "client_update_tip", {.perChannel = 2, .maxPixels = 40}));
}

}  // namespace
