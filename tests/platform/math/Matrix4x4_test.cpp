/*
 * Checks that matrices built from position, rotation and scale map points and vectors as expected,
 * and that the inverse undoes the mapping. Each table row goes through both point methods, the
 * vector method and the inverse, so one row ties them together. Factor order, singular input and
 * the divide by w are checked on their own.
 */
#include "platform/math/Matrix4x4.h"

#include <gtest/gtest.h>

namespace {

using platform::math::Matrix4x4;
using platform::math::Quaternion;
using platform::math::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(Matrix4x4Test, TrsMapsPointsAndVectorsAndItsInverseMapsThemBack) {
    struct Case {
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
        Vector3 point;
        Vector3 mapped;        // through MultiplyPoint3x4
        Vector3 mappedVector;  // through MultiplyVector: no position
    };
    // In the fourth row (1, 1, 0) is scaled to (2, 3, 0), turned to (-3, 2, 0) and then moved to
    // (2, 7, 0). Another order would give a different result.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {{10, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {11, 2, 3}, {1, 2, 3}},
        {{0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {{5, 5, 0}, {0, 0, 90}, {2, 3, 1}, {1, 1, 0}, {2, 7, 0}, {-3, 2, 0}},
        {{0, 0, 1}, {0, 90, 0}, {1, 1, 2}, {0, 0, 1}, {2, 0, 1}, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
        ExpectNear(m.MultiplyPoint3x4(c.point), c.mapped);
        ExpectNear(m.MultiplyPoint(c.point), c.mapped);
        ExpectNear(m.MultiplyVector(c.point), c.mappedVector);
        ExpectNear(m.inverse().MultiplyPoint3x4(c.mapped), c.point);
        const Matrix4x4 product = m * m.inverse();
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_NEAR(product.m(i, j), i == j ? 1.0f : 0.0f, 1e-5f);
            }
        }
    }
}

TEST(Matrix4x4Test, ProductAppliesTheRightFactorFirstAndSingularInvertsToZero) {
    const Matrix4x4 move = Matrix4x4::Translate({1, 0, 0});
    const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0, 0, 90));
    // The turn comes first and gives (0, 1, 0), then the move adds 1 to x. With the factors
    // swapped, (2, 0, 0) is turned to (0, 2, 0).
    ExpectNear((move * turn).MultiplyPoint3x4({1, 0, 0}), {1, 1, 0});
    ExpectNear((turn * move).MultiplyPoint3x4({1, 0, 0}), {0, 2, 0});
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).determinant(), 24.0f);
    EXPECT_EQ(Matrix4x4::Scale({0, 1, 1}).inverse(), Matrix4x4::zero());
    EXPECT_TRUE(Matrix4x4::identity().isIdentity());
    Matrix4x4 projective;
    projective.m(3, 2) = 1;  // w = z
    projective.m(3, 3) = 0;
    // Here w equals z, which is 2, so the result is (4, 2, 2) / 2.
    ExpectNear(projective.MultiplyPoint({4, 2, 2}), {2, 1, 1});
}

}  // namespace
