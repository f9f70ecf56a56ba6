#pragma once

#include <string>

#include "platform/assets/Font.h"
#include "platform/assets/Sprite.h"
#include "platform/math/Color.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace platform::ui {

// Something drawn in the UI that pointer events may hit.
class Graphic : public scene::Behaviour {
  public:
    math::Color color = math::Color::white();
    bool raycastTarget = true;
};

class Image : public Graphic {
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    // The sprite asset (sprites arrive with the bundles); none draws a plain rectangle.
    scene::Ref<assets::Sprite> sprite;
    scene::Ref<assets::Sprite> overrideSprite;
    Type type = Type::Simple;
    float fillAmount = 1;
};

class Text : public Graphic {
  public:
    enum class Anchor { UpperLeft = 0, UpperCenter = 1, MiddleLeft = 3, MiddleCenter = 4 };
    std::string text;
    scene::Ref<assets::Font> font;
    int fontSize = 14;
    Anchor alignment = Anchor::UpperLeft;
    bool supportRichText = true;
};

}  // namespace platform::ui
