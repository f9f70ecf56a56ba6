// What scripts see of platform.math.Color.
#include "platform/math/Color.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/MathText.h"

using platform::lua::classes::MathText;
using platform::math::Color;

WL_DECLARE_CLASS(Color, "platform.math.Color") {
    // Multiplying takes the colour on the left and scales alpha along with the rest, without
    // clamping here: (1, 0.5, 0, 1) * 0.5 gives (0.5, 0.25, 0, 0.5). The constructor with three
    // floats leaves alpha to Color itself.
    c.Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .Constructor<>()
        .Constructor<float, float, float>({"r", "g", "b"})
        .Constructor<float, float, float, float>({"r", "g", "b", "a"})
        .Method("__mul",
                [](const Color& a, float s) { return Color(a.r * s, a.g * s, a.b * s, a.a * s); })
        .Method("__eq", [](const Color& a, const Color& b) { return a == b; })
        .Method("__tostring",
                [](const Color& a) {
                    // Three decimals for each channel, so (1, 0.5, 0, 1) reads RGBA(1.000, 0.500,
                    // 0.000, 1.000).
                    return MathText("RGBA(%.3f, %.3f, %.3f, %.3f)", a.r, a.g, a.b, a.a);
                })
        .StaticProperty("white", &Color::white)
        .StaticProperty("black", &Color::black)
        .StaticProperty("clear", &Color::clear);
}
