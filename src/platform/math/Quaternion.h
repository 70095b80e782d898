#pragma once
// Unit quaternion rotations. Euler angles are degrees applied z, then x, then y.
#include "platform/math/Vector3.h"

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    /// Rotation by angle degrees about axis (axis need not be unit length).
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    /// AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    /// Rotation whose +z looks along forward with +y as close to up as possible; identity for a zero forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees between two rotations, 0..180.
    static float Angle(const Quaternion& a, const Quaternion& b);
    /// Spherical interpolation, t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// Component interpolation along the shorter arc, normalised; t clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// from turned towards to by at most maxDegreesDelta.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    /// q scaled to unit length (identity for a zero q). A q already unit to within float rounding
    /// comes back as it is: most callers normalise products of unit rotations.
    static Quaternion Normalize(const Quaternion& q) {
        const float d = Dot(q, q);
        if (d > 1.0f - kUnitSlack && d < 1.0f + kUnitSlack) return q;
        return Rescale(q, d);
    }

    Quaternion normalized() const { return Normalize(*this); }
    /// Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    /// eulerAngles().y alone (the same bits), without working out the other two angles.
    float eulerYaw() const;
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

    Quaternion operator*(const Quaternion& r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y,
                w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x,
                w * r.w - x * r.x - y * r.y - z * r.z};
    }
    /// The vector v rotated by this rotation.
    Vector3 operator*(const Vector3& v) const {
        // v + 2w(q x v) + 2 q x (q x v)
        const float tx = 2.0f * (y * v.z - z * v.y);
        const float ty = 2.0f * (z * v.x - x * v.z);
        const float tz = 2.0f * (x * v.y - y * v.x);
        return {v.x + w * tx + (y * tz - z * ty),
                v.y + w * ty + (z * tx - x * tz),
                v.z + w * tz + (x * ty - y * tx)};
    }
    /// Same rotation within a tiny tolerance (q and -q are the same rotation).
    bool operator==(const Quaternion& o) const { return Dot(*this, o) > 0.999999f || Dot(*this, o) < -0.999999f; }
    bool operator!=(const Quaternion& o) const { return !(*this == o); }

private:
    // Squared length this close to 1 counts as unit (the length is then within 5e-7 of 1, a few
    // float steps, about what one division by the length leaves anyway).
    static constexpr float kUnitSlack = 1e-6f;
    static Quaternion Rescale(const Quaternion& q, float squaredLength);
};
