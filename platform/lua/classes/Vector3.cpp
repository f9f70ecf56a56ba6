// What scripts see of platform.math.Vector3.
#include <limits>
#include <tuple>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/FrameDelta.h"
#include "platform/lua/classes/MathText.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

using platform::lua::classes::FrameDelta;
using platform::lua::classes::MathText;
using platform::math::Vector3;
namespace vec = platform::math::vec;

namespace {

// The new value and the velocity to pass in next time.
std::tuple<Vector3, Vector3> Damp(Vector3 current, Vector3 target, Vector3 velocity,
                                  float smoothTime, float maxSpeed, float deltaTime) {
    const Vector3 value = platform::math::mathf::SmoothDamp(current, target, velocity, smoothTime,
                                                            maxSpeed, deltaTime);
    return {value, velocity};
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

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
        .StaticMethod("Lerp", [](Vector3 a, Vector3 b, float t) { return vec::Lerp(a, b, t); },
                      {"a", "b", "t"})
        .StaticMethod<&Vector3::Lerp>("LerpUnclamped", {"a", "b", "t"})
        .StaticMethod("Slerp", [](Vector3 a, Vector3 b, float t) { return vec::Slerp(a, b, t); },
                      {"a", "b", "t"})
        .StaticMethod("Angle", [](Vector3 from, Vector3 to) { return vec::Angle(from, to); },
                      {"from", "to"})
        .StaticMethod(
            "SignedAngle",
            [](Vector3 from, Vector3 to, Vector3 axis) { return vec::SignedAngle(from, to, axis); },
            {"from", "to", "axis"})
        .StaticMethod("MoveTowards",
                      [](Vector3 current, Vector3 target, float maxDistanceDelta) {
                          return vec::MoveTowards(current, target, maxDistanceDelta);
                      },
                      {"current", "target", "maxDistanceDelta"})
        .StaticMethod("SmoothDamp",
                      [](Vector3 current, Vector3 target, Vector3 velocity, float smoothTime) {
                          return Damp(current, target, velocity, smoothTime, kInfinity,
                                      FrameDelta());
                      },
                      {"current", "target", "currentVelocity", "smoothTime"})
        .StaticMethod("SmoothDamp",
                      [](Vector3 current, Vector3 target, Vector3 velocity, float smoothTime,
                         float maxSpeed) {
                          return Damp(current, target, velocity, smoothTime, maxSpeed,
                                      FrameDelta());
                      },
                      {"current", "target", "currentVelocity", "smoothTime", "maxSpeed"})
        .StaticMethod<&Damp>("SmoothDamp", {"current", "target", "currentVelocity", "smoothTime",
                                            "maxSpeed", "deltaTime"})
        .StaticMethod<&Vector3::Distance>("Distance", {"a", "b"})
        .StaticProperty("zero", &Vector3::zero)
        .StaticProperty("one", &Vector3::one)
        .StaticProperty("up", &Vector3::up)
        .StaticProperty("forward", &Vector3::forward)
        .StaticProperty("right", &Vector3::right);
}
