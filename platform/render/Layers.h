#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::render {

// The project's object layers (0 to 31), as the engine's tag and layer settings hold
// them: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI", and the
// game's own from 8 on.
class LayerMask {
  public:
    static constexpr int kLayerCount = 32;
    // -1 for a name that is not a layer.
    static int NameToLayer(std::string_view name);
    // Empty text for an unnamed layer or one out of range.
    static std::string LayerToName(int layer);
    // The mask with the bit of every named layer set; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

// Sorting layers order renderers and canvases before their sorting order does. Each has
// a name and a fixed id; "Default" is id 0.
class SortingLayer {
  public:
    // 0 ("Default") for a name that is not a sorting layer.
    static int NameToID(std::string_view name);
    // Empty text for an unknown id.
    static std::string IDToName(int id);
    static bool IsValid(int id);
    // The position of the layer in drawing order (later draws on top); -1 when unknown.
    static int GetLayerValueFromID(int id);
};

}  // namespace platform::render
