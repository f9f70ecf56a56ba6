/*
 * Creates game objects with rect transforms for a UI scene. NewCanvas makes a parentless root
 * carrying a Canvas, and Rect makes a sized rect to hang under it or under another rect.
 */
#pragma once

// Building blocks of the UI benches' scenes: rects anchored at their parent's lower left,
// and a root canvas.
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"

namespace wlbench {

inline platform::scene::GameObject* Rect(const std::string& name,
                                         platform::scene::GameObject* parent, float x, float y,
                                         float w, float h) {
    using platform::scene::GameObject;
    GameObject* go = GameObject::Create(name, GameObject::TransformKind::Rect);
    // A null parent is allowed and leaves the rect at the top of its own hierarchy.
    if (parent != nullptr) {
        go->transform()->SetParent(parent->transform(), false);
    }
    auto* rect = go->rectTransform();
    // With both anchors on the same point the rect does not stretch with its parent, so sizeDelta
    // is its full size.
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({0, 0});
    rect->set_anchoredPosition({x, y});
    rect->set_sizeDelta({w, h});
    return go;
}

inline platform::scene::GameObject* NewCanvas() {
    using platform::scene::GameObject;
    GameObject* canvas = GameObject::Create("Canvas", GameObject::TransformKind::Rect);
    canvas->AddComponent<platform::ui::Canvas>();
    return canvas;
}

}  // namespace wlbench
