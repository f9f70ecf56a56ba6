#pragma once

namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

// Keeps layouts current. A change to what a rect asks for marks it; the mark climbs
// through the groups above to the topmost one (the layout root), which is laid out once
// in the next canvas stage, before the graphics rebuild. A pass calculates the inputs
// children first and sets the rects parents first, horizontally, then vertically (so a
// height may follow a width). Groups remember their children's answers, so a pass after
// one change asks only the changed elements again.
class LayoutRebuilder {
  public:
    static void MarkLayoutForRebuild(scene::RectTransform* rect);
    // Lays out the tree under rect now, asking every element again.
    static void ForceRebuildLayoutImmediate(scene::RectTransform* rect);

    // One pass over the layout under root; full asks every element again.
    static void Rebuild(scene::RectTransform& root, bool full);
};

}  // namespace platform::ui
