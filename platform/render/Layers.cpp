/*
 * Translates between names and numbers by searching two small fixed tables. An object layer's
 * number is a bit position in a mask, while a sorting layer's id is only a key, its drawing order
 * being its place in the table. A failed lookup gives -1 for an object layer's number, but 0, a
 * real id, for a sorting layer's.
 */
#include "platform/render/Layers.h"

#include <array>

namespace platform::render {
namespace {

struct NamedLayer {
    int index;
    std::string_view name;
};

// The numbers have gaps, so lookups compare the index field and never use it as an array position.
constexpr std::array<NamedLayer, 6> kLayers{{
    {0, "Default"},
    {1, "TransparentFX"},
    {2, "Ignore Raycast"},
    {4, "Water"},
    {5, "UI"},
    {8, "UIView"},
}};

// In drawing order; the id is what renderers and canvases store.
constexpr std::array<NamedLayer, 2> kSortingLayers{{
    {0, "Default"},
    {1, "Normal"},
}};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const auto& l : kLayers) {
        if (l.name == name) {
            return l.index;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& l : kLayers) {
        if (l.index == layer) {
            return std::string(l.name);
        }
    }
    return {};
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (const auto name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) {
            // "Default" and "UI" give 1 | 32 = 33. The test above keeps -1 out of the shift, where
            // it would be undefined.
            mask |= 1 << layer;
        }
    }
    return mask;
}

int SortingLayer::NameToID(std::string_view name) {
    for (const auto& l : kSortingLayers) {
        if (l.name == name) {
            return l.index;
        }
    }
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    for (const auto& l : kSortingLayers) {
        if (l.index == id) {
            return std::string(l.name);
        }
    }
    return {};
}

bool SortingLayer::IsValid(int id) {
    // Works because every table entry has a name that is not empty.
    return !IDToName(id).empty();
}

int SortingLayer::GetLayerValueFromID(int id) {
    for (std::size_t i = 0; i < kSortingLayers.size(); ++i) {
        if (kSortingLayers[i].index == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace platform::render
