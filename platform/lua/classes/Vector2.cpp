// What scripts see of platform.math.Vector2.
#include <limits>
#include <tuple>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/FrameDelta.h"
#include "platform/lua/classes/MathText.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

using platform::lua::classes::FrameDelta;
using platform::lua::classes::MathText;
using platform::math::Vector2;
namespace vec = platform::math::vec;

namespace {

// The new value and the velocity to pass in next time.
std::tuple<Vector2, Vector2> Damp(Vector2 current, Vector2 target, Vector2 velocity,
                                  float smoothTime, float maxSpeed, float deltaTime) {
    const Vector2 value = platform::math::mathf::SmoothDamp(current, target, velocity, smoothTime,
                                                            maxSpeed, deltaTime);
    return {value, velocity};
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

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
        .Property("normalized", &Vector2::normalized)
        .StaticMethod<&Vector2::Dot>("Dot", {"a", "b"})
        .StaticMethod<&Vector2::Distance>("Distance", {"a", "b"})
        .StaticMethod<&Vector2::Scale>("Scale", {"a", "b"})
        .StaticMethod("Lerp", [](Vector2 a, Vector2 b, float t) { return vec::Lerp(a, b, t); },
                      {"a", "b", "t"})
        .StaticMethod("LerpUnclamped",
                      [](Vector2 a, Vector2 b, float t) { return a + (b - a) * t; },
                      {"a", "b", "t"})
        .StaticMethod("Angle", [](Vector2 from, Vector2 to) { return vec::Angle(from, to); },
                      {"from", "to"})
        .StaticMethod("SignedAngle",
                      [](Vector2 from, Vector2 to) { return vec::SignedAngle(from, to); },
                      {"from", "to"})
        .StaticMethod("MoveTowards",
                      [](Vector2 current, Vector2 target, float maxDistanceDelta) {
                          return vec::MoveTowards(current, target, maxDistanceDelta);
                      },
                      {"current", "target", "maxDistanceDelta"})
        .StaticMethod("SmoothDamp",
                      [](Vector2 current, Vector2 target, Vector2 velocity, float smoothTime) {
                          return Damp(current, target, velocity, smoothTime, kInfinity,
                                      FrameDelta());
                      },
                      {"current", "target", "currentVelocity", "smoothTime"})
        .StaticMethod("SmoothDamp",
                      [](Vector2 current, Vector2 target, Vector2 velocity, float smoothTime,
                         float maxSpeed) {
                          return Damp(current, target, velocity, smoothTime, maxSpeed,
                                      FrameDelta());
                      },
                      {"current", "target", "currentVelocity", "smoothTime", "maxSpeed"})
        .StaticMethod<&Damp>("SmoothDamp", {"current", "target", "currentVelocity", "smoothTime",
                                            "maxSpeed", "deltaTime"})
        .StaticProperty("zero", &Vector2::zero)
        .StaticProperty("one", &Vector2::one);
}
