// The scene drawn headless through cameras: viewports, clears, culling masks, sprite
// order by sorting layer, order and distance, flips and the UI pass on top.
#include "platform/draw/SceneRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/gpu/Png.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGpu.h"
#include "support/UiScene.h"

namespace {

using platform::assets::Sprite;
using platform::assets::Texture;
using platform::draw::SceneRenderer;
using platform::gpu::RgbaImage;
using platform::math::Color;
using platform::math::Vector3;
using platform::render::Camera;
using platform::render::CameraClearFlags;
using platform::render::SpriteRenderer;
using platform::scene::GameObject;

// Checks rendered scenes by reading single pixels back after a frame. The usual path is to fill
// the scene through the fixture's helpers, which keep the textures and sprites they make, and then
// to call Draw, which steps the player, renders and returns the picture. Expected positions follow
// from the camera: with the full 96 by 64 view and an orthographicSize of 1, a unit is 32 pixels
// and the world origin lands at (48, 32). The renderer lives as long as the test, so its cached
// textures carry over from one Draw to the next.
constexpr int kW = 96;
constexpr int kH = 64;

// Counts y from the bottom, as the world does, while the image's rows run from the top: in a
// 64-row image y 0 reads row 63.
std::vector<int> Pixel(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, image.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

class SceneRendererTest : public ::testing::Test {
  protected:
    // A skip here keeps the test body from running, so the tests can use gpu.context and
    // gpu.device without checking them.
    void SetUp() override {
        if (!gpu.context) {
            GTEST_SKIP() << gpu.error;
        }
        player.application().screenWidth = kW;
        player.application().screenHeight = kH;
    }

    // A 100x100 texture of one colour: one world unit as a sprite.
    Sprite* SolidSprite(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        RgbaImage image(100, 100);
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = r;
            image.pixels[i + 1] = g;
            image.pixels[i + 2] = b;
            image.pixels[i + 3] = 255;
        }
        return AddSprite(image);
    }
    // The sprite holds a plain pointer to its texture, so both are kept in the fixture. The
    // vectors hold unique_ptrs, so the returned pointer stays good when a later call makes them
    // grow.
    Sprite* AddSprite(const RgbaImage& image) {
        textures.push_back(std::make_unique<Texture>("tex", image.width, image.height,
                                                     platform::gpu::EncodePng(image)));
        sprites.push_back(
            std::make_unique<Sprite>("sprite", textures.back().get(),
                                     platform::math::Rect{0, 0, static_cast<float>(image.width),
                                                          static_cast<float>(image.height)}));
        return sprites.back().get();
    }
    // The sprite is not owned by the renderer component: it has to stay in sprites for as long as
    // a frame may draw it.
    SpriteRenderer* Place(const char* name, Sprite* sprite, Vector3 at, int order,
                          const char* sortingLayer = "Default") {
        auto* r = GameObject::Create(name)->AddComponent<SpriteRenderer>();
        r->sprite = sprite;
        r->sortingOrder = order;
        r->set_sortingLayerName(sortingLayer);
        r->transform()->set_position(at);
        return r;
    }
    // The size is half the view's height in units: over 64 pixels, size 1 gives 32 pixels a unit
    // and size 2 gives 16. The camera stands at z -10 and looks towards greater z, so a sprite
    // with a smaller z is nearer.
    Camera* AddCamera(platform::math::Rect rect, float size, Color background, float depth) {
        auto* camera = GameObject::Create("camera")->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = size;
        camera->rect = rect;
        camera->depth = depth;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = background;
        camera->transform()->set_position({0, 0, -10});
        return camera;
    }
    // Does not clear the target itself: what no camera wipes or covers still shows what was there
    // before. Tests that depend on that clear to a known colour first.
    RgbaImage Draw() {
        player.Step(0.02);  // starts the cameras
        gpu.device->BeginFrame();
        renderer.Render(*gpu.device, kW, kH);
        return gpu.context->ReadPixels();
    }

    // Members are destroyed in reverse order, so the renderer with its cached textures goes while
    // the GPU context still exists, and the sprites go before the textures they point to.
    platform::loop::Player player;
    wltest::HeadlessGpu gpu{kW, kH};
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<std::unique_ptr<Sprite>> sprites;
    SceneRenderer renderer;
};

TEST_F(SceneRendererTest, TwoCamerasDrawSpritesByLayerOrderAndDistance) {
    // Left half: one unit is 32 pixels, the origin at (24, 32); the UI layer is culled.
    Camera* left = AddCamera({0, 0, 0.5f, 1}, 1, {0.1f, 0.1f, 0.3f, 1}, 0);
    // Every layer bit but 5 stays set, so the left camera leaves out just the object put on layer
    // 5 below.
    left->cullingMask = ~(1 << 5);
    // Right half, drawn later: one unit is 16 pixels, the origin at (72, 32).
    AddCamera({0.5f, 0, 0.5f, 1}, 2, {0.3f, 0.1f, 0.1f, 1}, 1);
    Place("red", SolidSprite(255, 0, 0), {0, 0, 0}, 1);
    Place("green", SolidSprite(0, 255, 0), {0.25f, 0.25f, 0}, 0);
    // Order -5 is lower than red's 1, yet blue must end up on top: the sorting layer is compared
    // before the order.
    Place("blue", SolidSprite(0, 0, 255), {-0.25f, -0.25f, 0}, -5, "Normal");
    Place("ui", SolidSprite(255, 255, 255), {0, 0, 0}, 10, "Normal")->gameObject()->set_layer(5);
    // Same order: the nearer one (yellow) is drawn last, though it comes first in the tree.
    Place("near", SolidSprite(255, 255, 0), {1, -1.2f, -1}, 2);
    // Measured from the cameras at z -10, this one is 11 units away and the yellow one 9.
    Place("far", SolidSprite(255, 0, 255), {1, -1.2f, 1}, 2);
    const RgbaImage image = Draw();

    struct Case {
        const char* what;
        int x, y;
        std::vector<int> rgba;
    };
    // To place a pixel, subtract the origin and divide by the scale. For (36, 44) on the left that
    // is (12 / 32, 12 / 32), or 0.375 both ways: inside red, which reaches 0.5, and green, which
    // reaches 0.75, but past blue, which ends at 0.25.
    const Case cases[] = {
        {"left background", 4, 60, {26, 26, 77, 255}},
        {"red alone", 36, 20, {255, 0, 0, 255}},
        {"green alone", 44, 52, {0, 255, 0, 255}},
        {"red over green: higher order", 36, 44, {255, 0, 0, 255}},
        {"blue over both: later sorting layer", 20, 30, {0, 0, 255, 255}},
        {"UI layer culled on the left", 24, 32, {0, 0, 255, 255}},
        {"right background", 52, 60, {77, 26, 26, 255}},
        {"UI layer drawn on the right", 72, 32, {255, 255, 255, 255}},
        {"nearer over farther", 88, 12, {255, 255, 0, 255}},
        {"the left viewport clips the green", 50, 52, {77, 26, 26, 255}},
    };
    for (const auto& c : cases) {
        const auto actual = Pixel(image, c.x, c.y);
        for (std::size_t i = 0; i < 4; ++i) {
            // The tolerance takes up rounding of the backgrounds: 0.1 * 255 is 25.5, which may be
            // stored as 25 or 26.
            EXPECT_NEAR(actual[i], c.rgba[i], 2) << c.what << " channel " << i;
        }
    }
    EXPECT_TRUE(wltest::MatchesGolden(image, "draw_sprites_two_cameras"));
}

// One camera and one sprite serve all four cases, with just the flags changed in between. Skybox
// is expected to fill with the background colour, just as SolidColor does; the other two must
// leave the earlier colour in place.
TEST_F(SceneRendererTest, ClearFlagsDecideWhatACameraWipes) {
    struct Case {
        CameraClearFlags flags;
        std::vector<int> corner;  // what a pixel outside the sprite holds
    };
    // Before the camera, the whole target is green.
    const Case cases[] = {
        {CameraClearFlags::Skybox, {0, 0, 255, 255}},
        {CameraClearFlags::SolidColor, {0, 0, 255, 255}},
        {CameraClearFlags::Depth, {0, 255, 0, 255}},
        {CameraClearFlags::Nothing, {0, 255, 0, 255}},
    };
    Camera* camera = AddCamera({0, 0, 1, 1}, 1, {0, 0, 1, 1}, 0);
    Place("red", SolidSprite(255, 0, 0), {0, 0, 0}, 0);
    for (const auto& c : cases) {
        camera->clearFlags = c.flags;
        gpu.device->SetViewport({0, 0, kW, kH});
        // Repeated for each case, because the blue left by the case before would hide whether this
        // one wiped the target.
        gpu.device->Clear(true, {0, 1, 0, 1}, true, true);
        const RgbaImage image = Draw();
        EXPECT_EQ(Pixel(image, 2, 2), c.corner) << static_cast<int>(c.flags);
        // The centre lies in the sprite, so it must be red whatever the flags: this shows that the
        // camera did draw in the cases where the corner stays green.
        EXPECT_EQ(Pixel(image, 48, 32), (std::vector<int>{255, 0, 0, 255}));
    }
}

TEST_F(SceneRendererTest, DisabledCamerasAndRenderersDrawNothing) {
    Camera* camera = AddCamera({0, 0, 1, 1}, 1, {0, 0, 0, 1}, 0);
    SpriteRenderer* red = Place("red", SolidSprite(255, 0, 0), {0, 0, 0}, 0);
    // A first frame with everything enabled proves that this pixel shows the sprite, so the black
    // ones below mean it is gone.
    EXPECT_EQ(Pixel(Draw(), 48, 32), (std::vector<int>{255, 0, 0, 255}));
    red->enabled = false;
    EXPECT_EQ(Pixel(Draw(), 48, 32), (std::vector<int>{0, 0, 0, 255}));
    red->enabled = true;
    red->gameObject()->SetActive(false);
    EXPECT_EQ(Pixel(Draw(), 48, 32), (std::vector<int>{0, 0, 0, 255}));
    // The sprite is made visible again first, so that the disabled camera alone accounts for the
    // empty frame.
    red->gameObject()->SetActive(true);
    camera->set_enabled(false);
    gpu.device->SetViewport({0, 0, kW, kH});
    gpu.device->Clear(true, {0, 1, 0, 1}, true, true);
    // Green, not the camera's black: a disabled camera does not clear either.
    EXPECT_EQ(Pixel(Draw(), 48, 32), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(gpu.device->stats().drawCalls, 0);
}

TEST_F(SceneRendererTest, FlipsMirrorTheSprite) {
    std::string error;
    const auto tiles =
        platform::gpu::ReadPng(WL_SOURCE_DIR "/tests/fixtures/images/tiles.png", error);
    // An assert rather than an expect, since the code below dereferences tiles.
    ASSERT_TRUE(tiles) << error;
    AddCamera({0, 0, 1, 1}, 1, {0, 0, 0, 1}, 0);
    SpriteRenderer* r = Place("tiles", AddSprite(*tiles), {0, 0, 0}, 0);
    r->transform()->set_localScale({25, 25, 1});  // 4 pixels become one unit: 32 on screen
    struct Case {
        bool flipX, flipY;
        std::vector<int> upperLeft;
    };
    // The pixel read is (40, 40), the middle of the upper left quarter of a sprite covering x
    // 32..64, y 16..48. Each flip brings another quarter there: flipX the upper right, flipY the
    // lower left, both together the lower right.
    const Case cases[] = {
        {false, false, {255, 0, 0, 255}},
        {true, false, {0, 255, 0, 255}},
        {false, true, {0, 0, 255, 255}},
        {true, true, {128, 128, 128, 255}},  // the half-transparent white over black
    };
    for (const auto& c : cases) {
        r->flipX = c.flipX;
        r->flipY = c.flipY;
        const auto actual = Pixel(Draw(), 40, 40);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(actual[i], c.upperLeft[i], 2) << c.flipX << c.flipY << " channel " << i;
        }
    }
}

TEST_F(SceneRendererTest, AnAtlasSpriteDrawsItsOwnRectAroundItsPivot) {
    std::string error;
    const auto tiles =
        platform::gpu::ReadPng(WL_SOURCE_DIR "/tests/fixtures/images/tiles.png", error);
    ASSERT_TRUE(tiles) << error;
    AddCamera({0, 0, 1, 1}, 1, {0, 0, 0, 1}, 0);
    textures.push_back(std::make_unique<Texture>("tiles", 4, 4, platform::gpu::EncodePng(*tiles)));
    // The lower-left quarter (blue), its pivot at its lower-left corner, 2 pixels a unit:
    // from the object's place (48, 32) one unit (32 pixels) right and up.
    sprites.push_back(std::make_unique<Sprite>("corner", textures.back().get(),
                                               platform::math::Rect{0, 0, 2, 2},
                                               Sprite::Shape{{0, 0}, {}, 2}));
    Place("corner", sprites.back().get(), {0, 0, 0}, 0);
    const RgbaImage image = Draw();
    // The sprite should cover x 48..80, y 32..64. One centred on its object would cover x 32..64,
    // y 16..48 instead, and so would colour the last two points.
    const struct {
        int x, y;
        std::vector<int> rgba;
    } cases[] = {
        {60, 44, {0, 0, 255, 255}},  // inside: blue only, no other quarter
        {64, 48, {0, 0, 255, 255}},
        {79, 44, {0, 0, 255, 255}},  // its edges: the neighbour quarters do not bleed in
        {60, 63, {0, 0, 255, 255}},
        {44, 44, {0, 0, 0, 255}},  // left of the pivot: a centred sprite would cover it
        {60, 28, {0, 0, 0, 255}},  // below it
    };
    for (const auto& c : cases) {
        // Compared exactly, since even a slight mix with a neighbouring quarter at the edges would
        // be an error.
        EXPECT_EQ(Pixel(image, c.x, c.y), c.rgba) << c.x << ", " << c.y;
    }
}

TEST_F(SceneRendererTest, AnimatedSpritesShowTheFrameOfNowAndGoneTexturesAreFreed) {
    AddCamera({0, 0, 1, 1}, 1, {0, 0, 0, 1}, 0);
    // A braced list is evaluated from left to right, so frames[i] is also sprites[i] and
    // textures[i]. The erasing further down relies on this to keep frame 0.
    Sprite* frames[] = {SolidSprite(255, 0, 0), SolidSprite(0, 255, 0), SolidSprite(0, 0, 255)};
    SpriteRenderer* r = Place("actor", frames[0], {0, 0, 0}, 0);
    const std::vector<int> colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i) {
        r->sprite = frames[i];
        EXPECT_EQ(Pixel(Draw(), 48, 32), colours[i]) << "frame " << i;
    }
    EXPECT_EQ(renderer.textures().size(), 3u);
    // Has to come before the erasing: the loop left the renderer on frames[2], which is about to
    // be destroyed.
    r->sprite = frames[0];
    // The sprites go first because they point into the textures. After this, frames[1] and
    // frames[2] must not be used.
    sprites.erase(sprites.begin() + 1, sprites.end());
    textures.erase(textures.begin() + 1, textures.end());
    // The cache lets go of the vanished textures during a frame, so the count falls from 3 to 1
    // only after this call.
    Draw();
    EXPECT_EQ(renderer.textures().size(), 1u);
}

