// Controls showing their state: colour tint (faded in unscaled time) and sprite swap,
// from the pointer, the selection, interactable and canvas groups.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "UiScene.h"
#include "platform/assets/Sprite.h"
#include "platform/loop/Player.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace {

using platform::math::Color;
using platform::ui::Button;
using platform::ui::InputSource;
using State = platform::ui::Selectable::SelectionState;

// The members are public because the cases of the tint test are lambdas that take the fixture and
// act on its scene and button from outside the class.
class SelectableTest : public ::testing::Test {
  public:
    // Each state gets its own shade of grey, so the red channel alone tells which one is shown.
    SelectableTest() {
        go = ui.Element("button", 100, 100, 100, 100);
        image = go->GetComponent<platform::ui::Image>();
        button = go->AddComponent<Button>();
        button->targetGraphic = image;
        button->colors.normalColor = {1, 1, 1, 1};
        button->colors.highlightedColor = {0.8f, 0.8f, 0.8f, 1};
        button->colors.pressedColor = {0.2f, 0.2f, 0.2f, 1};
        button->colors.selectedColor = {0.6f, 0.6f, 0.6f, 1};
        button->colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
        button->colors.fadeDuration = 0.1f;
        // The pointer is parked away from the button. Five frames of 1/30 s then outlast the 0.1 s
        // fade, so each test starts from a settled normal state.
        ui.input().PointerMove({600, 600});
        ui.Frames(5);
    }
    float red() const { return image->color().r; }

    wltest::UiScene ui;
    platform::scene::GameObject* go = nullptr;
    platform::ui::Image* image = nullptr;
    Button* button = nullptr;
};

TEST_F(SelectableTest, ColourTintFollowsTheStates) {
    struct Case {
        const char* name;
        std::function<void(SelectableTest&)> act;
        State state;
        float red;
    };
    // The cases form one sequence: each starts from the state the previous one left, so their
    // order matters. They also show which state wins: selected over highlighted while the pointer
    // is still on the button, and disabled over the others.
    const Case cases[] = {
        {"hover",
         [](SelectableTest& t) {
             t.ui.input().PointerMove({150, 150});
         },
         State::Highlighted, 0.8f},
        {"press",
         [](SelectableTest& t) {
             t.ui.input().PointerDown({150, 150});
         },
         State::Pressed, 0.2f},
        {"release: it keeps the selection",
         [](SelectableTest& t) {
             t.ui.input().PointerUp({150, 150});
         },
         State::Selected, 0.6f},
        {"selection elsewhere, pointer still over",
         [](SelectableTest& t) { t.ui.events->SetSelectedGameObject(nullptr); }, State::Highlighted,
         0.8f},
        {"leave",
         [](SelectableTest& t) {
             t.ui.input().PointerMove({600, 600});
         },
         State::Normal, 1},
        {"not interactable", [](SelectableTest& t) { t.button->interactable = false; },
         State::Disabled, 0.5f},
        {"interactable again", [](SelectableTest& t) { t.button->interactable = true; },
         State::Normal, 1},
        {"a canvas group above forbids interaction",
         [](SelectableTest& t) {
             t.ui.canvas->AddComponent<platform::ui::CanvasGroup>()->interactable = false;
         },
         State::Disabled, 0.5f},
    };
    for (const auto& c : cases) {
        c.act(*this);
        // Four frames take about 0.13 s, longer than the 0.1 s fade, so the colour compared below
        // is the final one.
        ui.Frames(4);
        EXPECT_EQ(button->currentSelectionState(), c.state) << c.name;
        EXPECT_NEAR(red(), c.red, 1e-4f) << c.name;
    }
}

