#pragma once

#include "platform/assets/Sprite.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

class Image : public Graphic {
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    // The sprite asset (sprites arrive with the bundles); none draws a plain rectangle.
    scene::Ref<assets::Sprite> sprite;
    scene::Ref<assets::Sprite> overrideSprite;
    Type type = Type::Simple;
    float fillAmount = 1;
};

}  // namespace platform::ui
