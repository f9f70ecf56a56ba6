/*
 * Maps linear progress to eased progress. Evaluate clamps t and picks a curve; the polynomial,
 * sine and similar shapes are written once in their In form, and Out and InOut build the other two
 * forms by mirroring and halving that function. Bounce goes the other way: OutBounce is the
 * written curve and InBounce is its mirror. The functions are pure, so calls need no order.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

// Four parabolas that each peak at 1. Since n equals d * d (2.75 * 2.75 = 7.5625), the first
// reaches 1 at t = 1 / d; each later one is centred on its shift, so the second dips to 0.75 at t
// = 1.5 / d.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) {
        return n * t * t;
    }
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Both halves meet at 0.5 because in(1) is 1. With InQuad, t = 0.25 gives in(0.5) / 2 = 0.125 and
// t = 0.75 gives 1 - 0.125 = 0.875.
float InOut(float t, float (*in)(float)) {
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float InSine(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float InQuad(float t) {
    return t * t;
}
float InCubic(float t) {
    return t * t * t;
}
float InQuart(float t) {
    return t * t * t * t;
}
float InQuint(float t) {
    return t * t * t * t * t;
}
float InExpo(float t) {
    // The power alone is 2^-10 at t = 0, not 0, so the start is a case of its own.
    return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
}
float InCirc(float t) {
    return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
}
float InBack(float t) {
    // The coefficients differ by 1, so the curve ends at 1; it is negative until t is about 0.63.
    return (kBack + 1) * t * t * t - kBack * t * t;
}
float InElastic(float t) {
    // The formula is slightly off 0 at t = 0, so both ends are returned exactly.
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0 : 1;
    }
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}

float Out(float t, float (*in)(float)) {
    return 1 - in(1 - t);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return InSine(t);
        case Ease::OutSine:
            return Out(t, InSine);
        case Ease::InOutSine:
            return InOut(t, InSine);
        case Ease::InQuad:
            return InQuad(t);
        case Ease::OutQuad:
            return Out(t, InQuad);
        case Ease::InOutQuad:
            return InOut(t, InQuad);
        case Ease::InCubic:
            return InCubic(t);
        case Ease::OutCubic:
            return Out(t, InCubic);
        case Ease::InOutCubic:
            return InOut(t, InCubic);
        case Ease::InQuart:
            return InQuart(t);
        case Ease::OutQuart:
            return Out(t, InQuart);
        case Ease::InOutQuart:
            return InOut(t, InQuart);
        case Ease::InQuint:
            return InQuint(t);
        case Ease::OutQuint:
            return Out(t, InQuint);
        case Ease::InOutQuint:
            return InOut(t, InQuint);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return Out(t, InExpo);
        case Ease::InOutExpo:
            return InOut(t, InExpo);
        case Ease::InCirc:
            return InCirc(t);
        case Ease::OutCirc:
            return Out(t, InCirc);
        case Ease::InOutCirc:
            return InOut(t, InCirc);
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return Out(t, InElastic);
        case Ease::InOutElastic:
            return InOut(t, InElastic);
        case Ease::InBack:
            return InBack(t);
        case Ease::OutBack:
            return Out(t, InBack);
        case Ease::InOutBack:
            return InOut(t, InBack);
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(t, InBounce);
    }
    // Reached only by a value that is no enumerator, which then runs linearly.
    return t;
}

}  // namespace platform::tween
