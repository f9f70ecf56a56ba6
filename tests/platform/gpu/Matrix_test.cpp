/*
 * Pushes single points through the projection and view matrices and compares the results, to
 * within 1e-4, with values worked out by hand. The projection cases fix the clip range: edges of
 * the view volume land on -1 and 1, with near at -1 and far at 1. The view test fixes the eye's
 * axes and the order in which a product applies its factors.
 */
#include "platform/gpu/Matrix.h"

#include <gtest/gtest.h>

namespace {

using platform::gpu::Mat4;
using platform::math::Quaternion;
using platform::math::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(MatrixTest, ProjectionsMapTheViewVolumeOntoClipSpace) {
    struct Case {
        const char* what;
        Mat4 matrix;
        Vector3 point;
        Vector3 clip;
    };
    const Case cases[] = {
        {"pixels: lower-left corner", Mat4::PixelSpace(200, 100), {0, 0, 0}, {-1, -1, 0}},
        {"pixels: upper-right corner", Mat4::PixelSpace(200, 100), {200, 100, 0}, {1, 1, 0}},
        {"pixels: centre", Mat4::PixelSpace(200, 100), {100, 50, 0}, {0, 0, 0}},
        {"ortho: near centre", Mat4::Orthographic(4, 2, 1, 11), {0, 0, 1}, {0, 0, -1}},
        {"ortho: far corner", Mat4::Orthographic(4, 2, 1, 11), {4, -2, 11}, {1, -1, 1}},
        {"ortho: halfway", Mat4::Orthographic(4, 2, 1, 11), {-2, 1, 6}, {-0.5f, 0.5f, 0}},
        // 90 degrees: the half height equals the distance.
        {"persp: near edge", Mat4::Perspective(90, 2, 1, 100), {2, 1, 1}, {1, 1, -1}},
        {"persp: far edge", Mat4::Perspective(90, 2, 1, 100), {-200, 50, 100}, {-1, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The perspective cases need the divide by w: at distance 100 with aspect 2 the half width
        // is 200, so x = -200 gives -1.
        ExpectNear(c.matrix.TransformPoint(c.point), c.clip);
    }
}

TEST(MatrixTest, ViewMovesAndTurnsTheWorldIntoTheEyesFrame) {
    // Turned 90 degrees about y: the eye's forward (+z) is the world's +x.
    const Mat4 view = Mat4::View({10, 0, 0}, Quaternion::Euler({0, 90, 0}));
    ExpectNear(view.TransformPoint({15, 0, 0}), {0, 0, 5});
    ExpectNear(view.TransformPoint({10, 3, 0}), {0, 3, 0});
    ExpectNear(view.TransformPoint({10, 0, -2}), {2, 0, 0});
    // The right factor applies first: {15, 1, 0} becomes {0, 1, 5} in the eye's frame, and depth 5
    // of 0 to 10 maps to 0.
    const Mat4 both = Mat4::Orthographic(1, 1, 0, 10) * view;
    ExpectNear(both.TransformPoint({15, 1, 0}), {0, 1, 0});
}

}  // namespace
