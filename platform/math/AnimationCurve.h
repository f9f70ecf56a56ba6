#pragma once

#include <vector>

namespace platform::math {

// One key of a curve: its value at a time and the slopes on either side of it.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0, float out = 0)
        : time(t), value(v), inTangent(in), outTangent(out) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

// A value over time through keys: cubic Hermite between two keys (the first's out
// slope and the second's in slope), the end keys' values before the first and after
// the last. An infinite slope holds the value until the next key.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    // Puts the key in time order; the index it took, -1 when a key is at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    void RemoveKey(int index);
    // The index of the key moved to the new one's time (keys stay ordered).
    int MoveKey(int index, Keyframe key);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void set_keys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }

    // A straight line between two points (slopes along it).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends: eases out of the start and into the end.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    // One value between the two times.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace platform::math
