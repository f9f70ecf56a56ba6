/*
 * Derives one visual state from a few flags and shows it on the target graphic. Pointer and
 * selection handlers set their flag and call EvaluateAndTransition, which picks the state by
 * priority and starts a transition only when it differs from the one shown. The transition either
 * swaps a sprite or starts a colour fade that Update carries on each frame. Tints are multiplied
 * onto the graphic's own colour, which is remembered so that repeated tints do not pile up.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/SelectableCodec.h"

namespace platform::ui {

namespace {

// Alpha is scaled as well, so a multiplier under 1 also makes the graphic more transparent.
math::Color Scaled(math::Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}

math::Color Times(math::Color a, math::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Does not limit t; Update caps it at 1.
math::Color Lerp(math::Color a, math::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Zero without a current player, so a running fade simply waits.
double UnscaledDelta() {
    const auto* player = loop::Player::CurrentOrNull();
    return player != nullptr ? player->time().unscaledDeltaTime : 0;
}

}  // namespace

// Needs both the component's own flag and the permission of the canvas groups for its object.
bool Selectable::IsInteractable() const {
    if (!interactable) {
        return false;
    }
    return CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::Select() {
    if (auto* es = EventSystem::current()) {
        es->SetSelectedGameObject(gameObject());
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) {
        return;
    }
    // Selects only when something would change, so pressing an object that is already selected
    // does not select it again.
    if (IsInteractable() && EventSystem::current() != nullptr &&
        EventSystem::current()->currentSelectedGameObject() != gameObject()) {
        Select();
    }
    // Set even when interaction is off: Evaluate reports Disabled first, and the press shows if
    // interaction comes back while the button is held.
    pointerDown_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) {
        return;
    }
    pointerDown_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition(false);
}

// Leaves pointerDown_ set, so dragging out drops the pressed look and coming back in with the
// button held restores it.
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    EvaluateAndTransition(false);
}

// Clearing shown_ forces a transition even if the state equals the stored one, and instant skips
// the fade.
void Selectable::OnEnable() {
    shown_ = false;
    EvaluateAndTransition(true);
}

// Forgets all input, since the matching up or exit event may not reach a disabled component.
void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    hasSelection_ = false;
    fading_ = false;
    shown_ = false;
    state_ = SelectionState::Normal;
    // Called directly because EvaluateAndTransition does nothing while the component is inactive.
    // It is instant because a fade needs Update to advance it.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::Update() {
    // Checked every frame, since interactable or a canvas group can change without any pointer
    // event.
    EvaluateAndTransition(false);
    if (!fading_) {
        return;
    }
    fadeElapsed_ += UnscaledDelta();
    auto* graphic = targetGraphic.get();
    // With a duration of 0.1, an elapsed 0.025 gives 0.25. A duration of zero or less goes
    // straight to the end colour.
    const float t =
        fadeDuration_ > 0 ? static_cast<float>(std::min(1.0, fadeElapsed_ / fadeDuration_)) : 1.0f;
    if (graphic != nullptr) {
        ApplyTint(Lerp(fadeFrom_, fadeTo_, t));
    }
    // The final frame has already applied t = 1 exactly; a graphic that has gone away ends the
    // fade too.
    fading_ = t < 1 && graphic != nullptr;
}

// The order is the priority: Disabled hides everything, a press counts only with the pointer still
// inside, and Selected wins over Highlighted.
Selectable::SelectionState Selectable::Evaluate() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointerDown_ && pointerInside_) {
        return SelectionState::Pressed;
    }
    if (hasSelection_) {
        return SelectionState::Selected;
    }
    if (pointerInside_) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled()) {
        return;
    }
    const SelectionState next = Evaluate();
    // Without shown_, the first evaluation after enabling would be skipped whenever it came out
    // equal to state_.
    if (shown_ && next == state_) {
        return;
    }
    state_ = next;
    shown_ = true;
    DoStateTransition(next, instant);
}

// Applies the look for the state by the chosen transition mode. None and Animation change nothing
// here.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    switch (transition) {
        case Transition::ColorTint: {
            math::Color c = colors.normalColor;
            switch (state) {
                case SelectionState::Highlighted:
                    c = colors.highlightedColor;
                    break;
                case SelectionState::Pressed:
                    c = colors.pressedColor;
                    break;
                case SelectionState::Selected:
                    c = colors.selectedColor;
                    break;
                case SelectionState::Disabled:
                    c = colors.disabledColor;
                    break;
                case SelectionState::Normal:
                    break;
            }
            StartColorTween(Scaled(c, colors.colorMultiplier), instant);
            break;
        }
        case Transition::SpriteSwap: {
            // Stays null for Normal and for states without a sprite, so no state sprite is put
            // over the image.
            const assets::Sprite* s = nullptr;
            switch (state) {
                case SelectionState::Highlighted:
                    s = spriteState.highlightedSprite.get();
                    break;
                case SelectionState::Pressed:
                    s = spriteState.pressedSprite.get();
                    break;
                case SelectionState::Selected:
                    s = spriteState.selectedSprite.get();
                    break;
                case SelectionState::Disabled:
                    s = spriteState.disabledSprite.get();
                    break;
                case SelectionState::Normal:
                    break;
            }
            DoSpriteSwap(s);
            break;
        }
        case Transition::None:
        case Transition::Animation:
            break;
    }
}

void Selectable::StartColorTween(math::Color target, bool instant) {
    Graphic* graphic = targetGraphic.get();
    if (graphic == nullptr) {
        fading_ = false;
        return;
    }
    if (instant || colors.fadeDuration <= 0) {
        // Stops an earlier fade, which would otherwise paint over this colour in the next Update.
        fading_ = false;
        ApplyTint(target);
        return;
    }
    // A fade interrupted halfway continues from the tint now shown, so the colour does not jump. A
    // graphic not tinted before starts from white, its unchanged colour.
    fadeFrom_ = tinted_.get() == graphic ? tint_ : math::Color::white();
    fadeTo_ = target;
    fadeElapsed_ = 0;
    fadeDuration_ = colors.fadeDuration;
    fading_ = true;
}

// Multiplies the tint onto base_, the graphic's own colour, and not onto what is shown. With base
// 0.5 and tint 0.8 it shows 0.4; applying the same tint again still gives 0.4, where tinting the
// shown colour would give 0.32. If other code has set 1.0 meanwhile, that differs from shownColor_
// and becomes the new base.
void Selectable::ApplyTint(math::Color tint) {
    Graphic* graphic = targetGraphic.get();
    if (graphic == nullptr) {
        return;
    }
    // A new graphic, or a colour set on it since: that colour is its own from now on.
    if (tinted_.get() != graphic || !(graphic->color() == shownColor_)) {
        tinted_ = graphic;
        base_ = graphic->color();
    }
    tint_ = tint;
    // Must hold exactly what is written to the graphic, as the next call compares the two to
    // notice outside changes.
    shownColor_ = Times(base_, tint);
    graphic->set_color(shownColor_);
}

void Selectable::DoSpriteSwap(const assets::Sprite* sprite) {
    // Only an Image can take an override sprite; other graphics, or none, are left as they are.
    auto* image = dynamic_cast<Image*>(targetGraphic.get());
    if (image == nullptr) {
        return;
    }
    image->set_overrideSprite(const_cast<assets::Sprite*>(sprite));
}

}  // namespace platform::ui

namespace {
using platform::ui::ColorBlock;
using platform::ui::Selectable;
using platform::ui::SpriteState;

// Gives scripts the state as a number, to be read against the SelectionState table registered
// below.
int StateOf(const Selectable& s) {
    return static_cast<int>(s.currentSelectionState());
}
}  // namespace

WL_DECLARE_CLASS(ColorBlock, "platform.ui.ColorBlock") {
    c.Constructor<>()
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
}
WL_DECLARE_CLASS(SpriteState, "platform.ui.SpriteState") {
    c.Constructor<>()
        .Field("highlightedSprite", &SpriteState::highlightedSprite)
        .Field("pressedSprite", &SpriteState::pressedSprite)
        .Field("selectedSprite", &SpriteState::selectedSprite)
        .Field("disabledSprite", &SpriteState::disabledSprite);
}
// Both enum tables repeat the C++ values by hand, so a reordered enum needs the same change here.
WL_DECLARE_CLASS(Selectable, "platform.ui.Selectable") {
    c.Base<platform::scene::Behaviour>()
        .Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("colors", &Selectable::colors)
        .Field("spriteState", &Selectable::spriteState)
        .Property("currentSelectionState", &StateOf)
        .Method("IsInteractable", &Selectable::IsInteractable)
        .Method("Select", &Selectable::Select)
        .Enum("Transition", {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}})
        .Enum(
            "SelectionState",
            {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Selected", 3}, {"Disabled", 4}});
}
