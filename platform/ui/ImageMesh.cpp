// The geometry of the Simple, Sliced and Tiled images.
#include <algorithm>
#include <cmath>

#include "platform/scene/RectTransform.h"
#include "platform/ui/Image.h"

namespace platform::ui {
namespace {

using math::Vector2;
using math::Vector4;

// A tiled image never emits more tiles than these (in its middle, and along one edge):
// past them the tiles grow, so a tiny tile on a large rect costs a bounded mesh.
constexpr float kMaxTiles = 4000;
constexpr float kMaxTilesAlong = 1000;

void AddQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, math::Color color, Vector2 uvMin,
             Vector2 uvMax) {
    vh.AddRect(posMin.x, posMin.y, posMax.x, posMax.y, color, uvMin, uvMax);
}

Vector4 OuterUV(const assets::Sprite* s) {
    return s != nullptr ? s->outerUV() : Vector4{0, 0, 1, 1};
}

Vector4 InnerUV(const assets::Sprite* s) {
    return s != nullptr ? s->innerUV() : Vector4{0, 0, 1, 1};
}

// Borders that do not fit the rect shrink in proportion on that axis.
Vector4 FitBorders(Vector4 border, const math::Rect& rect) {
    const float w = border.x + border.z;
    if (w > 0 && rect.width < w) {
        const float k = std::max(rect.width, 0.0f) / w;
        border.x *= k;
        border.z *= k;
    }
    const float h = border.y + border.w;
    if (h > 0 && rect.height < h) {
        const float k = std::max(rect.height, 0.0f) / h;
        border.y *= k;
        border.w *= k;
    }
    return border;
}

// The texture coordinate a tile cut short at `length` of `full` reaches.
float CutUV(float from, float to, float length, float full) {
    return from + (to - from) * (length / full);
}

}  // namespace

Vector4 Image::DrawingDimensions(bool keepAspect) const {
    math::Rect r = rectTransform()->rect();
    const assets::Sprite* s = activeSprite();
    if (keepAspect && s != nullptr && s->rect.width > 0 && s->rect.height > 0 && r.width > 0 &&
        r.height > 0) {
        const float spriteRatio = s->rect.width / s->rect.height;
        const float rectRatio = r.width / r.height;
        const Vector2 pivot = rectTransform()->pivot();
        if (spriteRatio > rectRatio) {
            const float old = r.height;
            r.height = r.width / spriteRatio;
            r.y += (old - r.height) * pivot.y;
        } else {
            const float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pivot.x;
        }
    }
    return {r.xMin(), r.yMin(), r.xMax(), r.yMax()};
}

void Image::GenerateSimple(VertexHelper& vh) const {
    const Vector4 v = DrawingDimensions(preserveAspect());
    const Vector4 uv = OuterUV(activeSprite());
    AddQuad(vh, {v.x, v.y}, {v.z, v.w}, color(), {uv.x, uv.y}, {uv.z, uv.w});
}

void Image::GenerateSliced(VertexHelper& vh) const {
    if (!hasBorder()) {
        GenerateSimple(vh);
        return;
    }
    const assets::Sprite* s = activeSprite();
    const math::Rect rect = rectTransform()->rect();
    const Vector4 outer = OuterUV(s);
    const Vector4 inner = InnerUV(s);
    const Vector4 border = FitBorders(ScaledBorder(), rect);

    // The four columns and rows the borders cut the rect into, and their UVs.
    const float xs[4] = {rect.xMin(), rect.xMin() + border.x, rect.xMax() - border.z, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + border.y, rect.yMax() - border.w, rect.yMax()};
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter() && x == 1 && y == 1) {
                continue;
            }
            AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, color(), {us[x], vs[y]},
                    {us[x + 1], vs[y + 1]});
        }
    }
}

