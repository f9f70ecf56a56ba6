// What scripts see of platform.math.Vector3.
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/MathText.h"
#include "platform/lua/classes/VectorSurface.h"
#include "platform/math/Vector.h"

using platform::lua::classes::MathText;
using platform::math::Vector3;
namespace vec = platform::math::vec;

WL_DECLARE_CLASS(Vector3, "platform.math.Vector3") {
    // Vector3(x, y) calls the C++ constructor of two floats, which settles z. SignedAngle needs an
    // axis here, unlike Vector2's: in space a turn looks clockwise from one side and anticlockwise
    // from the other, so the axis decides the sign.
    c.Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Constructor<>()
        .Constructor<float, float>({"x", "y"})
        .Constructor<float, float, float>({"x", "y", "z"})
        .Method("__tostring",
                [](const Vector3& a) { return MathText("(%.2f, %.2f, %.2f)", a.x, a.y, a.z); })
        .StaticMethod<&Vector3::Cross>("Cross", {"a", "b"})
        .StaticMethod("Slerp", [](Vector3 a, Vector3 b, float t) { return vec::Slerp(a, b, t); },
                      {"a", "b", "t"})
        .StaticMethod(
            "SignedAngle",
            [](Vector3 from, Vector3 to, Vector3 axis) { return vec::SignedAngle(from, to, axis); },
            {"from", "to", "axis"})
        .StaticProperty("up", &Vector3::up)
        .StaticProperty("forward", &Vector3::forward)
        .StaticProperty("right", &Vector3::right);
    // Operators, lengths and interpolation come from the shared template; Cross, Slerp and the
    // direction constants stay above because Vector2 does not offer them.
    platform::lua::classes::AddVectorSurface(c);
}
