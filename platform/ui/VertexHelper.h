#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace platform::ui {

// One corner of UI geometry: a position in the graphic's own rect-transform space
// (pixels from its pivot), a texture coordinate and a colour, not premultiplied.
struct UIVertex {
    math::Vector3 position;
    math::Color color = math::Color::white();
    math::Vector2 uv0;
    bool operator==(const UIVertex&) const = default;
};

// The geometry a graphic hands to the renderer: triangles over the vertices, wound
// either way (the UI draws without culling faces).
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;

    bool empty() const { return indices.empty(); }
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// Collects the geometry of one graphic while it is built; mesh modifiers edit it in
// place before it is kept.
class VertexHelper {
  public:
    void Clear() { mesh_.Clear(); }
    int currentVertCount() const { return static_cast<int>(mesh_.vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(mesh_.indices.size()); }

    void AddVert(const UIVertex& v) { mesh_.vertices.push_back(v); }
    void AddVert(math::Vector3 position, math::Color color, math::Vector2 uv) {
        mesh_.vertices.push_back({position, color, uv});
    }
    void AddTriangle(int a, int b, int c);
    // Four corners in order around the quad (lower left, upper left, upper right, lower
    // right), as two triangles.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
    // A rectangle (x, y = lower left) with the UV rectangle's matching corners.
    void AddRect(float xMin, float yMin, float xMax, float yMax, math::Color color,
                 math::Vector2 uvMin = {0, 0}, math::Vector2 uvMax = {1, 1});

    UIVertex GetUIVertex(int index) const { return mesh_.vertices.at(index); }
    void SetUIVertex(const UIVertex& v, int index) { mesh_.vertices.at(index) = v; }
    std::vector<UIVertex>& vertices() { return mesh_.vertices; }
    std::vector<std::uint32_t>& indices() { return mesh_.indices; }
    const UIMesh& mesh() const { return mesh_; }
    void FillMesh(UIMesh& out) const { out = mesh_; }
    UIMesh TakeMesh() { return std::move(mesh_); }

  private:
    UIMesh mesh_;
};

}  // namespace platform::ui
