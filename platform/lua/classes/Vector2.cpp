// What scripts see of platform.math.Vector2.
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/MathText.h"
#include "platform/math/Vector.h"

using platform::lua::classes::MathText;
using platform::math::Vector2;

WL_DECLARE_CLASS(Vector2, "platform.math.Vector2") {
    c.Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Constructor<>()
        .Constructor<float, float>({"x", "y"})
        .Property("magnitude", &Vector2::magnitude)
        .Method("__add", [](const Vector2& a, const Vector2& b) { return a + b; })
        .Method("__sub", [](const Vector2& a, const Vector2& b) { return a - b; })
        .Method("__mul", [](const Vector2& a, float s) { return a * s; })
        .Method("__mul", [](float s, const Vector2& a) { return a * s; })
        .Method("__div", [](const Vector2& a, float s) { return a / s; })
        .Method("__unm", [](const Vector2& a, const Vector2&) { return -a; })
        .Method("__eq", [](const Vector2& a, const Vector2& b) { return a == b; })
        .Method("__tostring", [](const Vector2& a) { return MathText("(%.2f, %.2f)", a.x, a.y); })
        .StaticProperty("zero", &Vector2::zero)
        .StaticProperty("one", &Vector2::one);
}
