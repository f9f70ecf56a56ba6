// A kept canvas pass draws what a fresh one draws after every kind of change: the scene
// is drawn, changed, stepped and drawn again by the same pass and device, and compared
// pixel for pixel with a new pass (its own texture cache, so every batch is uploaded
// anew) drawing the same scene. An unchanged frame must keep the pass, or the kept path
// would be tested by nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/draw/CanvasPass.h"
#include "platform/gpu/Png.h"
#include "platform/loop/Player.h"
#include "platform/scene/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "support/HeadlessGpu.h"
#include "support/UiScene.h"

namespace {

using platform::gpu::RgbaImage;
using platform::scene::GameObject;
using platform::ui::Image;

// Side of the square screen, of the GPU target and of the size given to Build.
constexpr int kSize = 64;

// A 4 by 4 page of four colours, a 2 by 2 sprite on each.
RgbaImage Page() {
    RgbaImage image(4, 4);
    const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Picks the colour by 2 by 2 block: x 3, y 1 gives 0 * 2 + 1, the second colour, and x
            // 0, y 2 gives 1 * 2 + 0, the third.
            const auto& c = colours[(y / 2) * 2 + x / 2];
            std::uint8_t* p = image.at(x, y);
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    }
    return image;
}

// Two overlapping canvases holding one graphic of each kind a change reaches.
struct Scene {
    platform::loop::Player player;
    platform::assets::Texture page{"page", 4, 4, platform::gpu::EncodePng(Page())};
    // The sprites share the page, the size and the x position and differ only in y, so a swap
    // changes nothing but the part of the texture that is read. They keep the page's address and
    // so are declared after it.
    platform::assets::Sprite red{"red", &page, {0, 2, 2, 2}};
    platform::assets::Sprite blue{"blue", &page, {0, 0, 2, 2}};
    platform::ui::Canvas* back = nullptr;
    platform::ui::Canvas* front = nullptr;
    Image* sprite = nullptr;
    Image* filled = nullptr;
    // Like the other pointers here, this does not own its object. The destroy change ends this
    // one, so nothing may use it after that change has been applied.
    platform::ui::Graphic* plain = nullptr;
    platform::ui::Graphic* frontPanel = nullptr;
    platform::ui::Graphic* over = nullptr;
    platform::ui::Text* label = nullptr;
    GameObject* clip = nullptr;
    GameObject* holder = nullptr;
    platform::ui::CanvasGroup* group = nullptr;
    platform::ui::Mask* mask = nullptr;