TEST_F(SceneRendererTest, ATextureThatDoesNotDecodeIsDrawnMagentaAndNamed) {
    AddCamera({0, 0, 1, 1}, 1, {0, 0, 0, 1}, 0);
    RgbaImage image(100, 100);
    std::vector<std::uint8_t> png = platform::gpu::EncodePng(image);
    png.resize(png.size() / 2);  // the header still reads; the pixels do not
    textures.push_back(std::make_unique<Texture>("hero_atlas", 100, 100, std::move(png)));
    sprites.push_back(std::make_unique<Sprite>("hero", textures.back().get(),
                                               platform::math::Rect{0, 0, 100, 100}));
    Place("hero", sprites.back().get(), {0, 0, 0}, 0);
    // Must exist before the first Draw, as that is the frame in which the error is logged.
    const platform::log::CaptureSink log;
    EXPECT_EQ(Pixel(Draw(), 48, 32), (std::vector<int>{255, 0, 255, 255}));
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "texture hero_atlas does not decode"));
    Draw();  // said once, not every frame
    EXPECT_EQ(log.Count("hero_atlas"), 1u);
}

// At 90 degrees the half height equals the distance, and it spans 32 pixels. At z 10 the sprite is
// 20 units away, so a unit is 1.6 pixels and half of a 10-unit sprite is 8. At z -5 the distance
// is 5 and a unit 6.4 pixels, so half of a 5-unit sprite is 16.
TEST_F(SceneRendererTest, PerspectiveSpritesShrinkWithDistance) {
    Camera* camera = AddCamera({0, 0, 1, 1}, 1, {0, 0, 0, 1}, 0);
    camera->orthographic = false;
    camera->fieldOfView = 90;  // 10 units in front, the half height is 10 units: 32 pixels
    SpriteRenderer* r = Place("red", SolidSprite(255, 0, 0), {0, 0, 0}, 0);
    struct Case {
        float z;
        float scale;
        int halfWidth;  // in pixels, from the centre column
    };
    const Case cases[] = {{0, 10, 16}, {10, 10, 8}, {-5, 5, 16}};
    for (const auto& c : cases) {
        r->transform()->set_position({0, 0, c.z});
        r->transform()->set_localScale({c.scale, c.scale, 1});
        const RgbaImage image = Draw();
        int covered = 0;
        // Counts red pixels from the centre column to the right edge, so the result is half the
        // sprite's width. The tolerance of 1 allows for the pixel on the sprite's edge.
        for (int x = 48; x < kW; ++x) {
            covered += Pixel(image, x, 32)[0] > 128;
        }
        EXPECT_NEAR(covered, c.halfWidth, 1) << "z " << c.z;
    }
}

