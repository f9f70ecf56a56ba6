#include "platform/ui/Image.h"

#include "platform/lua/ClassBuilder.h"

using platform::ui::Graphic;
using platform::ui::Image;

WL_DECLARE_CLASS(Image, "platform.ui.Image") {
    c.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("overrideSprite", &Image::overrideSprite)
        .Field("imageType", &Image::type)
        .Field("fillAmount", &Image::fillAmount);
}
