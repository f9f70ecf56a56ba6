/*
 * Sorts components into drawing roles, testing each concrete class with dynamic_cast once and then
 * answering from a list that grows with the classes met.
 */
#include "platform/ui/UiComponentKinds.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"

namespace platform::ui {

std::uint8_t UiComponentKinds::Of(const scene::Component& c) {
    const std::type_info* type = &typeid(c);
    for (const auto& [known, kind] : known_) {
        // Compares addresses, not names. Should a class have two type_info objects, it merely gets
        // a second entry with the same roles.
        if (known == type) {
            return kind;
        }
    }
    std::uint8_t kind = kOther;
    // Roles add up: a class that is both a Graphic and an Image gets 1 | 32 = 33. A class with
    // none is remembered as 0, so it is not tested again either.
    kind |= dynamic_cast<const Graphic*>(&c) != nullptr ? kGraphic : 0;
    kind |= dynamic_cast<const Mask*>(&c) != nullptr ? kMask : 0;
    kind |= dynamic_cast<const Canvas*>(&c) != nullptr ? kCanvas : 0;
    kind |= dynamic_cast<const CanvasGroup*>(&c) != nullptr ? kCanvasGroup : 0;
    kind |= dynamic_cast<const RectMask2D*>(&c) != nullptr ? kRectMask2D : 0;
    kind |= dynamic_cast<const Image*>(&c) != nullptr ? kImage : 0;
    known_.emplace_back(type, kind);
    return kind;
}

}  // namespace platform::ui
