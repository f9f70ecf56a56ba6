#pragma once

namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

// Finds the layout root above a rect whose size inputs changed and queues it for the
// next canvas stage.
class LayoutRebuilder {
  public:
    static void MarkLayoutForRebuild(scene::RectTransform* rect);
    // Lays out the tree under rect now.
    static void ForceRebuildLayoutImmediate(scene::RectTransform* rect);
};

}  // namespace platform::ui
