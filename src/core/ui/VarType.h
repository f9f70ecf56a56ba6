/*
 * Numbers the kinds of reference a VarData holds; saved templates contain these numbers, so
 * existing ones must keep their meaning.
 */
#pragma once

#include <cstdint>

namespace core::ui {

enum class VarType : std::uint8_t {
    SceneObject = 0,
    Transform = 1,
    Image = 2,
    Text = 3,
    Button = 4,
    InputField = 5,
    Toggle = 6,
    Slider = 7,
    CMultiProgressBar = 8,
};

}  // namespace core::ui
