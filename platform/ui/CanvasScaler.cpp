/*
 * Computes how many screen pixels one canvas unit takes, by one of three modes: a fixed factor, a
 * fit of the screen to a reference resolution, or a physical unit at a given DPI.
 * ComputeScaleFactor picks the mode from the component's fields and hands the fitting to
 * ScaleWithScreenSize, which depends on its arguments alone. The result is returned, not stored.
 * The fields, the method and the enums are also registered for Lua.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/lua/ClassBuilder.h"

namespace platform::ui {

float CanvasScaler::ScaleWithScreenSize(math::Vector2 screen, math::Vector2 reference,
                                        ScreenMatchMode mode, float match) {
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes; the
    // divisions and logarithms below need positive values.
    if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) {
        return 1;
    }
    const float wide = screen.x / reference.x;
    const float high = screen.y / reference.y;
    switch (mode) {
        // For a 1920x1080 screen and an 800x600 reference, wide is 2.4 and high is 1.8: Expand
        // gives 1.8, Shrink 2.4.
        case ScreenMatchMode::Expand:
            return std::min(wide, high);
        case ScreenMatchMode::Shrink:
            return std::max(wide, high);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // On a log scale, half way between twice as wide and half as high is 1.
            const float t = std::clamp(std::isfinite(match) ? match : 0.0f, 0.0f, 1.0f);
            // With wide 4, high 1 and t 0.5 the logs 2 and 0 blend to 1, giving 2, where a plain
            // average would give 2.5. A match that is not finite counts as 0, the width alone.
            const float logWeighted = std::log2(wide) + (std::log2(high) - std::log2(wide)) * t;
            return std::exp2(logWeighted);
        }
    }
}

float CanvasScaler::ComputeScaleFactor(math::Vector2 screenSize) const {
    switch (uiScaleMode) {
        case ScaleMode::ScaleWithScreenSize:
            return ScaleWithScreenSize(screenSize, referenceResolution, screenMatchMode,
                                       matchWidthOrHeight);
        case ScaleMode::ConstantPhysicalSize: {
            float perInch = 1;
            switch (physicalUnit) {
                case Unit::Centimeters:
                    perInch = 2.54f;
                    break;
                case Unit::Millimeters:
                    perInch = 25.4f;
                    break;
                case Unit::Inches:
                    perInch = 1;
                    break;
                case Unit::Points:
                    perInch = 72;
                    break;
                case Unit::Picas:
                    perInch = 6;
                    break;
            }
            // Pixels per unit is dots per inch over units per inch: 96 DPI in points gives 96 /
            // 72, about 1.33.
            return fallbackScreenDPI / perInch;
        }
        case ScaleMode::ConstantPixelSize:
        default:
            return scaleFactor;
    }
}

}  // namespace platform::ui

using platform::ui::CanvasScaler;
// The enum numbers are written out by hand, so they must be kept in step with the C++ enumerators.
WL_DECLARE_CLASS(CanvasScaler, "platform.ui.CanvasScaler") {
    c.Base<platform::scene::Behaviour>()
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
        .Field("physicalUnit", &CanvasScaler::physicalUnit)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
        .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI)
        .Field("dynamicPixelsPerUnit", &CanvasScaler::dynamicPixelsPerUnit)
        .Method("ComputeScaleFactor", &CanvasScaler::ComputeScaleFactor, {"screenSize"})
        .Enum("ScaleMode",
              {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}})
        .Enum("ScreenMatchMode", {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}})
        .Enum("Unit",
              {{"Centimeters", 0}, {"Millimeters", 1}, {"Inches", 2}, {"Points", 3}, {"Picas", 4}});
}
