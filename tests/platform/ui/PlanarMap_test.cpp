// The draw path's shortcut for matrices that keep the canvas plane gives the full
// affine product's numbers exactly, and refuses matrices that turn out of the plane.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/math/Matrix4x4.h"
#include "platform/ui/CanvasDrawList.h"

namespace {

using platform::math::Matrix4x4;
using platform::math::Quaternion;
using platform::math::Vector3;
using platform::ui::PlanarMap;

// Compares bytes instead of using ==, so 0 and -0 count as different and two NaNs with the same
// bits count as equal.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(PlanarMapTest, MatchesTheAffineProductToTheBitOrDeclines) {
    const struct {
        const char* what;
        Matrix4x4 m;
        bool fits;
    } cases[] = {
        {"identity", Matrix4x4::identity(), true},
        {"moved and scaled",
         Matrix4x4::TRS({12.5f, -3.25f, 7}, Quaternion::identity(), {1.5f, 0.75f, 2}), true},
        {"turned in the plane",
         Matrix4x4::TRS({100, 200, 0}, Quaternion::Euler({0, 0, 33}), {0.3f, 0.3f, 1}), true},
        {"tilted out of it", Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler({20, 0, 0}), {1, 1, 1}),
         false},
        {"turned about y", Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler({0, 45, 0}), {1, 1, 1}),
         false},
    };
    // The magnitudes run from 1e-3 to 7e5, so a sum taken in another order than the full product
    // has a chance to round differently. The last point has z 2.5: a matrix that fits must also
    // map points off the z = 0 plane exactly.
    const Vector3 points[] = {{0, 0, 0}, {-8.125f, 16.5f, 0}, {1e-3f, -7e5f, 0}, {3, 4, 2.5f}};
    for (const auto& c : cases) {
        // A wrong verdict ends the test here, before a map could be built from a matrix that Fits
        // refuses.
        ASSERT_EQ(PlanarMap::Fits(c.m), c.fits) << c.what;
        if (!c.fits) {
            continue;
        }
        // Built only once Fits has accepted the matrix, the order in which the two belong
        // together.
        const PlanarMap map(c.m);
        for (const Vector3 p : points) {
            const Vector3 full = c.m.MultiplyPoint3x4(p);
            const Vector3 fast = map(p);
            EXPECT_TRUE(SameBits(full.x, fast.x) && SameBits(full.y, fast.y) &&
                        SameBits(full.z, fast.z))
                << c.what << " at (" << p.x << ", " << p.y << ", " << p.z << "): (" << full.x
                << ", " << full.y << ", " << full.z << ") vs (" << fast.x << ", " << fast.y << ", "
                << fast.z << ")";
        }
    }
}

}  // namespace
