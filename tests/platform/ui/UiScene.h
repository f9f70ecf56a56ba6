// A root canvas with an event system, stepped by a virtual clock, and elements placed in
// screen pixels from the lower-left corner: what the control tests build on.
#pragma once

#include <string>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"

namespace wltest {

class UiScene {
  public:
    static constexpr double kFrame = 1.0 / 30;

    UiScene() {
        canvas = platform::scene::GameObject::Create(
            "Canvas", platform::scene::GameObject::TransformKind::Rect);
        canvas->AddComponent<platform::ui::Canvas>();
        events = platform::scene::GameObject::Create("EventSystem")
                     ->AddComponent<platform::ui::EventSystem>();
        player.Step(kFrame);
    }

    // An element with its lower-left corner at (x, y) of its parent's lower-left corner
    // (the canvas's when none), w by h, with an image to be hit.
    platform::scene::GameObject* Element(const std::string& name, float x, float y, float w,
                                         float h, platform::scene::GameObject* parent = nullptr) {
        auto* go = platform::scene::GameObject::Create(
            name, platform::scene::GameObject::TransformKind::Rect);
        go->transform()->SetParent((parent != nullptr ? parent : canvas)->transform(), false);
        auto* rect = go->rectTransform();
        rect->set_anchorMin({0, 0});
        rect->set_anchorMax({0, 0});
        rect->set_pivot({0, 0});
        rect->set_anchoredPosition({x, y});
        rect->set_sizeDelta({w, h});
        go->AddComponent<platform::ui::Image>();
        return go;
    }

    platform::ui::InputSource& input() { return events->input(); }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            player.Step(kFrame);
        }
    }

    platform::loop::Player player;
    platform::scene::GameObject* canvas = nullptr;
    platform::ui::EventSystem* events = nullptr;
};

}  // namespace wltest
