// What scripts see of platform.math.Vector4.
#include "platform/lua/ClassBuilder.h"
#include "platform/math/Vector.h"

using platform::math::Vector4;

WL_DECLARE_CLASS(Vector4, "platform.math.Vector4") {
    // This class does not call AddVectorSurface, so it registers no arithmetic, lengths or
    // interpolation, just its components, two constructors and equality.
    c.Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        .Constructor<>()
        .Constructor<float, float, float, float>({"x", "y", "z", "w"})
        .Method("__eq", [](const Vector4& a, const Vector4& b) { return a == b; });
}