    Scene() {
        player.application().screenWidth = kSize;
        player.application().screenHeight = kSize;
        back = wltest::MakeCanvas("back", 0);
        front = wltest::MakeCanvas("front", 1);
        GameObject* b = back->gameObject();
        sprite = wltest::MakeGraphic<Image>("sprite", b, 8, 56, 12, 12);
        sprite->set_sprite(&red);
        filled = wltest::MakeGraphic<Image>("filled", b, 24, 56, 12, 12);
        filled->set_type(Image::Type::Filled);
        filled->set_fillMethod(Image::FillMethod::Horizontal);
        // Starts at half, which leaves the fill amount change something to show when it goes to 1.
        filled->set_fillAmount(0.5f);
        plain = wltest::MakeGraphic("plain", b, 40, 56, 12, 12);
        plain->set_color({0, 1, 1, 1});
        label = wltest::MakeGraphic<platform::ui::Text>("label", b, 16, 40, 30, 12);
        label->set_fontSize(10);
        label->set_text("ab");
        auto* clipGraphic = wltest::MakeGraphic("clip", b, 48, 40, 12, 12);
        // Fully transparent, so the clip area shows only through its child. The child is 30 wide
        // in an area 12 wide, so widening the area to 20 reveals more of it.
        clipGraphic->set_color({0, 0, 0, 0});
        clip = clipGraphic->gameObject();
        clip->AddComponent<platform::ui::RectMask2D>();
        wltest::MakeGraphic("clipped", clip, 6, 6, 30, 6)->set_color({1, 0, 1, 1});
        holder = wltest::MakeGraphic("holder", b, 16, 20, 20, 20)->gameObject();
        group = holder->AddComponent<platform::ui::CanvasGroup>();
        // Half alpha makes three changes visible: raising the alpha to 1, disabling the group, and
        // moving another graphic into it.
        group->alpha = 0.5f;
        auto* window = wltest::MakeGraphic("window", b, 44, 20, 12, 12);
        // Half transparent rather than invisible, so that hiding the mask's own graphic alters
        // pixels.
        window->set_color({1, 1, 1, 0.5f});
        mask = window->gameObject()->AddComponent<platform::ui::Mask>();
        wltest::MakeGraphic("masked", window->gameObject(), 6, 6, 24, 6)->set_color({0, 1, 0, 1});
        // The front canvas covers the back's lower-left corner.
        frontPanel = wltest::MakeGraphic("panel", front->gameObject(), 6, 6, 12, 12);
        frontPanel->set_color({1, 0.5f, 0, 1});
        // Both this and the front panel are 12 by 12 and stand 4 apart on each axis, so they
        // overlap by 8 by 8. Their colours differ, which is what makes the sorting order change
        // visible.
        wltest::MakeGraphic("under", b, 10, 10, 12, 12)->set_color({0.5f, 0, 1, 1});
        // Overlaps "under" and is drawn after it as the later sibling; becoming the first sibling
        // puts it behind.
        over = wltest::MakeGraphic("over", b, 14, 14, 8, 8);
        // In the middle of the screen, whatever its size.
        auto* centre = wltest::MakeGraphic("centre", b, 0, 0, 6, 6)->rectTransform();
        centre->set_anchorMin({0.5f, 0.5f});
        centre->set_anchorMax({0.5f, 0.5f});
        // With no offset from its anchor it sits at 32, 32 on a screen of 64 and at 16, 16 once
        // the screen is 32, so the resize shows.
        centre->set_anchoredPosition({0, 0});
        player.Step(1.0 / 30);
    }
};

RgbaImage Draw(wltest::HeadlessGpu& gpu, platform::draw::CanvasPass& pass,
               platform::draw::TextureCache& textures) {
    // Clearing to opaque black first makes the pixels depend on this call alone, so images from
    // different passes can be compared.
    gpu.device->Clear(true, {0, 0, 0, 1}, true, true);
    // Build is given no scene and finds the canvases by itself. A kept and a fresh pass therefore
    // see the same live objects, and a second Scene alive at the same time would be drawn too.
    pass.Build(textures, kSize, kSize);
    gpu.device->BeginFrame();
    gpu.device->Draw(pass.batches());
    return gpu.context->ReadPixels();
}

