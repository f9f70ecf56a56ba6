// What scripts see of the scalar helpers, as platform.math.Mathf.
#include <limits>
#include <tuple>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/FrameDelta.h"
#include "platform/math/Mathf.h"

namespace platform::lua::classes {
// Carries the table of the free functions in platform::math::mathf.
struct MathfNames {};
}  // namespace platform::lua::classes

namespace mf = platform::math::mathf;
using platform::lua::classes::FrameDelta;

namespace {

// Serves both as the speed limit of a SmoothDamp call that names none and as the Infinity scripts
// can read.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The new value and the velocity to pass in next time: scripts have no out parameters.
std::tuple<float, float> Damp(float current, float target, float velocity, float smoothTime,
                              float maxSpeed, float deltaTime) {
    // velocity is this function's own copy, which SmoothDamp updates in place; the caller's number
    // stays as it was. The new velocity therefore goes back beside the value, and a script has to
    // keep both and pass the velocity in again on its next call, or the motion loses its speed
    // from one step to the next.
    const float value = mf::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
    return {value, velocity};
}

}  // namespace

// The bindings need a type to hang on and the helpers are free functions, so an empty struct
// stands in. No constructor is bound, and everything is reached through the class table.
WL_DECLARE_CLASS(platform::lua::classes::MathfNames, "platform.math.Mathf") {
    // The SmoothDamp overloads differ in how many trailing arguments they take, and all of them
    // end in Damp. The constants are bound as small functions because a static property is given a
    // getter.
    c.StaticMethod("Clamp", &mf::Clamp, {"value", "min", "max"})
        .StaticMethod("Clamp01", &mf::Clamp01, {"value"})
        .StaticMethod("Lerp", &mf::Lerp, {"a", "b", "t"})
        .StaticMethod("LerpUnclamped", &mf::LerpUnclamped, {"a", "b", "t"})
        .StaticMethod("InverseLerp", &mf::InverseLerp, {"a", "b", "value"})
        .StaticMethod("MoveTowards", &mf::MoveTowards, {"current", "target", "maxDelta"})
        .StaticMethod("Repeat", &mf::Repeat, {"t", "length"})
        .StaticMethod("PingPong", &mf::PingPong, {"t", "length"})
        .StaticMethod("DeltaAngle", &mf::DeltaAngle, {"current", "target"})
        .StaticMethod("LerpAngle", &mf::LerpAngle, {"a", "b", "t"})
        .StaticMethod("MoveTowardsAngle", &mf::MoveTowardsAngle, {"current", "target", "maxDelta"})
        .StaticMethod("Approximately", &mf::Approximately, {"a", "b"})
        .StaticMethod("SmoothStep", &mf::SmoothStep, {"from", "to", "t"})
        .StaticMethod("Sign", &mf::Sign, {"f"})
        .StaticMethod("SmoothDamp",
                      +[](float current, float target, float velocity, float smoothTime) {
                          // Fills in both missing arguments: no speed limit, and the current
                          // frame's time as the step. FrameDelta is read at each call, so the step
                          // follows the frame the script runs in.
                          return Damp(current, target, velocity, smoothTime, kInfinity,
                                      FrameDelta());
                      },
                      {"current", "target", "currentVelocity", "smoothTime"})
        .StaticMethod(
            "SmoothDamp",
            +[](float current, float target, float velocity, float smoothTime, float maxSpeed) {
                // The script sets the limit but not the step, which is 0 when no player is
                // running. Only the form with deltaTime lets a script choose its own step.
                return Damp(current, target, velocity, smoothTime, maxSpeed, FrameDelta());
            },
            {"current", "target", "currentVelocity", "smoothTime", "maxSpeed"})
        .StaticMethod(
            "SmoothDamp", &Damp,
            {"current", "target", "currentVelocity", "smoothTime", "maxSpeed", "deltaTime"})
        .StaticProperty(
            "PI", +[] { return std::numbers::pi_v<float>; })
        .StaticProperty(
            "Deg2Rad", +[] { return mf::kDeg2Rad; })
        .StaticProperty(
            "Rad2Deg", +[] { return mf::kRad2Deg; })
        .StaticProperty(
            "Epsilon", +[] { return mf::kEpsilon; })
        .StaticProperty(
            "Infinity", +[] { return kInfinity; });
}
