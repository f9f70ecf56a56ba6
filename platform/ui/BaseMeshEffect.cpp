/*
 * Edits the mesh of a graphic as it is rebuilt, putting displaced, tinted copies underneath it. A
 * setter stores a value that differs and calls Changed, which marks the graphic's vertices dirty;
 * during the rebuild ModifyMesh hands the mesh to Modify if the effect is active. Shadow does the
 * copying from the list Offsets returns, so Outline only supplies a different list.
 */
#include "platform/ui/BaseMeshEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

namespace platform::ui {

Graphic* BaseMeshEffect::graphic() const {
    return gameObject()->GetComponent<Graphic>();
}

void BaseMeshEffect::ModifyMesh(VertexHelper& vh) {
    if (isActiveAndEnabled()) {
        Modify(vh);
    }
}

namespace {

void Rebuild(Graphic* g) {
    if (g != nullptr) {
        g->SetVerticesDirty();
    }
}

}  // namespace

void BaseMeshEffect::Changed() const {
    // An effect that is off leaves the mesh alone, so changing it costs nothing.
    if (isActiveAndEnabled()) {
        Rebuild(graphic());
    }
}

void BaseMeshEffect::OnEnable() {
    Rebuild(graphic());
}

// Skips the active check in Changed: the copies must also leave the mesh when the effect goes off.
void BaseMeshEffect::OnDisable() {
    Rebuild(graphic());
}

void Shadow::set_effectColor(math::Color c) {
    if (c == effectColor_) {
        return;
    }
    effectColor_ = c;
    Changed();
}

void Shadow::set_effectDistance(math::Vector2 d) {
    // Infinity and NaN become 0, and 700 becomes 600. The comparison uses the kept value, so
    // setting 700 twice rebuilds at most once.
    const auto keep = [](float v) {
        return std::isfinite(v) ? std::clamp(v, -600.0f, 600.0f) : 0.0f;
    };
    const math::Vector2 kept{keep(d.x), keep(d.y)};
    if (kept == effectDistance_) {
        return;
    }
    effectDistance_ = kept;
    Changed();
}

void Shadow::set_useGraphicAlpha(bool use) {
    if (use == useGraphicAlpha_) {
        return;
    }
    useGraphicAlpha_ = use;
    Changed();
}

void Shadow::Modify(VertexHelper& vh) {
    const std::vector<math::Vector2> offsets = Offsets();
    if (offsets.empty() || vh.currentVertCount() == 0) {
        return;
    }
    // The copy is needed because verts and indices are the helper's own buffers, emptied next and
    // refilled from it.
    const UIMesh original = vh.mesh();
    std::vector<UIVertex>& verts = vh.vertices();
    std::vector<std::uint32_t>& indices = vh.indices();
    verts.clear();
    indices.clear();
    const auto append = [&](math::Vector2 offset, bool tint) {
        // Indices count from the start of a copy: for a four-vertex quad the second copy has base
        // 4, so its index 2 becomes 6.
        const auto base = static_cast<std::uint32_t>(verts.size());
        for (UIVertex v : original.vertices) {
            v.position.x += offset.x;
            v.position.y += offset.y;
            if (tint) {
                const float alpha = useGraphicAlpha_ ? effectColor_.a * v.color.a : effectColor_.a;
                v.color = {effectColor_.r, effectColor_.g, effectColor_.b, alpha};
            }
            verts.push_back(v);
        }
        for (const std::uint32_t i : original.indices) {
            indices.push_back(base + i);
        }
    };
    // Earlier triangles draw first: the copies go under the graphic.
    for (const math::Vector2 offset : offsets) {
        append(offset, true);
    }
    append({0, 0}, false);
}

std::vector<math::Vector2> Outline::Offsets() const {
    const math::Vector2 d = effectDistance();
    // The default {1, -1} gives (1, -1), (1, 1), (-1, -1) and (-1, 1). With the original, a
    // four-vertex quad grows to 20 vertices.
    return {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
}

}  // namespace platform::ui

using platform::ui::BaseMeshEffect;
using platform::ui::Outline;
using platform::ui::Shadow;

WL_DECLARE_CLASS(BaseMeshEffect, "platform.ui.BaseMeshEffect") {
    c.Base<platform::scene::Behaviour>().Property("graphic", &BaseMeshEffect::graphic);
}

WL_DECLARE_CLASS(Shadow, "platform.ui.Shadow") {
    c.Base<BaseMeshEffect>()
        .Property("effectColor", &Shadow::effectColor, &Shadow::set_effectColor)
        .Property("effectDistance", &Shadow::effectDistance, &Shadow::set_effectDistance)
        .Property("useGraphicAlpha", &Shadow::useGraphicAlpha, &Shadow::set_useGraphicAlpha);
}

WL_DECLARE_CLASS(Outline, "platform.ui.Outline") {
    c.Base<Shadow>();
}
