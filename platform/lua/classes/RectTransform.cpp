// What scripts see of platform.scene.RectTransform beyond its template fields.
#include <stdexcept>
#include <vector>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/Required.h"
#include "platform/scene/RectTransform.h"

using platform::lua::classes::Required;
using platform::math::Vector3;
using platform::scene::RectTransform;

namespace {

// Copies the corners into a vector, in the order GetWorldCorners gives them. The result is a
// snapshot: moving the transform later does not change it.
std::vector<Vector3> WorldCorners(RectTransform* self) {
    const auto corners = Required(self, "self").GetWorldCorners();
    return {corners.begin(), corners.end()};
}

// The same copy for the corners in local space.
std::vector<Vector3> LocalCorners(RectTransform* self) {
    const auto corners = Required(self, "self").GetLocalCorners();
    return {corners.begin(), corners.end()};
}

}  // namespace

// Axis and Edge values are numbers on the class table (RectTransform.Axis.Vertical).
WL_DECLARE_SCRIPT_SURFACE(RectTransform) {
    c.ScriptProperty("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
        .ScriptProperty("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
        .ScriptProperty("anchoredPosition3D", &RectTransform::anchoredPosition3D,
                        &RectTransform::set_anchoredPosition3D)
        .Property("rect", &RectTransform::rect)
        .Method<&WorldCorners>("GetWorldCorners")
        .Method<&LocalCorners>("GetLocalCorners")
        .Method("SetSizeWithCurrentAnchors",
                [](RectTransform* self, int axis, float size) {
                    // The axis stays an int all the way and needs no cast, unlike the edge below.
                    // Scripts pass RectTransform.Axis.Horizontal (0) or Vertical (1).
                    Required(self, "self").SetSizeWithCurrentAnchors(axis, size);
                },
                {"axis", "size"})
        .Method("SetInsetAndSizeFromParentEdge",
                [](RectTransform* self, int edge, float inset, float size) {
                    // The test has to come before the cast, which would turn 4 or -1 into an Edge
                    // with no name. It also runs before the check of self, so a bad edge is
                    // reported first.
                    if (edge < 0 || edge > 3) {
                        throw std::invalid_argument(
                            "SetInsetAndSizeFromParentEdge: edge must be 0 to 3 (Left, Right, "
                            "Top, Bottom)");
                    }
                    // The number is cast straight to Edge, so the values in the Edge table below
                    // have to match the C++ enum: a script's Edge.Top arrives as 2 and has to mean
                    // Top there too.
                    Required(self, "self")
                        .SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Edge>(edge),
                                                       inset, size);
                },
                {"edge", "inset", "size"})
        .Method<&RectTransform::ForceUpdateRectTransforms>("ForceUpdateRectTransforms")
        .Enum("Axis", {{"Horizontal", 0}, {"Vertical", 1}})
        .Enum("Edge", {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});
}
