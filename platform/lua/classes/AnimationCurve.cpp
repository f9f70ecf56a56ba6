// What scripts see of platform.math.AnimationCurve and its Keyframe.
#include <vector>

#include "platform/lua/ClassBuilder.h"
#include "platform/math/AnimationCurve.h"

using platform::math::AnimationCurve;
using platform::math::Keyframe;

// Each list of names lines up by position with the types of its constructor, so a change to one
// has to be made in the other. A script can build a key from nothing, from a time and value, or
// from all four floats; there is no form with three.
WL_DECLARE_CLASS(Keyframe, "platform.math.Keyframe") {
    c.Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent)
        .Constructor<>()
        .Constructor<float, float>({"time", "value"})
        .Constructor<float, float, float, float>({"time", "value", "inTangent", "outTangent"});
}

// Indexes are 0-based, as the curve's own: keys[1] in Lua is index 0.
WL_DECLARE_CLASS(AnimationCurve, "platform.math.AnimationCurve") {
    // RemoveKey and MoveKey pass their index on unshifted, so a script that walks keys from 1 has
    // to subtract one itself: the key it reads as keys[3] goes away with RemoveKey(2). AddKey is
    // bound once for a Keyframe and once for two floats, each through a lambda that settles which
    // C++ call is meant. length has a getter and no setter.
    c.Constructor<>()
        .Constructor<std::vector<Keyframe>>({"keys"})
        .ScriptProperty("keys", &AnimationCurve::keys, &AnimationCurve::set_keys)
        .Property("length", &AnimationCurve::length)
        .Method("Evaluate", &AnimationCurve::Evaluate, {"time"})
        .Method("AddKey", +[](AnimationCurve& self, Keyframe key) { return self.AddKey(key); },
                {"key"})
        .Method(
            "AddKey",
            +[](AnimationCurve& self, float time, float value) { return self.AddKey(time, value); },
            {"time", "value"})
        .Method("RemoveKey", &AnimationCurve::RemoveKey, {"index"})
        .Method("MoveKey", &AnimationCurve::MoveKey, {"index", "key"})
        .StaticMethod("Linear", &AnimationCurve::Linear,
                      {"timeStart", "valueStart", "timeEnd", "valueEnd"})
        .StaticMethod("EaseInOut", &AnimationCurve::EaseInOut,
                      {"timeStart", "valueStart", "timeEnd", "valueEnd"})
        .StaticMethod("Constant", &AnimationCurve::Constant, {"timeStart", "timeEnd", "value"});
}
