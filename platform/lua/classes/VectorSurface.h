/*
 * Registers one set of operators and helpers on the builder of a vector class V, so that two
 * classes can share them from one template. Many entries are thin lambdas over V's operators and
 * the functions in math::vec. The three SmoothDamp overloads all end in SmoothDampStep, the
 * shorter ones filling in the frame's time and, if absent, the speed limit. Nothing is stored
 * between calls, so a script must keep the returned velocity and pass it to the next one.
 */
#pragma once

// What Vector2 and Vector3 show scripts alike: arithmetic, comparisons, lengths and the
// interpolation helpers; each class adds its own fields, constructors and extras.
#include <limits>
#include <tuple>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/FrameDelta.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

namespace platform::lua::classes {

// The new value and the velocity to pass in next time.
template <class V>
std::tuple<V, V> SmoothDampStep(V current, V target, V velocity, float smoothTime, float maxSpeed,
                                float deltaTime) {
    // The call updates this function's own copy of velocity, so it has to finish before the tuple
    // below copies that value.
    const V value =
        math::mathf::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
    return {value, velocity};
}

// V must supply the operators and members named here. __mul is registered twice because Lua keeps
// the operands in written order: v * 2 and 2 * v arrive differently. Lua passes the operand of a
// unary minus twice, hence the unused second parameter of __unm. The word template before
// StaticMethod is required because the builder's type depends on V.
template <class V>
void AddVectorSurface(ClassBuilder<V>& c) {
    namespace vec = math::vec;
    // Stands for no speed limit. It must stay constexpr and be passed by value, since the lambda
    // below uses it without a capture.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    c.Property("magnitude", &V::magnitude)
        .Property("normalized", &V::normalized)
        .Method("__add", [](const V& a, const V& b) { return a + b; })
        .Method("__sub", [](const V& a, const V& b) { return a - b; })
        .Method("__mul", [](const V& a, float s) { return a * s; })
        .Method("__mul", [](float s, const V& a) { return a * s; })
        .Method("__div", [](const V& a, float s) { return a / s; })
        .Method("__unm", [](const V& a, const V&) { return -a; })
        .Method("__eq", [](const V& a, const V& b) { return a == b; })
        .template StaticMethod<&V::Dot>("Dot", {"a", "b"})
        .template StaticMethod<&V::Distance>("Distance", {"a", "b"})
        .template StaticMethod<&V::Scale>("Scale", {"a", "b"})
        .StaticMethod("Lerp", [](V a, V b, float t) { return vec::Lerp(a, b, t); }, {"a", "b", "t"})
        .StaticMethod("LerpUnclamped", [](V a, V b, float t) { return a + (b - a) * t; },
                      {"a", "b", "t"})
        .StaticMethod("Angle", [](V from, V to) { return vec::Angle(from, to); }, {"from", "to"})
        .StaticMethod("MoveTowards",
                      [](V current, V target, float maxDistanceDelta) {
                          return vec::MoveTowards(current, target, maxDistanceDelta);
                      },
                      {"current", "target", "maxDistanceDelta"})
        .StaticMethod("SmoothDamp",
                      [](V current, V target, V velocity, float smoothTime) {
                          // FrameDelta() is read when the script calls, so two calls in one frame
                          // advance the motion by two steps.
                          return SmoothDampStep(current, target, velocity, smoothTime, kInfinity,
                                                FrameDelta());
                      },
                      {"current", "target", "currentVelocity", "smoothTime"})
        .StaticMethod("SmoothDamp",
                      [](V current, V target, V velocity, float smoothTime, float maxSpeed) {
                          // A script that runs on another clock passes its own deltaTime through
                          // the six-argument form below.
                          return SmoothDampStep(current, target, velocity, smoothTime, maxSpeed,
                                                FrameDelta());
                      },
                      {"current", "target", "currentVelocity", "smoothTime", "maxSpeed"})
        .template StaticMethod<&SmoothDampStep<V>>(
            "SmoothDamp",
            {"current", "target", "currentVelocity", "smoothTime", "maxSpeed", "deltaTime"})
        .StaticProperty("zero", &V::zero)
        .StaticProperty("one", &V::one);
}

}  // namespace platform::lua::classes
