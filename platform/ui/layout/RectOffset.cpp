/*
 * Exposes the offset to scripts with its edges, sums and two constructors. Equality is bound
 * explicitly because Lua otherwise compares userdata by identity, not by their four numbers.
 */
#include "platform/ui/layout/RectOffset.h"

#include "platform/lua/ClassBuilder.h"

using platform::ui::RectOffset;
WL_DECLARE_CLASS(RectOffset, "platform.ui.RectOffset") {
    c.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom)
        .Constructor<>()
        .Constructor<int, int, int, int>({"left", "right", "top", "bottom"})
        .Property("horizontal", &RectOffset::horizontal)
        .Property("vertical", &RectOffset::vertical)
        .Method(
            "__eq", +[](const RectOffset& a, const RectOffset& b) { return a == b; });
}
