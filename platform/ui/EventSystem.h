#pragma once

#include <exception>
#include <vector>

#include "platform/log/Log.h"

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/InputSource.h"

namespace platform::ui {

class Graphic;

// One graphic under a screen position.
struct RaycastResult {
    scene::GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    render::Camera* camera = nullptr;
    int sortingOrder = 0;
    int drawIndex = 0;  // position in draw order within its canvas sorting
};

// Delivers pointer and selection events: ray-casts the pointer through the UI graphics
// in draw order (topmost first) and hands down, up, enter, exit, click, drag, drop,
// select and scroll to the nearest handler on the hit object or its parents. One pointer.
class EventSystem : public scene::Behaviour {
  public:
    // The enabled event system, if any.
    static EventSystem* current();

    InputSource& input() { return input_; }
    int pixelDragThreshold = 10;

    scene::GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(scene::GameObject* go);

    // Graphics under a screen position, topmost first: raycast targets, active, under a
    // canvas, not behind a canvas group that blocks no ray casts.
    std::vector<RaycastResult> RaycastAll(math::Vector2 screenPosition) const;
    // Hands every queued input event out now.
    void Process();

    // The nearest object from go up its parents with a component implementing H.
    template <class H>
    static scene::GameObject* GetEventHandler(scene::GameObject* go);
    // Runs f on every component implementing H on the nearest such object; that object.
    template <class H, class F>
    static scene::GameObject* ExecuteHierarchy(scene::GameObject* go, F&& f);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Process(); }

  private:
    void Press(math::Vector2 position, InputButton button);
    void Move(math::Vector2 position);
    void Release(math::Vector2 position);
    void Scroll(math::Vector2 position, math::Vector2 delta);
    void UpdateHover(scene::GameObject* hit);
    scene::GameObject* HitAt(math::Vector2 position, render::Camera** camera) const;

    InputSource input_;
    PointerEventData pointer_;
    bool pressed_ = false;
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
