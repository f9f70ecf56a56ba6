// What scripts see of platform.math.Rect.
#include "platform/math/Rect.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/MathText.h"

using platform::lua::classes::MathText;
using platform::math::Rect;

WL_DECLARE_CLASS(Rect, "platform.math.Rect") {
    // Scripts can write x, y, width and height alone. The edges, corners, size and center have
    // getters without setters, so a script moves an edge by changing those four fields.
    c.Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Constructor<>()
        .Constructor<float, float, float, float>({"x", "y", "width", "height"})
        .Property("xMin", &Rect::xMin)
        .Property("yMin", &Rect::yMin)
        .Property("xMax", &Rect::xMax)
        .Property("yMax", &Rect::yMax)
        .Property("min", &Rect::min)
        .Property("max", &Rect::max)
        .Property("size", &Rect::size)
        .Property("center", &Rect::center)
        .Method<&Rect::Contains>("Contains", {"point"})
        .Method("__eq", [](const Rect& a, const Rect& b) { return a == b; })
        .Method("__tostring", [](const Rect& r) {
            // Uses all four components MathText accepts: Rect(1, 2, 3, 4) reads "(x:1.00, y:2.00,
            // width:3.00, height:4.00)".
            return MathText("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width,
                            r.height);
        });
}
