#pragma once

#include "platform/assets/Sprite.h"
#include "platform/math/Color.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventHandlers.h"

namespace platform::ui {

class Graphic;

// The colours of each state of a colour-tinted control, and how it moves between them.
struct ColorBlock {
    math::Color normalColor = math::Color::white();
    math::Color highlightedColor{0.961f, 0.961f, 0.961f, 1};
    math::Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    math::Color selectedColor{0.961f, 0.961f, 0.961f, 1};
    math::Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

// The sprites a sprite-swapping control shows in each state (none: its own sprite).
struct SpriteState {
    scene::Ref<assets::Sprite> highlightedSprite;
    scene::Ref<assets::Sprite> pressedSprite;
    scene::Ref<assets::Sprite> selectedSprite;
    scene::Ref<assets::Sprite> disabledSprite;
};

// The base of the controls a player presses: it follows the pointer (enter, exit,
// down, up) and the selection to a state and shows the state on its target graphic,
// tinting its colour (faded over unscaled time) or swapping the target image's sprite.
// The tint multiplies the graphic's own colour, which it keeps: a colour a template or a
// script gives the graphic is the one tinted from then on.
class Selectable : public scene::Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler {
  public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Selected = 3,
        Disabled = 4
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    scene::Ref<Graphic> targetGraphic;

    // Interactable itself and under no canvas group that forbids interaction.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const { return state_; }
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    // Makes it the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    // Follows interactable changes and steps the colour fade.
    void Update() override;
    // Shows state on the target: at once, or fading over the tint's duration.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Re-evaluates the state and shows it when it changed.
    void EvaluateAndTransition(bool instant);

  private:
    SelectionState Evaluate() const;
    void StartColorTween(math::Color target, bool instant);
    // Shows the graphic's own colour times tint.
    void ApplyTint(math::Color tint);
    void DoSpriteSwap(const assets::Sprite* sprite);

    SelectionState state_ = SelectionState::Normal;
    bool shown_ = false;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    // The graphic's own colour, the tint on it and what was last shown.
    scene::Ref<Graphic> tinted_;
    math::Color base_;
    math::Color tint_;
    math::Color shownColor_;
    // The tint fade under way.
    math::Color fadeFrom_;
    math::Color fadeTo_;
    double fadeElapsed_ = 0;
    double fadeDuration_ = 0;
    bool fading_ = false;
};

}  // namespace platform::ui
