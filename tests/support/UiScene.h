/*
 * Builds scene objects with rect transforms for UI tests. MakeCanvas adds a canvas to a new
 * object, under a parent if one is given, and MakeGraphic places a graphic of a chosen type below
 * an existing object. Both return the component they added.
 */
#pragma once

// Small builders for UI tests: canvases and graphics at pixel places.
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"

namespace wltest {

inline platform::ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder,
                                        platform::scene::GameObject* parent = nullptr,
                                        bool overrideSorting = false) {
    using platform::scene::GameObject;
    GameObject* go = GameObject::Create(name, GameObject::TransformKind::Rect);
    if (parent != nullptr) {
        go->transform()->SetParent(parent->transform(), false);
    }
    auto* canvas = go->AddComponent<platform::ui::Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->overrideSorting = overrideSorting;
    return canvas;
}

// A w by h graphic centred at (x, y) of its parent's lower-left corner.
template <class G = platform::ui::Image>
G* MakeGraphic(const std::string& name, platform::scene::GameObject* parent, float x = 50,
               float y = 50, float w = 100, float h = 100) {
    using platform::scene::GameObject;
    GameObject* go = GameObject::Create(name, GameObject::TransformKind::Rect);
    // parent must not be null here, unlike in MakeCanvas.
    go->transform()->SetParent(parent->transform(), false);
    auto* rect = go->rectTransform();
    // With both anchors on the parent's lower-left corner, anchoredPosition is an offset from that
    // corner and sizeDelta is the full size. The defaults cover 0 to 100 on both axes.
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({0, 0});
    rect->set_anchoredPosition({x, y});
    rect->set_sizeDelta({w, h});
    return go->AddComponent<G>();
}

}  // namespace wltest
