// What scripts see of platform.math.Vector2.
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/MathText.h"
#include "platform/lua/classes/VectorSurface.h"
#include "platform/math/Vector.h"

using platform::lua::classes::MathText;
using platform::math::Vector2;
namespace vec = platform::math::vec;

WL_DECLARE_CLASS(Vector2, "platform.math.Vector2") {
    // __tostring rounds to two decimals, so Vector2(1, 2.346) reads (1.00, 2.35). SignedAngle
    // takes no axis, as a turn within the plane has a sign of its own.
    c.Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Constructor<>()
        .Constructor<float, float>({"x", "y"})
        .Method("__tostring", [](const Vector2& a) { return MathText("(%.2f, %.2f)", a.x, a.y); })
        .StaticMethod("SignedAngle",
                      [](Vector2 from, Vector2 to) { return vec::SignedAngle(from, to); },
                      {"from", "to"});
    // Adds the members shared with Vector3 to this same builder, with V as Vector2.
    platform::lua::classes::AddVectorSurface(c);
}
