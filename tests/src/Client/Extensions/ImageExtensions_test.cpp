/*
 * Checks that Enable and Disable change only the alpha of an image's colour, to 1 and to 0, and
 * that Disable also drops the sprite.
 */
#include "Client/Extensions/ImageExtensions.h"

#include <gtest/gtest.h>

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphics.h"

namespace {

using Client::Extensions::ImageExtensions;

TEST(ImageExtensionsTest, EnableRestoresAlphaAndDisableHidesTheSprite) {
    platform::loop::Player player;
    auto* image = platform::scene::GameObject::Create("icon")->AddComponent<platform::ui::Image>();
    platform::assets::Texture texture("atlas", 1, 1, {0, 0, 0, 255});
    platform::assets::Sprite sprite("gem", &texture, {0, 0, 1, 1});
    image->set_sprite(&sprite);
    // The alpha of 0.1 is neither of the values the two calls set, and the three different
    // channels would show one being overwritten.
    image->set_color({0.2f, 0.4f, 0.6f, 0.1f});

    ImageExtensions::Enable(image);
    EXPECT_EQ(image->color(), (platform::math::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(image->sprite(), &sprite);
    ImageExtensions::Disable(image);
    EXPECT_EQ(image->color(), (platform::math::Color{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_EQ(image->sprite(), nullptr);
    ImageExtensions::Enable(nullptr);  // none is ignored
}

}  // namespace
