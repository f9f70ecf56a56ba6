#pragma once

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform::scene {
class Component;
}

namespace platform::ui {

// Which of the UI's drawing roles a component plays, learnt once per concrete class: a
// dynamic_cast that fails compares type names, and the per-frame walks ask for every
// component of every node.
class UiComponentKinds {
  public:
    enum Kind : std::uint8_t {
        kOther = 0,
        kGraphic = 1,
        kMask = 2,
        kCanvas = 4,
        kCanvasGroup = 8,
        kRectMask2D = 16,
        kImage = 32,
    };
    // The roles of c's concrete class (bits of Kind).
    std::uint8_t Of(const scene::Component& c);

  private:
    std::vector<std::pair<const std::type_info*, std::uint8_t>> known_;
};

}  // namespace platform::ui