void Image::GenerateTiled(VertexHelper& vh) const {
    const assets::Sprite* s = activeSprite();
    const math::Rect rect = rectTransform()->rect();
    const Vector4 outer = OuterUV(s);
    const Vector4 inner = InnerUV(s);
    const Vector4 rawBorder = ScaledBorder();
    const float ppu = multipliedPixelsPerUnit();
    // A tile is the sprite's middle at its own size.
    float tileW = s != nullptr ? (s->rect.width / ppu) - rawBorder.x - rawBorder.z : 0;
    float tileH = s != nullptr ? (s->rect.height / ppu) - rawBorder.y - rawBorder.w : 0;
    const Vector4 border = FitBorders(rawBorder, rect);
    const float xMin = border.x;
    const float xMax = rect.width - border.z;
    const float yMin = border.y;
    const float yMax = rect.height - border.w;
    if (!(tileW > 0)) {
        tileW = xMax - xMin;
    }
    if (!(tileH > 0)) {
        tileH = yMax - yMin;
    }
    if (!(tileW > 0) || !(tileH > 0)) {
        // Nothing between the borders; the corners still draw below.
        tileW = tileH = 0;
    } else {
        // The strips along the edges tile one axis each, the middle both.
        const auto capAlong = [](float span, float& size) {
            if (span / size > kMaxTilesAlong) {
                size = span / kMaxTilesAlong;
            }
        };
        capAlong(xMax - xMin, tileW);
        capAlong(yMax - yMin, tileH);
        const float tiles = std::ceil((xMax - xMin) / tileW) * std::ceil((yMax - yMin) / tileH);
        if (tiles > kMaxTiles) {
            const float grow = std::sqrt(tiles / kMaxTiles);
            tileW *= grow;
            tileH *= grow;
        }
    }
    const Vector2 at{rect.x, rect.y};
    const Vector2 uvMin{inner.x, inner.y};
    const Vector2 uvMax{inner.z, inner.w};
    const math::Color c = color();
    const auto quad = [&](Vector2 a, Vector2 b, Vector2 uvA, Vector2 uvB) {
        AddQuad(vh, a + at, b + at, c, uvA, uvB);
    };
    // Steps [from, to) by tiles, handing each tile's span and how far its UV reaches.
    const auto tile = [](float from, float to, float size, float uvFrom, float uvTo, auto&& emit) {
        if (!(size > 0)) {
            return;
        }
        for (float p = from; p < to;) {
            float next = p + size;
            float uvEnd = uvTo;
            if (next > to) {
                uvEnd = CutUV(uvFrom, uvTo, to - p, size);
                next = to;
            }
            if (!(next > p)) {
                return;  // a tile too small to move on at this distance
            }
            emit(p, next, uvEnd);
            p = next;
        }
    };

    if (fillCenter()) {
        tile(yMin, yMax, tileH, uvMin.y, uvMax.y, [&](float y0, float y1, float v1) {
            tile(xMin, xMax, tileW, uvMin.x, uvMax.x, [&](float x0, float x1, float u1) {
                quad({x0, y0}, {x1, y1}, uvMin, {u1, v1});
            });
        });
    }
    if (!hasBorder()) {
        return;
    }
    // The side strips tile along their edge, the corners stay whole.
    tile(yMin, yMax, tileH, uvMin.y, uvMax.y, [&](float y0, float y1, float v1) {
        quad({0, y0}, {xMin, y1}, {outer.x, uvMin.y}, {uvMin.x, v1});
        quad({xMax, y0}, {rect.width, y1}, {uvMax.x, uvMin.y}, {outer.z, v1});
    });
    tile(xMin, xMax, tileW, uvMin.x, uvMax.x, [&](float x0, float x1, float u1) {
        quad({x0, 0}, {x1, yMin}, {uvMin.x, outer.y}, {u1, uvMin.y});
        quad({x0, yMax}, {x1, rect.height}, {uvMin.x, uvMax.y}, {u1, outer.w});
    });
    quad({0, 0}, {xMin, yMin}, {outer.x, outer.y}, uvMin);
    quad({xMax, 0}, {rect.width, yMin}, {uvMax.x, outer.y}, {outer.z, uvMin.y});
    quad({0, yMax}, {xMin, rect.height}, {outer.x, uvMax.y}, {uvMin.x, outer.w});
    quad({xMax, yMax}, {rect.width, rect.height}, uvMax, {outer.z, outer.w});
}

}  // namespace platform::ui
