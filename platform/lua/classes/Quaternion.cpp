// What scripts see of platform.math.Quaternion.
#include "platform/math/Quaternion.h"
#include "platform/lua/ClassBuilder.h"

using platform::math::Quaternion;
using platform::math::Vector3;

WL_DECLARE_CLASS(Quaternion, "platform.math.Quaternion") {
    // The right operand picks the product: a quaternion gives a combined rotation, a Vector3 gives
    // the rotated vector. The quaternion has to stand on the left, as no form with the vector
    // first is bound here. Euler takes three floats or one Vector3, and each form has a lambda
    // that settles which C++ call is meant. LookRotation with forward alone also needs a lambda: a
    // function's address does not carry its default arguments, so binding the address gives only
    // the form with both. Parameter names follow the order of the C++ arguments, so they have to
    // change together with the signatures.
    c.Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Constructor<>()
        .Constructor<float, float, float, float>({"x", "y", "z", "w"})
        .Property("eulerAngles", &Quaternion::eulerAngles)
        .Property("normalized", &Quaternion::normalized)
        .Method("__mul", [](const Quaternion& a, const Quaternion& b) { return a * b; })
        .Method("__mul", [](const Quaternion& q, const Vector3& v) { return q * v; })
        .Method("__eq", [](const Quaternion& a, const Quaternion& b) { return a == b; })
        .StaticMethod("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); },
                      {"x", "y", "z"})
        .StaticMethod<&Quaternion::AngleAxis>("AngleAxis", {"degrees", "axis"})
        .StaticMethod<&Quaternion::Inverse>("Inverse", {"q"})
        .StaticMethod<&Quaternion::Angle>("Angle", {"a", "b"})
        .StaticMethod("LookRotation",
                      [](Vector3 forward) { return Quaternion::LookRotation(forward); },
                      {"forward"})
        .StaticMethod<&Quaternion::LookRotation>("LookRotation", {"forward", "upwards"})
        .StaticMethod<&Quaternion::FromToRotation>("FromToRotation",
                                                   {"fromDirection", "toDirection"})
        .StaticMethod<&Quaternion::Dot>("Dot", {"a", "b"})
        .StaticMethod<&Quaternion::Slerp>("Slerp", {"a", "b", "t"})
        .StaticMethod<&Quaternion::SlerpUnclamped>("SlerpUnclamped", {"a", "b", "t"})
        .StaticMethod<&Quaternion::Lerp>("Lerp", {"a", "b", "t"})
        .StaticMethod<&Quaternion::RotateTowards>("RotateTowards",
                                                  {"from", "to", "maxDegreesDelta"})
        .StaticMethod("Euler", [](Vector3 euler) { return Quaternion::Euler(euler); }, {"euler"})
        .StaticProperty("identity", &Quaternion::identity);
}
