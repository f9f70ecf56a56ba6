#pragma once

#include "platform/scene/FieldCodec.h"

namespace platform::ui {

// Space kept free inside a rect's edges, in pixels.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

}  // namespace platform::ui

namespace platform::scene {

// Templates write an offset as [left, right, top, bottom].
template <>
struct FieldCodec<ui::RectOffset> {
    static void Load(const nlohmann::json& j, ui::RectOffset& out, LoadContext&) {
        out = {static_cast<int>(detail::ReadFloat(j, 0)), static_cast<int>(detail::ReadFloat(j, 1)),
               static_cast<int>(detail::ReadFloat(j, 2)),
               static_cast<int>(detail::ReadFloat(j, 3))};
    }
    static nlohmann::json Save(const ui::RectOffset& o) {
        return {o.left, o.right, o.top, o.bottom};
    }
    static void Copy(const ui::RectOffset& f, ui::RectOffset& t, const CopyContext&) { t = f; }
};

}  // namespace platform::scene
