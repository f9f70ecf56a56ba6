#pragma once

#include <exception>
#include <map>
#include <vector>

#include "platform/log/Log.h"
#include "platform/loop/StageCallbacks.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/InputSource.h"
#include "platform/ui/RaycastResult.h"

namespace platform::ui {

// Hands the queued input out to the UI, for the mouse and each finger apart, in the player's Input
// stage while enabled (so before any Start or Update). Each pointer event ray-casts through the
// graphics of every active canvas (RaycastAll) and takes the topmost hit. Down, drop and scroll go
// to the nearest object with a handler, from the hit up its parents; up to the pressed object (the
// down's handler, else the click handler above the hit); click to it when the release lands on it;
// begin drag, drag and end drag to the nearest drag handler above the pressed hit; enter and exit
// to each object between the old or the new hit and their common parent. A press selects the
// nearest selectable above the hit, or nothing; typed text goes to the selected input field; keys
// only change the input source's held state. A root canvas is ray-cast by its
// GraphicRaycaster (default settings when it has none; none at all while it is disabled). Each
// pointer (the mouse -1, a finger its touch id) keeps its own press, drag and hover, so one finger
// dragging never takes another's press; a finger's hover ends when it lifts.
class EventSystem : public scene::Behaviour {
  public:
    // The enabled event system, if any.
    static EventSystem* current();

    InputSource& input() { return input_; }
    int pixelDragThreshold = 10;

    scene::GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(scene::GameObject* go);

    // Graphics under a screen position, topmost first (overlay canvases over the others,
    // then higher sorting layer, higher canvas sorting order, later in the tree), cast by
    // each active root canvas's GraphicRaycaster (one with the default settings where
    // the canvas has none): active and enabled ray-cast targets with a rect transform,
    // not below an enabled canvas group that blocks ray casts, nor below a mask the
    // point is outside of. A camera canvas without its camera is in pixels.
    std::vector<RaycastResult> RaycastAll(math::Vector2 screenPosition) const;
    // Hands every queued input event out now (the Input stage calls it).
    void Process();
    // The state of a pointer that is down or hovering (-1 the mouse); none otherwise.
    const PointerEventData* pointerData(int pointerId) const;
    // Whether the pointer is over a UI object.
    bool IsPointerOverGameObject(int pointerId = InputSource::kMousePointer) const;

    // The nearest object from go up its parents with a component implementing H.
    template <class H>
    static scene::GameObject* GetEventHandler(scene::GameObject* go);
    // Runs f on every component implementing H on the nearest such object; that object.
    template <class H, class F>
    static scene::GameObject* ExecuteHierarchy(scene::GameObject* go, F&& f);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
    };
    PointerState& StateOf(int pointerId);
    void Press(PointerState& p, math::Vector2 position, InputButton button);
    void Move(PointerState& p, math::Vector2 position);
    void Release(PointerState& p, math::Vector2 position);
    void Scroll(math::Vector2 position, math::Vector2 delta);
    static void UpdateHover(PointerEventData& pointer, scene::GameObject* hit);
    scene::GameObject* HitAt(math::Vector2 position, render::Camera** camera) const;

    InputSource input_;
    loop::StageHook inputStage_;
    std::map<int, PointerState> pointers_;
    scene::Ref<scene::GameObject> selected_;
    static inline scene::Ref<EventSystem> current_;
};

template <class H>
scene::GameObject* EventSystem::GetEventHandler(scene::GameObject* go) {
    for (; go != nullptr;) {
        for (const auto& c : go->components()) {
            auto* b = dynamic_cast<scene::Behaviour*>(c.get());
            if (dynamic_cast<H*>(c.get()) != nullptr && (b == nullptr || b->isActiveAndEnabled())) {
                return go;
            }
        }
        scene::Transform* parent = go->transform()->parent();
        go = parent != nullptr ? parent->gameObject() : nullptr;
    }
    return nullptr;
}

template <class H, class F>
scene::GameObject* EventSystem::ExecuteHierarchy(scene::GameObject* go, F&& f) {
    scene::GameObject* target = GetEventHandler<H>(go);
    if (target == nullptr) {
        return nullptr;
    }
    // Handlers may add or destroy components: go over weak handles taken first.
    std::vector<scene::Ref<scene::Component>> handlers;
    for (const auto& c : target->components()) {
        if (dynamic_cast<H*>(c.get()) != nullptr) {
            handlers.emplace_back(c.get());
        }
    }
    for (const auto& h : handlers) {
        if (auto* c = h.get()) {
            auto* b = dynamic_cast<scene::Behaviour*>(c);
            if (b == nullptr || b->isActiveAndEnabled()) {
                // One failing handler is logged; the others and the rest of the input go on.
                try {
                    f(*dynamic_cast<H*>(c));
                } catch (const std::exception& e) {
                    log::Error(std::string("event handler error on ") + target->name() + ": " +
                               e.what());
                }
            }
        }
    }
    return target;
}

}  // namespace platform::ui
