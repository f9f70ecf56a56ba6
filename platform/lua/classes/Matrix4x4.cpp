// What scripts see of platform.math.Matrix4x4. Rows and columns count from 0.
#include "platform/math/Matrix4x4.h"
#include "platform/lua/ClassBuilder.h"

using platform::math::Matrix4x4;
using platform::math::Quaternion;
using platform::math::Vector3;
using platform::math::Vector4;

namespace {

// Both indexes have to lie in 0 to 3. GetElement and SetElement test here before they touch the
// matrix, since the numbers come straight from a script.
bool InRange(int row, int column) {
    return row >= 0 && row < 4 && column >= 0 && column < 4;
}

}  // namespace

WL_DECLARE_CLASS(Matrix4x4, "platform.math.Matrix4x4") {
    // The matrix is the left operand of both products, and the type on the right picks between
    // matrix and Vector4. The inverse property and the static Inverse call the same method, so
    // they give the same result.
    c.Constructor<>()
        .Property("inverse", &Matrix4x4::inverse)
        .Property("transpose", &Matrix4x4::transpose)
        .Property("determinant", &Matrix4x4::determinant)
        .Property("isIdentity", &Matrix4x4::isIdentity)
        .Method("GetElement",
                +[](const Matrix4x4& m, int row, int column) {
                    // Outside the matrix the answer is 0 and no error: GetElement(3, 4) gives 0
                    // because column 4 fails the test. A script cannot tell this from a stored 0.
                    return InRange(row, column) ? m.m(row, column) : 0.0f;
                },
                {"row", "column"})
        .Method("SetElement",
                +[](Matrix4x4& m, int row, int column, float value) {
                    // A write outside the matrix is dropped without a message. The matrix is taken
                    // by non-const reference, so a valid write lands in the one the script passed.
                    if (InRange(row, column)) {
                        m.m(row, column) = value;
                    }
                },
                {"row", "column", "value"})
        .Method("GetColumn",
                +[](const Matrix4x4& m, int column) {
                    // Column 4 or -1 gives a default Vector4, and GetColumn is not called.
                    return column >= 0 && column < 4 ? m.GetColumn(column) : Vector4{};
                },
                {"index"})
        .Method("GetRow",
                +[](const Matrix4x4& m, int row) {
                    // The same rule as for columns: rows 0 to 3 are read, other numbers give a
                    // default Vector4.
                    return row >= 0 && row < 4 ? m.GetRow(row) : Vector4{};
                },
                {"index"})
        .Method("MultiplyPoint", &Matrix4x4::MultiplyPoint, {"point"})
        .Method("MultiplyPoint3x4", &Matrix4x4::MultiplyPoint3x4, {"point"})
        .Method("MultiplyVector", &Matrix4x4::MultiplyVector, {"vector"})
        .Method(
            "__mul", +[](const Matrix4x4& a, const Matrix4x4& b) { return a * b; })
        .Method(
            "__mul", +[](const Matrix4x4& a, const Vector4& v) { return a * v; })
        .Method(
            "__eq", +[](const Matrix4x4& a, const Matrix4x4& b) { return a == b; })
        .StaticMethod("TRS", &Matrix4x4::TRS, {"position", "rotation", "scale"})
        .StaticMethod("Translate", &Matrix4x4::Translate, {"vector"})
        .StaticMethod("Rotate", &Matrix4x4::Rotate, {"q"})
        .StaticMethod("Scale", &Matrix4x4::Scale, {"vector"})
        .StaticMethod("Inverse", +[](const Matrix4x4& m) { return m.inverse(); }, {"m"})
        .StaticProperty("identity", &Matrix4x4::identity)
        .StaticProperty("zero", &Matrix4x4::zero);
}
