/*
 * Holds a curve's keys in time order and computes the value at a time from the two keys around it.
 * Each way of changing the keys keeps that order, by sorting the whole set or by inserting at a
 * position found by binary search, and Evaluate depends on it for its own search. The factory
 * functions build their keys and go through the same sorting constructor. An index returned by an
 * edit holds only until the next edit.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace platform::math {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    set_keys(std::move(keys));
}

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
    // Keys with equal times are allowed here and keep the order they were given in, which decides
    // the values on either side of the jump they form.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(Keyframe key) {
    // lower_bound finds the first key that is not earlier, so this is the only place where an
    // equal time needs checking.
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) {
        return -1;
    }
    // The insert may move the keys: read begin() after it.
    const auto placed = keys_.insert(at, key);
    return static_cast<int>(placed - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) {
        keys_.erase(keys_.begin() + index);
    }
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
    if (index < 0 || index >= length()) {
        return -1;
    }
    // The old key goes first, so the search and the returned index count only the others. With
    // keys at 0, 1 and 2, moving index 0 to time 1.5 returns 1.
    keys_.erase(keys_.begin() + index);
    // Unlike AddKey, this accepts a time already in use and places the key after those that share
    // it.
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const auto placed = keys_.insert(at, key);
    return static_cast<int>(placed - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0;
    }
    // NaN fails both end tests below, and the search would then return end(), which must not be
    // dereferenced.
    if (std::isnan(time)) {
        return keys_.front().value;
    }
    if (time <= keys_.front().time) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // Time now lies strictly between the first and last key, so next is neither begin() nor end().
    // Where several keys share a time, a is the last of them.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float dt = b.time - a.time;
    if (dt <= 0) {
        return b.value;
    }
    // An infinite slope in the blend below would give infinity or NaN, so it is handled as a step.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) {
        return a.value;
    }
    const float t = (time - a.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The Hermite weights. Slopes are per unit of time, so they are scaled by dt to match t in [0,
    // 1]. Halfway, the weights are 0.5, 0.125, 0.5 and -0.125.
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2;
    const float h11 = t3 - t2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // Equal times would make the slope divide by zero, so one key holds the start value.
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, valueStart}});
    }
    // With this slope at both ends the cubic becomes a line: from (0, 0) to (2, 4) the slope is 2,
    // and time 1 gives 0.5 + 2 - 0.5 = 2.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe{timeStart, valueStart, 0, slope}, Keyframe{timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, valueStart}});
    }
    // Keyframe's slopes default to 0, which makes both ends flat: a quarter of the way in time
    // covers about 0.156 of the value range.
    return AnimationCurve({Keyframe{timeStart, valueStart}, Keyframe{timeEnd, valueEnd}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, value}});
    }
    return AnimationCurve({Keyframe{timeStart, value}, Keyframe{timeEnd, value}});
}

}  // namespace platform::math
