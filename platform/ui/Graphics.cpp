/*
 * Describes Graphic, Image and Text to the class builder, naming Graphic as the base of the other
 * two, so the colour and ray-cast entries are listed only once.
 */
#include "platform/ui/Graphics.h"

#include <algorithm>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

using platform::ui::Graphic;
using platform::ui::Image;
using platform::ui::Text;

WL_DECLARE_CLASS(Graphic, "platform.ui.Graphic") {
    c.Base<platform::scene::Behaviour>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
}

// The image's type goes by the name imageType here, unlike the other entries, which keep their
// member names.
WL_DECLARE_CLASS(Image, "platform.ui.Image") {
    c.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("overrideSprite", &Image::overrideSprite)
        .Field("imageType", &Image::type)
        .Field("fillAmount", &Image::fillAmount);
}

WL_DECLARE_CLASS(Text, "platform.ui.Text") {
    c.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("supportRichText", &Text::supportRichText);
}
