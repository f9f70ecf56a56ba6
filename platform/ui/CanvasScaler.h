#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Behaviour.h"

namespace platform::ui {

// Sets the scale factor of the root canvas on its object each time the canvas fits the
// screen: a fixed factor, one that scales a reference resolution to the screen, or one
// that keeps sizes physical at the screen's density.
class CanvasScaler : public scene::Behaviour {
  public:
    enum class ScaleMode {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
        ConstantPhysicalSize = 2
    };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    math::Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height; between, the two blend on a log scale.
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;
    Unit physicalUnit = Unit::Points;
    // The device reports no density: sizes are physical at this one.
    float fallbackScreenDPI = 96;
    float defaultSpriteDPI = 96;
    float dynamicPixelsPerUnit = 1;

    // The factor for a screen (or camera area) of this size in pixels.
    float ComputeScaleFactor(math::Vector2 screenSize) const;
    // The factor for the scaler's settings and a screen: the rule alone.
    static float ScaleWithScreenSize(math::Vector2 screenSize, math::Vector2 reference,
                                     ScreenMatchMode mode, float match);
};

}  // namespace platform::ui
