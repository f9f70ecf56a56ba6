#pragma once

#include <string>

#include "platform/assets/Font.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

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
