#pragma once

namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

class ILayoutElement;

// The sizes an object's layout elements give together: among the enabled elements the
// highest layout priority that answers (a value >= 0) wins, and among equals the
// largest value. An object without elements, or a null rect, gives 0.
class LayoutUtility {
  public:
    // axis 0 is horizontal, 1 vertical.
    static float GetMinSize(const scene::RectTransform* rect, int axis);
    // Never below the minimum.
    static float GetPreferredSize(const scene::RectTransform* rect, int axis);
    static float GetFlexibleSize(const scene::RectTransform* rect, int axis);

    static float GetMinWidth(const scene::RectTransform* rect) { return GetMinSize(rect, 0); }
    static float GetMinHeight(const scene::RectTransform* rect) { return GetMinSize(rect, 1); }
    static float GetPreferredWidth(const scene::RectTransform* rect) {
        return GetPreferredSize(rect, 0);
    }
    static float GetPreferredHeight(const scene::RectTransform* rect) {
        return GetPreferredSize(rect, 1);
    }
    static float GetFlexibleWidth(const scene::RectTransform* rect) {
        return GetFlexibleSize(rect, 0);
    }
    static float GetFlexibleHeight(const scene::RectTransform* rect) {
        return GetFlexibleSize(rect, 1);
    }

    // All three along one axis in one walk over the components.
    struct Sizes {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
    };
    static Sizes GetSizes(const scene::RectTransform* rect, int axis);
};

}  // namespace platform::ui
