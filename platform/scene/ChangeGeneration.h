#pragma once

#include <cstdint>

namespace platform::scene {

// A number that moves whenever something a picture of the scene is made from may have
// changed, so that whoever draws it (the UI's draw list) can keep last frame's work until
// it moves. The scene bumps it when a rect transform's placement goes stale (a move of
// it or of anything above it), on hierarchy and sibling-order changes, active and
// enabled changes, and components added or destroyed; the UI adds meshes, materials,
// clipping and canvas fitting. Process-wide, like instance ids, and only ever growing:
// comparing two readings tells whether anything happened in between.
class ChangeGeneration {
  public:
    static std::uint64_t Current();
    static void Bump();
};

}  // namespace platform::scene