// One edit to a live scene. The text names the test case and labels its failures.
struct Change {
    const char* what;
    std::function<void(Scene&)> apply;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Change's namespace;
// without it a parameter would be printed as raw bytes.
void PrintTo(const Change& change, std::ostream* os) {
    *os << change.what;
}

// A new entry must alter at least one pixel, or the test fails it as showing nothing, and its name
// must stay unique once everything but letters and digits is removed.
const Change kChanges[] = {
    {"move",
     [](Scene& s) {
         s.plain->rectTransform()->set_anchoredPosition({40, 30});
     }},
    {"move a parent",
     [](Scene& s) {
         // Only the parent is touched; the clipped child has to follow without having been changed
         // itself.
         s.clip->transform()->set_localPosition({30, 44, 0});
     }},
    {"recolour",
     [](Scene& s) {
         s.plain->set_color({1, 1, 0, 1});
     }},
    {"sprite swap", [](Scene& s) { s.sprite->set_sprite(&s.blue); }},
    {"fill amount", [](Scene& s) { s.filled->set_fillAmount(1); }},
    {"disable", [](Scene& s) { s.plain->set_enabled(false); }},
    {"deactivate", [](Scene& s) { s.holder->SetActive(false); }},
    {"destroy", [](Scene& s) { platform::scene::Object::Destroy(s.plain->gameObject()); }},
    {"add a graphic",
     [](Scene& s) {
         wltest::MakeGraphic("new", s.back->gameObject(), 56, 8, 8, 8)->set_color({1, 1, 1, 1});
     }},
    {"reparent",
     // Into the faded group, in place.
     [](Scene& s) { s.plain->transform()->SetParent(s.holder->transform(), true); }},
    {"sibling order", [](Scene& s) { s.over->transform()->SetAsFirstSibling(); }},
    {"text change", [](Scene& s) { s.label->set_text("xyz"); }},
    {"clip rect",
     [](Scene& s) {
         s.clip->rectTransform()->set_sizeDelta({20, 12});
     }},
    {"clip softness",
     [](Scene& s) {
         s.clip->GetComponent<platform::ui::RectMask2D>()->softness = {4, 0};
     }},
    {"canvas sorting order", [](Scene& s) { s.back->sortingOrder = 2; }},
    {"canvas group alpha", [](Scene& s) { s.group->alpha = 1; }},
    {"canvas group disabled", [](Scene& s) { s.group->set_enabled(false); }},
    {"mask shows its graphic no more", [](Scene& s) { s.mask->showMaskGraphic = false; }},
    {"screen resize",
     [](Scene& s) {
         // Only the application's screen shrinks. Draw still builds for and reads back the full
         // target, so the images keep one size and stay comparable.
         s.player.application().screenWidth = kSize / 2;
         s.player.application().screenHeight = kSize / 2;
     }},
};

class CanvasPassChangesTest : public ::testing::TestWithParam<Change> {
  protected:
    void SetUp() override {
        // Without a GPU context the test is skipped with the reason, and a skip in SetUp keeps the
        // test body from running.
        if (!gpu.context) {
            GTEST_SKIP() << gpu.error;
        }
    }
    wltest::HeadlessGpu gpu{kSize, kSize};
};

TEST_P(CanvasPassChangesTest, TheKeptPassDrawsWhatAFreshOneDraws) {
    const Change& change = GetParam();
    Scene scene;
    platform::draw::TextureCache textures;
    platform::draw::CanvasPass pass;
    const RgbaImage before = Draw(gpu, pass, textures);
    // A frame that changes nothing keeps everything: the kept path is what is compared.
    const std::uint64_t rebuilds = pass.rebuilds();
    // Steps without touching the scene, so a rebuild caused merely by a frame passing would be
    // caught as well.
    scene.player.Step(1.0 / 30);
    // FirstDifference gives an empty string for equal images. These checks are assertions because
    // the comparison further down means little if the pass was not really kept.
    ASSERT_EQ(wltest::FirstDifference(Draw(gpu, pass, textures), before), "");
    ASSERT_EQ(pass.rebuilds(), rebuilds) << "an unchanged frame rebuilt the pass";
    ASSERT_EQ(gpu.device->stats().uploads, 0) << "an unchanged frame uploaded";

    change.apply(scene);
    // Steps once before both drawings, so whatever the frame does with the change is done for the
    // kept and the fresh pass alike.
    scene.player.Step(1.0 / 30);
    const RgbaImage kept = Draw(gpu, pass, textures);
    platform::draw::TextureCache freshTextures;
    platform::draw::CanvasPass fresh;
    const RgbaImage expected = Draw(gpu, fresh, freshTextures);

    // Guards the next check: if the change altered no pixel, a pass that ignored it would still
    // match the fresh one.
    EXPECT_NE(wltest::FirstDifference(expected, before), "") << "the change shows nothing";
    EXPECT_EQ(wltest::FirstDifference(kept, expected), "") << change.what;
}

// Test names may hold only letters, digits and underscores, so "move a parent" becomes
// "moveaparent".
INSTANTIATE_TEST_SUITE_P(EveryKind, CanvasPassChangesTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

}  // namespace