TEST_F(SelectableTest, TheTintFadesOverItsDurationInUnscaledTime) {
    ui.player.set_timeScale(0);  // a paused game still shows its buttons' states
    button->colors.fadeDuration = 0.2f;
    button->colors.colorMultiplier = 1;
    ui.input().PointerMove({150, 150});
    // Steps of 1/30 s from white (1) to 0.8 over 0.2 s: a sixth of the way each frame.
    const float expected[] = {1 - 0.2f / 6, 1 - 0.4f / 6, 1 - 0.6f / 6, 1 - 0.8f / 6,
                              1 - 1.0f / 6, 0.8f,         0.8f};
    // The last value appears twice, to show that the fade stops at its target and does not run
    // past it.
    for (float e : expected) {
        ui.Frames();
        EXPECT_NEAR(red(), e, 1e-4f);
    }
    button->colors.fadeDuration = 0;
    ui.input().PointerDown({150, 150});
    // Only the events are handled and no frame passes, so a tint without a duration has to be
    // applied by the state change itself.
    ui.events->Process();
    EXPECT_NEAR(red(), 0.2f, 1e-4f) << "no duration: at once";
}

TEST_F(SelectableTest, TheMultiplierScalesTheTint) {
    button->colors.colorMultiplier = 2;
    button->colors.fadeDuration = 0;
    ui.input().PointerMove({150, 150});
    ui.Frames();
    // 0.8 * 2 = 1.6 in red and 1 * 2 = 2 in alpha: the multiplier covers all four channels and the
    // result is not cut off at 1.
    EXPECT_NEAR(red(), 1.6f, 1e-4f);
    EXPECT_NEAR(image->color().a, 2, 1e-4f);
}

TEST_F(SelectableTest, TheTintKeepsTheGraphicsOwnColour) {
    button->colors.fadeDuration = 0;
    // The first colour is set while the button is disabled and the second while it tints the
    // image. In both cases the value set has to become the colour that later tints multiply.
    button->set_enabled(false);
    image->set_color({1, 0.5f, 0, 1});
    button->set_enabled(true);
    ui.input().PointerMove({150, 150});
    ui.Frames();
    EXPECT_NEAR(image->color().g, 0.4f, 1e-4f) << "0.5 tinted by 0.8";
    image->set_color({0, 1, 0, 1});  // a script recolours it while highlighted
    // From the new green of 1 this gives 1 * 0.2. A tint based on the old colour would give 0.5 *
    // 0.2 = 0.1.
    ui.input().PointerDown({150, 150});
    ui.Frames();
    EXPECT_NEAR(image->color().g, 0.2f, 1e-4f) << "the new colour tinted by 0.2";
    ui.input().PointerUp({150, 150});
    // Clearing the selection matters as much as moving the pointer away, since the click left the
    // button selected and it would show the selected tint.
    ui.events->SetSelectedGameObject(nullptr);
    ui.input().PointerMove({600, 600});
    ui.Frames();
    // An exact comparison works because the normal tint is 1 in each channel, so multiplying by it
    // changes nothing.
    EXPECT_EQ(image->color(), (Color{0, 1, 0, 1})) << "back to its own colour";
}

TEST_F(SelectableTest, SpriteSwapShowsTheStateSprite) {
    auto sprite = [](const char* name) {
        return std::make_unique<platform::assets::Sprite>(name, nullptr,
                                                          platform::math::Rect{0, 0, 1, 1});
    };
    const auto own = sprite("own");
    const auto hover = sprite("hover");
    const auto down = sprite("down");
    const auto off = sprite("off");
    image->set_sprite(own.get());
    button->transition = platform::ui::Selectable::Transition::SpriteSwap;
    button->spriteState.highlightedSprite = hover.get();
    button->spriteState.pressedSprite = down.get();
    button->spriteState.disabledSprite = off.get();
    // A state sprite goes into the image's override and leaves its own sprite alone. With no
    // override, the image's own sprite is what shows.
    auto shown = [&] {
        const auto* s = image->overrideSprite();
        return s != nullptr ? s->name() : image->sprite()->name();
    };
    struct Case {
        std::function<void()> act;
        std::string sprite;
    };
    // These cases also run as one sequence. A state with no sprite of its own has to clear the
    // override, not keep the last one: after the release "own" must show, not "down".
    const Case cases[] = {
        {[&] {
             ui.input().PointerMove({150, 150});
         },
         "hover"},
        {[&] {
             ui.input().PointerDown({150, 150});
         },
         "down"},
        {[&] {
             ui.input().PointerUp({150, 150});
         },
         "own"},  // selected: no sprite given
        {[&] { button->interactable = false; }, "off"},
        {[&] {
             // Three things hold the button away from its normal state by now, and all three have
             // to be undone.
             button->interactable = true;
             ui.events->SetSelectedGameObject(nullptr);
             ui.input().PointerMove({600, 600});
         },
         "own"},
    };
    // One frame is enough here, since a swapped sprite has no fade.
    for (const auto& c : cases) {
        c.act();
        ui.Frames();
        EXPECT_EQ(shown(), c.sprite);
    }
}

