// What scripts see of platform.scene.RectTransform beyond its template fields.
#include <vector>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/Required.h"
#include "platform/scene/RectTransform.h"

using platform::lua::classes::Required;
using platform::math::Vector3;
using platform::scene::RectTransform;

namespace {

std::vector<Vector3> WorldCorners(RectTransform* self) {
    const auto corners = Required(self, "self").GetWorldCorners();
    return {corners.begin(), corners.end()};
}

std::vector<Vector3> LocalCorners(RectTransform* self) {
    const auto corners = Required(self, "self").GetLocalCorners();
    return {corners.begin(), corners.end()};
}

}  // namespace

WL_DECLARE_SCRIPT_SURFACE(RectTransform) {
    c.ScriptProperty("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
        .ScriptProperty("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
        .Property("rect", &RectTransform::rect)
        .Method<&WorldCorners>("GetWorldCorners")
        .Method<&LocalCorners>("GetLocalCorners")
        .Method<&RectTransform::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors",
                                                           {"axis", "size"})
        .Enum("Axis", {{"Horizontal", 0}, {"Vertical", 1}});
}
