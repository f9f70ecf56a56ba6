// What scripts see of platform.math.Ray.
#include "platform/math/Ray.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/classes/MathText.h"

using platform::lua::classes::MathText;
using platform::math::Ray;
using platform::math::Vector3;

WL_DECLARE_CLASS(Ray, "platform.math.Ray") {
    c.Field("origin", &Ray::origin)
        .Field("direction", &Ray::direction)
        .Constructor<>()
        .Constructor<Vector3, Vector3>({"origin", "direction"})
        .Method("GetPoint", &Ray::GetPoint, {"distance"})
        .Method(
            "__tostring", +[](const Ray& r) {
                // MathText takes at most four components and a ray has six, so the text is joined
                // from two calls. Origin (0, 1, 0) and direction (0, 0, 1) read "Origin: (0.00,
                // 1.00, 0.00), Dir: (0.00, 0.00, 1.00)".
                return "Origin: " +
                       MathText("(%.2f, %.2f, %.2f)", r.origin.x, r.origin.y, r.origin.z) +
                       ", Dir: " +
                       MathText("(%.2f, %.2f, %.2f)", r.direction.x, r.direction.y, r.direction.z);
            });
}