TEST_F(SceneRendererTest, UiBatchesDrawOverEveryCamera) {
    AddCamera({0, 0, 1, 1}, 1, {0, 0, 0, 1}, 0);
    Place("red", SolidSprite(255, 0, 0), {0, 0, 0}, 100);
    // The quad covers x 40..56, y 24..40, smaller than the sprite at x 32..64, y 16..48. So (48,
    // 32) shows the quad over a sprite of order 100, and (36, 32) shows the sprite still there
    // beside it.
    renderer.set_uiPass([](std::vector<platform::gpu::DrawBatch>& out, int width, int height) {
        out.push_back(wltest::PixelBatch(width, height));
        wltest::AddQuad(out.back(), {40, 24, 16, 16}, {255, 255, 255, 255});
    });
    const RgbaImage image = Draw();
    EXPECT_EQ(Pixel(image, 48, 32), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(image, 36, 32), (std::vector<int>{255, 0, 0, 255}));
}

// A camera canvas is part of its camera's picture: a later camera draws over it, while
// overlay canvases go over every camera.
TEST_F(SceneRendererTest, ACamerasCanvasesDrawWithItAndOverlayCanvasesOverAll) {
    constexpr int kLaterLayer = 8;
    Camera* first = AddCamera({0, 0, 1, 1}, 1, {0, 0, 1, 1}, 0);
    // The two masks split the scene: the first camera sees every layer but 8, the later one just
    // layer 8, so the green sprite belongs to the later camera alone.
    first->cullingMask = ~(1 << kLaterLayer);
    Camera* later = AddCamera({0, 0, 1, 1}, 1, {0, 0, 0, 1}, 1);
    // Keeps the colours the first camera left. A solid clear would wipe its canvas, and there
    // would be nothing to draw over.
    later->clearFlags = CameraClearFlags::Depth;
    later->cullingMask = 1 << kLaterLayer;
    // One unit is 32 pixels: the green sprite covers x 32..64, y 16..48.
    Place("green", SolidSprite(0, 255, 0), {0, 0, 0}, 0)->gameObject()->set_layer(kLaterLayer);

    auto* seen = wltest::MakeCanvas("seen by the first", 0);
    seen->renderMode = platform::ui::Canvas::RenderMode::ScreenSpaceCamera;
    seen->worldCamera = first;
    seen->planeDistance = 5;
    wltest::MakeGraphic<platform::ui::Image>("red band", seen->gameObject(), 48, 32, 80, 20)
        ->set_color({1, 0, 0, 1});  // x 8..88, y 22..42
    auto* overlay = wltest::MakeCanvas("overlay", 0);
    wltest::MakeGraphic<platform::ui::Image>("white", overlay->gameObject(), 60, 40, 8, 8)
        ->set_color({1, 1, 1, 1});  // x 56..64, y 36..44
    renderer.set_drawCanvases(true);

    const RgbaImage image = Draw();
    // The points are chosen where things overlap: (48, 30) lies in both the band and the sprite,
    // and (60, 40) in the band, the sprite and the overlay.
    const struct {
        const char* what;
        int x, y;
        std::vector<int> rgba;
    } cases[] = {
        {"the later camera's sprite over the first camera's canvas", 48, 30, {0, 255, 0, 255}},
        {"the first camera's canvas over its own background", 16, 30, {255, 0, 0, 255}},
        {"the overlay over both cameras", 60, 40, {255, 255, 255, 255}},
        {"the first camera's background", 16, 8, {0, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pixel(image, c.x, c.y), c.rgba) << c.what;
    }
}

TEST_F(SceneRendererTest, ACameraDrawnIntoATargetBecomesATextureTheUiCanShow) {
    Camera* eye = AddCamera({0, 0, 1, 1}, 1, {0, 0, 1, 1}, 0);
    // RenderCamera takes the camera directly and draws it although it is disabled.
    eye->set_enabled(false);  // drawn only into the target
    Place("red", SolidSprite(255, 0, 0), {0, 0, 0}, 0);
    platform::gpu::RenderTarget target(32, 32);
    gpu.device->SetViewport({0, 0, kW, kH});
    // Green marks the screen, so anything that spills out of the target would show.
    gpu.device->Clear(true, {0, 1, 0, 1}, true, true);
    renderer.RenderCamera(*gpu.device, *eye, target);

    // A unit is 16 pixels of the target: red in the middle, the camera's blue around.
    const RgbaImage picture = target.ReadPixels();
    EXPECT_EQ(Pixel(picture, 16, 16), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(picture, 2, 2), (std::vector<int>{0, 0, 255, 255}));
    // The screen was left alone, and shows the picture where a quad puts it.
    platform::gpu::DrawBatch quad = wltest::PixelBatch(kW, kH);
    wltest::AddQuad(quad, {0, 0, 32, 32}, {255, 255, 255, 255});
    // The batch keeps a pointer to the target's texture, so target has to outlive the Draw call.
    quad.texture = &target.texture();
    // Set again after RenderCamera, because the quad is laid out for the whole 96 by 64 screen and
    // not for the 32 by 32 target.
    gpu.device->SetViewport({0, 0, kW, kH});
    gpu.device->Draw(std::vector<platform::gpu::DrawBatch>{quad});
    const RgbaImage screen = gpu.context->ReadPixels();
    // The quad shows the 32 by 32 picture at its own size from the corner (0, 0), so the same
    // coordinates must give the same colours as in the target. The point (60, 60) is outside it
    // and keeps the green.
    EXPECT_EQ(Pixel(screen, 16, 16), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(screen, 2, 2), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(screen, 60, 60), (std::vector<int>{0, 255, 0, 255}));
}

}  // namespace
