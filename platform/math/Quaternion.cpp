/*
 * Creates, combines and interpolates rotations held as quaternions, with angles in degrees at the
 * interface and radians inside. Euler and LookRotation build on the vector helpers, and
 * eulerAngles undoes Euler up to equivalent angles. Since q and -q are the same rotation, the
 * comparing and blending functions use the absolute value of the dot product or flip a sign. Most
 * results pass through normalized, because rotating a vector and converting to a matrix rely on
 * unit length.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <numbers>

namespace platform::math {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Maps an angle into [0, 360). fmod keeps the sign of its input, so -30 stays -30 and then becomes
// 330, while 725 becomes 5. An input of -0.0001 would come out near 360 and is returned as 0.
float NormalizeDegrees(float angle) {
    angle = std::fmod(angle, 360.0f);
    if (angle < 0) {
        angle += 360.0f;
    }
    // Keep values that round to 360 on the 0 side, as callers compare with 0.
    return angle >= 359.9995f ? 0.0f : angle;
}

}  // namespace

// The axis may have any length above the cutoff in Vector3::normalized. Half the angle goes into
// the sine and cosine, so 90 degrees about Y gives (0, 0.7071, 0, 0.7071).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    const Quaternion qx = AngleAxis(d.x, Vector3::right());
    const Quaternion qy = AngleAxis(d.y, Vector3::up());
    const Quaternion qz = AngleAxis(d.z, Vector3::forward());
    // The rightmost factor acts first, so this order is what makes the turn Z, then X, then Y;
    // eulerAngles depends on it.
    return (qy * qx * qz).normalized();
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const float sinX = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    float ex, ey, ez;
    // The limit is reached within about 0.8 degrees of straight up or down, where the Y and Z
    // turns share one axis and only their combination can be recovered. Euler(90, 30, 10) reads
    // back as (90, 20, 0).
    if (std::fabs(sinX) > 0.9999f) {
        // Gimbal lock: fold the Z turn into Y.
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    }
    return {NormalizeDegrees(ex), NormalizeDegrees(ey), NormalizeDegrees(ez)};
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A length this close to zero carries no direction, and dividing by it would give huge or NaN
    // components.
    if (m < 1e-8f) {
        return identity();
    }
    return {x / m, y / m, z / m, w / m};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // The angle between two quaternions is half the turn between the rotations, hence the
    // doubling. The min keeps rounding just above 1 from making acos return NaN.
    return 2.0f * std::acos(std::min(dot, 1.0f)) * kRadToDeg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float dot = Dot(a, b);
    Quaternion to = b;
    if (dot < 0) {
        // The same rotation the short way round.
        dot = -dot;
        to = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t;
    float wb = t;
    // For nearly equal rotations sin(theta) approaches 0 and the division would break down, so the
    // plain weights 1 - t and t stay in use. The final normalisation restores unit length there.
    if (dot < 0.9995f) {
        const float theta = std::acos(std::min(dot, 1.0f));
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{a.x * wa + to.x * wb, a.y * wa + to.y * wb, a.z * wa + to.z * wb,
                      a.w * wa + to.w * wb}
        .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Flipping b when the dot product is negative keeps the blend on the short way round, as in
    // SlerpUnclamped.
    const float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    return Quaternion{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
                      a.z + (b.z * sign - a.z) * t, a.w + (b.w * sign - a.w) * t}
        .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Equal rotations leave nothing to turn, and the division below would be by 0. Otherwise 30
    // degrees allowed out of 90 gives t = 1/3.
    if (angle == 0) {
        return to;
    }
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) {
        return identity();
    }
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r == Vector3::zero()) {
        // Up along forward: any right will do; take the one nearest the world's.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f)
                .normalized();
    }
    // f and r are perpendicular unit vectors, so u already has length 1.
    const Vector3 u = Vector3::Cross(f, r);
    // The basis (r, u, f) as a rotation matrix, turned into a quaternion.
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    // The four branches compute the same rotation, each taking the root for a component that is
    // large enough to divide by. Looking along -Z with Y up gives r = (-1, 0, 0) and trace -1; the
    // u.y branch then has s = 4 and yields (0, 1, 0, 0), a half turn about Y.
    if (trace > 0) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {(u.z - f.y) * s, (f.x - r.z) * s, (r.y - u.x) * s, 0.25f / s};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = 2.0f * std::sqrt(1.0f + r.x - u.y - f.z);
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = 2.0f * std::sqrt(1.0f + u.y - r.x - f.z);
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + f.z - r.x - u.y);
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) {
        return identity();
    }
    const float dot = Vector3::Dot(a, b);
    // Here the cross product and 1 + dot both vanish, so the general formula below would lose the
    // axis.
    if (dot < -0.999999f) {
        // Opposite directions: half a turn about any axis across them.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.magnitude() < 1e-3f) {
            axis = Vector3::Cross(Vector3::up(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // With angle A between the vectors, the parts have sizes sin A and 1 + cos A, which stand in
    // the ratio of sin(A/2) to cos(A/2). Normalising therefore gives the half-angle form without
    // trigonometry.
    return Quaternion{c.x, c.y, c.z, 1.0f + dot}.normalized();
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Equals q * v * inverse(q) for a unit quaternion, with two cross products instead of two full
// products.
Vector3 Quaternion::operator*(Vector3 v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

}  // namespace platform::math
