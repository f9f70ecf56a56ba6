/*
 * Appends triangles, quads and rectangles to the mesh being built; AddRect feeds AddUIVertexQuad,
 * which feeds AddVert and AddTriangle.
 */
#include "platform/ui/VertexHelper.h"

namespace platform::ui {

// Indices are not checked here; a negative one would wrap to a huge unsigned value.
void VertexHelper::AddTriangle(int a, int b, int c) {
    mesh_.indices.push_back(static_cast<std::uint32_t>(a));
    mesh_.indices.push_back(static_cast<std::uint32_t>(b));
    mesh_.indices.push_back(static_cast<std::uint32_t>(c));
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    // Read before the corners are added. With 4 vertices present, the triangles are 4, 5, 6 and 6,
    // 7, 4.
    const int first = currentVertCount();
    for (const UIVertex& v : quad) {
        AddVert(v);
    }
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

void VertexHelper::AddRect(float xMin, float yMin, float xMax, float yMax, math::Color color,
                           math::Vector2 uvMin, math::Vector2 uvMax) {
    AddUIVertexQuad({UIVertex{{xMin, yMin, 0}, color, {uvMin.x, uvMin.y}},
                     UIVertex{{xMin, yMax, 0}, color, {uvMin.x, uvMax.y}},
                     UIVertex{{xMax, yMax, 0}, color, {uvMax.x, uvMax.y}},
                     UIVertex{{xMax, yMin, 0}, color, {uvMax.x, uvMin.y}}});
}

}  // namespace platform::ui
