#include "platform/ui/Text.h"

#include "platform/lua/ClassBuilder.h"

using platform::ui::Graphic;
using platform::ui::Text;

WL_DECLARE_CLASS(Text, "platform.ui.Text") {
    c.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("supportRichText", &Text::supportRichText);
}
