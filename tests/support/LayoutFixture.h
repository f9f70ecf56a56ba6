/*
 * Gives layout tests a small tree of rects to build, a way to run the layout pass, and results as
 * short text. A test makes a root, hangs items or probes under it, calls Layout and compares Box
 * strings. Positions are read back from the transforms, so Box shows new values only after the
 * pass has run.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/layout/LayoutElement.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace wltest {

// Content of a given size that counts how often a layout asked it.
class Probe : public platform::scene::Behaviour, public platform::ui::ILayoutElement {
  public:
    void CalculateLayoutInputHorizontal() override { ++horizontalCalls; }
    void CalculateLayoutInputVertical() override { ++verticalCalls; }
    float minWidth() const override { return -1; }
    float minHeight() const override { return -1; }
    float preferredWidth() const override { return width; }
    float preferredHeight() const override { return height; }
    int layoutPriority() const override { return 0; }

    // Assigning width and height directly would change the answers without asking for a rebuild;
    // this also marks the rect. The rect's new place is to be read after the next Layout call.
    void Resize(float w, float h) {
        width = w;
        height = h;
        platform::ui::LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
    }

    float width = 0;
    float height = 0;
    // The counters start at 0 and nothing here resets them, so a test that wants the calls of one
    // pass compares the values before and after it.
    int horizontalCalls = 0;
    int verticalCalls = 0;
};

// gtest builds a new fixture object for each test, so the player below is not shared between
// tests.
class LayoutTest : public ::testing::Test {
  protected:
    using GameObject = platform::scene::GameObject;
    using RectTransform = platform::scene::RectTransform;

    // A root rect of the given size, centred on its pivot.
    GameObject* Root(float w, float h, const std::string& name = "root") {
        GameObject* go = GameObject::Create(name, GameObject::TransformKind::Rect);
        go->rectTransform()->set_sizeDelta({w, h});
        return go;
    }
    GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name, GameObject::TransformKind::Rect);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // A child whose layout element prefers the given size (and, if set, minimum and
    // flexible sizes).
    GameObject* Item(GameObject* parent, const std::string& name, float w, float h, float minW = -1,
                     float minH = -1, float flexW = -1, float flexH = -1) {
        GameObject* go = Child(parent, name);
        auto* e = go->AddComponent<platform::ui::LayoutElement>();
        e->set_preferredWidth(w);
        e->set_preferredHeight(h);
        e->set_minWidth(minW);
        e->set_minHeight(minH);
        e->set_flexibleWidth(flexW);
        e->set_flexibleHeight(flexH);
        return go;
    }
    static void Layout() { platform::ui::CanvasUpdateRegistry::Instance().PerformUpdate(); }

    // "left top width height" of a child, measured from its parent's upper-left corner
    // (top downwards), to hundredths.
    static std::string Box(const GameObject* go) {
        // go needs a parent that is itself a RectTransform.
        const auto* rect = go->rectTransform();
        const auto* parent = dynamic_cast<const RectTransform*>(rect->parent());
        const auto outer = parent->rect();
        const auto p = rect->localPosition();
        const auto r = rect->rect();
        // The child's rect is relative to its pivot, so its local position is added first; y grows
        // upwards and is flipped for the top. In a 100 by 50 parent with a centred pivot, xMin is
        // -50 and yMax 25. A 20 by 10 child, centred on its pivot at (-30, 10), has left -30 - 10
        // + 50 = 10 and top 25 - (10 + 5) = 10: "10 10 20 10".
        return Num(p.x + r.xMin() - outer.xMin()) + " " + Num(outer.yMax() - (p.y + r.yMax())) +
               " " + Num(r.width) + " " + Num(r.height);
    }
    static std::string Num(float v) {
        char buf[32];
        // %g drops trailing zeros, so 20 prints as "20" and 33.333 as "33.33". It keeps six
        // significant digits, so hundredths show only below 10000.
        std::snprintf(buf, sizeof buf, "%g", std::round(v * 100) / 100);
        // A tiny negative such as -0.001 rounds to minus zero, which would print as "-0" and not
        // match an expected "0".
        return std::string(buf) == "-0" ? "0" : buf;
    }

    platform::loop::Player player;
};

}  // namespace wltest
