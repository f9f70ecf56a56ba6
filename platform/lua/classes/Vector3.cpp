// What scripts see of platform.math.Vector3.
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/MathText.h"
#include "platform/math/Vector.h"

using platform::lua::classes::MathText;
using platform::math::Vector3;

WL_DECLARE_CLASS(Vector3, "platform.math.Vector3") {
    c.Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Constructor<>()
        .Constructor<float, float>({"x", "y"})
        .Constructor<float, float, float>({"x", "y", "z"})
        .Property("magnitude", &Vector3::magnitude)
        .Property("normalized", &Vector3::normalized)
        .Method("__add", [](const Vector3& a, const Vector3& b) { return a + b; })
        .Method("__sub", [](const Vector3& a, const Vector3& b) { return a - b; })
        .Method("__mul", [](const Vector3& a, float s) { return a * s; })
        .Method("__mul", [](float s, const Vector3& a) { return a * s; })
        .Method("__div", [](const Vector3& a, float s) { return a / s; })
        .Method("__unm", [](const Vector3& a, const Vector3&) { return -a; })
        .Method("__eq", [](const Vector3& a, const Vector3& b) { return a == b; })
        .Method("__tostring",
                [](const Vector3& a) { return MathText("(%.2f, %.2f, %.2f)", a.x, a.y, a.z); })
        .StaticMethod<&Vector3::Dot>("Dot", {"a", "b"})
        .StaticMethod<&Vector3::Cross>("Cross", {"a", "b"})
        .StaticMethod<&Vector3::Scale>("Scale", {"a", "b"})
        .StaticMethod<&Vector3::Lerp>("Lerp", {"a", "b", "t"})
        .StaticMethod<&Vector3::Distance>("Distance", {"a", "b"})
        .StaticProperty("zero", &Vector3::zero)
        .StaticProperty("one", &Vector3::one)
        .StaticProperty("up", &Vector3::up)
        .StaticProperty("forward", &Vector3::forward)
        .StaticProperty("right", &Vector3::right);
}
