/*
 * Builds, blends and takes apart rotations held as quaternions. LookRotation passes its parallel
 * case to FromToRotation, which passes its opposite case to AngleAxis; Slerp and RotateTowards
 * work through SlerpUnclamped. Since q and -q are the same rotation, the blends and Angle look at
 * the sign or absolute value of the dot product to stay on the shorter arc. The readers
 * eulerAngles, eulerYaw and ToAngleAxis normalise a copy first, and zero axes or directions give
 * identity.
 */
#include "platform/math/Quaternion.h"

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    Vector3 n = axis.normalized();
    // normalized returns exactly zero for a very short axis, so the exact comparison is enough.
    if (n.sqrMagnitude() == 0.0f) return identity();
    // Quaternions hold the half angle: 90 degrees about y gives y = w = 0.7071.
    const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward) with the zero terms of the two
    // products left out (the same sums in the same order, so the same result).
    const float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f, hz = zDeg * Mathf::Deg2Rad * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    // yaw * pitch
    const float tx = cy * sx, ty = sy * cx, tz = -(sy * sx), tw = cy * cx;
    // ... * roll
    return {tx * cz + ty * sz, ty * cz - tx * sz, tw * sz + tz * cz, tw * cz - tz * sz};
}

namespace {
// Quaternion from an orthonormal basis given as the columns of a rotation matrix.
Quaternion FromBasis(const Vector3& X, const Vector3& Y, const Vector3& Z) {
    const float m00 = X.x, m01 = Y.x, m02 = Z.x;
    const float m10 = X.y, m11 = Y.y, m12 = Z.y;
    const float m20 = X.z, m21 = Y.z, m22 = Z.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // For a rotation matrix trace + 1 is 4w squared, so s is 4w and this branch means w is above
    // 0.5. The other branches solve for the component with the largest diagonal entry, which keeps
    // the divisor s well away from zero. A half turn about y has diagonal (-1, 1, -1), so the
    // third branch gets s = 4 and y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = forward.normalized();
    if (z.sqrMagnitude() == 0.0f) return identity();
    // The operand order matters: up cross +z gives +x, so the default up and forward yield
    // identity.
    Vector3 x = Vector3::Cross(up, z);
    // The squared length also shrinks with up itself, so a zero up takes this path as well.
    if (x.sqrMagnitude() < 1e-12f) {
        // forward is parallel to up: rotate from +z straight onto forward.
        return FromToRotation(Vector3::forward(), z);
    }
    x = x.normalized();
    // z and x are unit length and perpendicular, so y needs no normalising.
    Vector3 y = Vector3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite directions have a vanishing cross product and so no axis of their own. Any
    // perpendicular axis will do for the half turn; up replaces right when a lies along the x
    // axis.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // (c, 1 + d) is proportional to (axis * sin(half), cos(half)), which avoids trigonometry. At
    // 90 degrees d is 0 and c has length 1, so both parts normalise to 0.7071.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    // Angles under roughly 0.16 degrees come back as exactly 0, which RotateTowards relies on for
    // its test against 0.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

// squaredLength must be Dot(q, q); Normalize has it at hand, so it is passed in rather than
// computed again.
Quaternion Quaternion::Rescale(const Quaternion& q, float squaredLength) {
    float m = std::sqrt(squaredLength);
    if (m < Mathf::Epsilon) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
    Quaternion b = b0;
    float cosom = Dot(a, b);
    // A negative dot means b lies on the far side of the sphere; its negation is the same rotation
    // reached by the shorter arc.
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0, s1;
    // sin(omega) nears zero for close rotations, so the weights turn linear here and the final
    // normalising restores the length.
    if (cosom > 0.9995f) {
        s0 = 1.0f - t;
        s1 = t;
    } else {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        // With omega at 60 degrees and t = 0.5 both weights are sin 30 / sin 60 = 0.577.
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    return Quaternion(s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w)
        .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float s = 1.0f - t;
    return Quaternion(s * a.x + sign * t * b.x, s * a.y + sign * t * b.y, s * a.z + sign * t * b.z,
                      s * a.w + sign * t * b.w)
        .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Keeps the division below away from zero and lands exactly on to.
    if (angle == 0.0f) return to;
    // The fraction of the arc to cover: 10 of 90 degrees gives t = 0.111. A negative
    // maxDegreesDelta gives a negative t and turns away from to.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

namespace {
float Wrap360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 on the next line.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 after the addition; this brings it to 0
    // and keeps the range half open.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz.
    const Quaternion q = normalized();
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    float ex, ey, ez;
    // -m12 is the sine of the x angle; rounding could push it just past 1, where asin returns NaN.
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    ex = std::asin(sx);
    if (std::fabs(sx) < 0.99999f) {
        // Both entries carry the cosine of the x angle as a common positive factor, which cancels
        // in atan2. Near 90 degrees that factor vanishes, hence the other branch.
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: roll folds into yaw.
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

float Quaternion::eulerYaw() const {
    // The same entries and branch as eulerAngles, for the yaw only.
    const Quaternion q = normalized();
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // The clamp, the threshold and the wrap must change together with those in eulerAngles, or the
    // two yaws stop matching.
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ey;
    if (std::fabs(sx) < 0.99999f) {
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        ey = std::atan2(m02, m22);
    } else {
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        ey = std::atan2(-m20, m00);
    }
    return Wrap360(ey * Mathf::Rad2Deg);
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = normalized();
    // Flipping to w >= 0 keeps the reported angle within 0..180.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    angleDeg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // For a unit quaternion this is the sine of the half angle, which is the length of (x, y, z).
    const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    // With almost no rotation the axis is undefined, so right stands in as a valid unit axis.
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}
