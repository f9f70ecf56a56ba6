#pragma once

namespace platform::tween {

// The usual easing curves: In starts slowly, Out ends slowly, InOut does both.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased progress for t from 0 to 1: 0 at 0 and 1 at 1; Back and Elastic overshoot
// in between.
float Evaluate(Ease ease, float t);

}  // namespace platform::tween
