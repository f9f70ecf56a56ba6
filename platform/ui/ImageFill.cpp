// The geometry of the Filled image: a bar cut along one axis, or a pie cut around a
// centre (a corner for a quarter, the middle of a side for a half, the middle for a
// whole turn), drawn as a fan of triangles from that centre.
//
// Angles count in the rect's own square (0..1 on both axes), so a whole turn reaches a
// corner at each eighth whatever the rect's proportions.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/ui/Image.h"

namespace platform::ui {
namespace {

using math::Vector2;
using math::Vector4;

constexpr double kEpsilon = 1e-6;

struct Pie {
    Vector2 centre;
    double startDegrees;  // counter-clockwise from +x
    double sweepDegrees;  // negative runs clockwise
};

Pie PieOf(Image::FillMethod method, int origin, bool clockwise, float amount) {
    const int k = ((origin % 4) + 4) % 4;
    switch (method) {
        case Image::FillMethod::Radial90: {
            static constexpr Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const double cw = 90.0 - 90.0 * k;
            return clockwise ? Pie{corners[k], cw, -90.0 * amount}
                             : Pie{corners[k], cw - 90.0, 90.0 * amount};
        }
        case Image::FillMethod::Radial180: {
            static constexpr Vector2 sides[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            const double cw = 180.0 - 90.0 * k;
            return clockwise ? Pie{sides[k], cw, -180.0 * amount}
                             : Pie{sides[k], cw - 180.0, 180.0 * amount};
        }
        case Image::FillMethod::Radial360:
        default: {
            const double start = -90.0 + 90.0 * k;
            return Pie{{0.5f, 0.5f}, start, (clockwise ? -360.0 : 360.0) * amount};
        }
    }
}

// Where a ray from the centre leaves the unit square.
Vector2 Exit(Vector2 c, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double dx = std::cos(a);
    const double dy = std::sin(a);
    double t = 1e9;
    if (std::abs(dx) > kEpsilon) {
        t = std::min(t, ((dx > 0 ? 1.0 : 0.0) - c.x) / dx);
    }
    if (std::abs(dy) > kEpsilon) {
        t = std::min(t, ((dy > 0 ? 1.0 : 0.0) - c.y) / dy);
    }
    t = std::max(t, 0.0);
    return {static_cast<float>(std::clamp(c.x + dx * t, 0.0, 1.0)),
            static_cast<float>(std::clamp(c.y + dy * t, 0.0, 1.0))};
}

// The rim of the pie: where it starts, the square's corners it passes, where it ends.
std::vector<Vector2> Rim(const Pie& pie) {
    std::vector<std::pair<double, Vector2>> corners;
    const double span = std::abs(pie.sweepDegrees);
    const double sign = pie.sweepDegrees < 0 ? -1.0 : 1.0;
    for (const Vector2 q : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
        const double dx = q.x - pie.centre.x;
        const double dy = q.y - pie.centre.y;
        if (std::abs(dx) < kEpsilon && std::abs(dy) < kEpsilon) {
            continue;
        }
        const double degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
        const double along =
            std::fmod(std::fmod(sign * (degrees - pie.startDegrees), 360.0) + 360.0, 360.0);
        if (along > kEpsilon && along < span - kEpsilon) {
            corners.emplace_back(along, q);
        }
    }
    std::sort(corners.begin(), corners.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vector2> rim;
    rim.push_back(Exit(pie.centre, pie.startDegrees));
    for (const auto& [along, q] : corners) {
        rim.push_back(q);
    }
    rim.push_back(Exit(pie.centre, pie.startDegrees + pie.sweepDegrees));
    return rim;
}

}  // namespace

void Image::GenerateFilled(VertexHelper& vh) const {
    const float amount = fillAmount();
    if (amount <= 0) {
        return;
    }
    const Vector4 v = DrawingDimensions(preserveAspect());
    const assets::Sprite* s = activeSprite();
    const Vector4 uv = s != nullptr ? s->outerUV() : Vector4{0, 0, 1, 1};
    const math::Color c = color();
    // A point of the unit square as a vertex of the drawn rectangle.
    const auto vertex = [&](Vector2 p) {
        return UIVertex{{v.x + (v.z - v.x) * p.x, v.y + (v.w - v.y) * p.y, 0},
                        c,
                        {uv.x + (uv.z - uv.x) * p.x, uv.y + (uv.w - uv.y) * p.y}};
    };
    const auto quad = [&](Vector2 lo, Vector2 hi) {
        vh.AddUIVertexQuad({vertex(lo), vertex({lo.x, hi.y}), vertex(hi), vertex({hi.x, lo.y})});
    };

    const FillMethod method = fillMethod();
    if (method == FillMethod::Horizontal) {
        fillOrigin() == static_cast<int>(OriginHorizontal::Right) ? quad({1 - amount, 0}, {1, 1})
                                                                  : quad({0, 0}, {amount, 1});
        return;
    }
    if (method == FillMethod::Vertical) {
        fillOrigin() == static_cast<int>(OriginVertical::Top) ? quad({0, 1 - amount}, {1, 1})
                                                              : quad({0, 0}, {1, amount});
        return;
    }
    if (amount >= 1) {
        quad({0, 0}, {1, 1});
        return;
    }
    const Pie pie = PieOf(method, fillOrigin(), fillClockwise(), amount);
    const std::vector<Vector2> rim = Rim(pie);
    const int first = vh.currentVertCount();
    vh.AddVert(vertex(pie.centre));
    for (const Vector2 p : rim) {
        vh.AddVert(vertex(p));
    }
    for (int i = 1; i + 1 <= static_cast<int>(rim.size()); ++i) {
        vh.AddTriangle(first, first + i, first + i + 1);
    }
}

}  // namespace platform::ui
