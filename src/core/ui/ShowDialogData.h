/*
 * Carries what is passed along when a panel is opened. The constructors each fill some of the
 * members and leave the rest at their defaults.
 */
#pragma once

#include <string>

#include "platform/lua/Value.h"
#include "platform/math/Vector.h"

namespace core::ui {

// A panel request: the data for the controller and layer wishes that the scripts read.
struct ShowDialogData {
    enum class LayerType { LOWEST = 0, NORMAL = 1, CHILD = 2, SIBLING = 3, TOPMOST = 4 };
    struct LayerInfo {
        LayerType tp = LayerType::LOWEST;
        std::string target;
        platform::math::Vector3 pos;
        bool showPrevOnHide = false;
        bool keepMain = false;
    };

    platform::lua::Value data;
    platform::lua::Args dataList;
    platform::math::Vector3 pos;
    bool hide = true;
    LayerInfo layerInfo;

    ShowDialogData() = default;
    ShowDialogData(LayerInfo info, platform::lua::Args list)
        : dataList(std::move(list)), layerInfo(std::move(info)) {}
    ShowDialogData(float x, float y, float z, platform::lua::Args list)
        : dataList(std::move(list)), pos(x, y, z) {}
    // The first element doubles as data: a list of 5 and 7 gives data 5, and an empty list leaves
    // data at its default. The other constructors that take a list do not set data.
    explicit ShowDialogData(platform::lua::Args list) : dataList(std::move(list)) {
        if (!dataList.empty()) {
            data = dataList.front();
        }
    }
};

using LayerInfo = ShowDialogData::LayerInfo;
using LayerType = ShowDialogData::LayerType;

}  // namespace core::ui
