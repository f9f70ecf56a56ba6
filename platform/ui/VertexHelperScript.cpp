// What scripts see of platform.ui.VertexHelper and platform.ui.UIVertex: geometry built
// vertex by vertex, the way a graphic's own population fills it.
#include <string>

#include "platform/lua/BindingError.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/ui/VertexHelper.h"

namespace {

using platform::math::Color;
using platform::math::Vector2;
using platform::math::Vector3;
using platform::ui::UIVertex;
using platform::ui::VertexHelper;

// Hands the index back so that a check can wrap an argument in place. With 4 vertices, 0 to 3 pass
// and 4 throws "vertex index 4 outside 0..3"; with an empty mesh every index throws. Scripts thus
// get a BindingError that names the index and the range.
int CheckedVertex(const VertexHelper& vh, int index) {
    if (index < 0 || index >= vh.currentVertCount()) {
        throw platform::lua::BindingError("vertex index " + std::to_string(index) + " outside 0.." +
                                          std::to_string(vh.currentVertCount() - 1));
    }
    return index;
}

}  // namespace

WL_DECLARE_CLASS(UIVertex, "platform.ui.UIVertex") {
    // A vertex made by a script starts with the struct's defaults, so its colour is white until
    // set.
    c.Field("position", &UIVertex::position)
        .Field("color", &UIVertex::color)
        .Field("uv0", &UIVertex::uv0)
        .Constructor<>();
}

WL_DECLARE_CLASS(VertexHelper, "platform.ui.VertexHelper") {
    // AddVert is overloaded in C++, so each form is bound through a lambda that picks one. The
    // leading + turns the lambda into a plain function pointer.
    c.Constructor<>()
        .Property("currentVertCount", &VertexHelper::currentVertCount)
        .Property("currentIndexCount", &VertexHelper::currentIndexCount)
        .Method("Clear", &VertexHelper::Clear)
        .Method("AddVert", +[](VertexHelper& vh, const UIVertex& v) { vh.AddVert(v); }, {"vertex"})
        .Method("AddVert",
                +[](VertexHelper& vh, Vector3 position, Color color, Vector2 uv0) {
                    vh.AddVert(position, color, uv0);
                },
                {"position", "color", "uv0"})
        // Indices must name vertices already added, so no triangle points past the mesh.
        .Method("AddTriangle",
                +[](VertexHelper& vh, int idx0, int idx1, int idx2) {
                    // All three checks finish before AddTriangle starts, so one bad index leaves
                    // the index list as it was. If several are bad, which one is reported is not
                    // fixed, since C++ does not order the evaluation of arguments.
                    vh.AddTriangle(CheckedVertex(vh, idx0), CheckedVertex(vh, idx1),
                                   CheckedVertex(vh, idx2));
                },
                {"idx0", "idx1", "idx2"})
        .Method("GetUIVertex",
                +[](const VertexHelper& vh, int i) { return vh.GetUIVertex(CheckedVertex(vh, i)); },
                {"i"})
        .Method("SetUIVertex",
                +[](VertexHelper& vh, const UIVertex& v, int i) {
                    // Replaces an existing vertex only; an index equal to the vertex count is
                    // refused, not treated as an append.
                    vh.SetUIVertex(v, CheckedVertex(vh, i));
                },
                {"vertex", "i"});
}