TEST_F(SelectableTest, AButtonClicksOnlyWhileInteractable) {
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The one click that counts; the two after it must leave the counter at 1.
    ui.input().Click({150, 150});
    ui.Frames();
    auto* group = ui.canvas->AddComponent<platform::ui::CanvasGroup>();
    group->interactable = false;
    ui.input().Click({150, 150});
    ui.Frames();
    // The group is released before the button itself is switched off, so the third click is
    // refused by the button's own flag alone.
    group->interactable = true;
    button->interactable = false;
    ui.input().Click({150, 150});
    ui.Frames();
    EXPECT_EQ(clicks, 1);
}

// A template gives a control its state colours and sprites by name; a copy keeps them,
// and a misspelt name is refused rather than ignored.
TEST(SelectableTemplateTest, ColoursAndSpritesComeFromTheTemplate) {
    platform::loop::Player player;
    const auto pressed = std::make_unique<platform::assets::Sprite>(
        "pressed", nullptr, platform::math::Rect{0, 0, 1, 1});
    platform::scene::LoadContext context;
    // Knows a single sprite name and answers null for others. A reference with no name at all
    // would throw from at().
    context.resolveAsset = [&](const nlohmann::json& ref, const std::type_info&) {
        return ref.at("name") == "pressed" ? pressed.get() : nullptr;
    };
    const auto original = platform::scene::ParseTemplate(R"({
        "name": "b", "transform": {"type": "RectTransform"},
        "components": [{"type": "platform.ui.Image"},
                       {"type": "platform.ui.Button", "transition": 2,
                        "colors": {"pressedColor": [1, 0, 0, 1], "fadeDuration": 0},
                        "spriteState": {"pressedSprite": {"asset": "atlas", "name": "pressed"}}}]})",
                                                         context);
    // The original stays alive beside the copy, and the loop below puts both through the same
    // checks, so a field lost in copying fails for the second object only.
    const platform::scene::GameObject* copy = platform::scene::Instantiate(*original);
    for (const platform::scene::GameObject* go :
         {static_cast<const platform::scene::GameObject*>(original.get()), copy}) {
        const auto* b = go->GetComponent<Button>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->colors.pressedColor, (Color{1, 0, 0, 1}));
        EXPECT_EQ(b->colors.fadeDuration, 0);
        EXPECT_EQ(b->colors.normalColor, Color::white()) << "left out: the default";
        EXPECT_EQ(b->spriteState.pressedSprite.get(), pressed.get());
        // A state sprite the template leaves out stays null and does not take over the one that
        // was given.
        EXPECT_EQ(b->spriteState.highlightedSprite.get(), nullptr);
    }
    // The misspelt key sits inside the nested colours object, so the check for unknown names has
    // to reach below the component's own fields.
    EXPECT_THROW(platform::scene::ParseTemplate(R"({"name": "b", "components": [
                     {"type": "platform.ui.Button", "colors": {"pressedColour": [1, 0, 0, 1]}}]})"),
                 platform::scene::TemplateError);
}

}  // namespace
