/*
 * Supplies the three-float value that rotations and matrices act on. Short operations are inline,
 * while RotateTowards, Slerp and the full SmoothDamp are defined out of line. The helpers build on
 * one another: lengths on sqrMagnitude, SignedAngle on Angle and Cross, ProjectOnPlane on Project,
 * and Lerp on LerpUnclamped after clamping t. Near-zero lengths are caught by small thresholds in
 * normalized, Project and Angle, which then return zero.
 */
#pragma once
// Three-component float vector: positions in metres, directions, Euler angles in degrees.
// Left-handed world: x right, y up, z forward.
#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // The second argument is y, the vertical axis, and z becomes 0; a ground position needs the
    // three-argument form.
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // Explicit, so a 2D value never becomes a 3D one by accident. A ground-plane offset (3, 5)
    // would become (3, 5, 0), with its second part pointing up.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}; }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit vector in the same direction; zero for vectors shorter than 1e-5.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
    }
    // Works in place, and a vector too short to have a direction becomes zero.
    void Normalize() { *this = normalized(); }
    // False as soon as one component is NaN or infinite.
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    // Drops z and keeps x and y, so it is not a projection onto the ground plane.
    explicit operator Vector2() const { return {x, y}; }

    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    /// Equal within 1e-5 in distance, as the engines compare vectors.
    bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // Follows the tolerance of ==, so nearby vectors are not unequal. A vector holding NaN is
    // unequal even to itself, because the distance comparison is then false.
    bool operator!=(const Vector3& o) const { return !(*this == o); }
    // Index 0 is x and 1 is y; every other index falls through to z, with no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    // Returns a reference, so a component picked at run time can be written.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// Usual component formula; with this axis layout Cross(right, forward) is down.
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    // Spares the square root; compare it with a squared range, for instance 25 for a distance of
    // 5.
    static float SqrDistance(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude(); }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Works per component, so the result can be a corner that matches neither input: (1, 5, 0) and
    // (2, 3, 0) give (1, 3, 0).
    static Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    // t is not limited, so values outside 0..1 extrapolate. At t = 0 finite inputs give a, while
    // at t = 1 rounding may leave the result a hair off b.
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    /// The target when within maxDelta, else current moved towards it by maxDelta.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
        Vector3 d = target - current;
        float sq = d.sqrMagnitude();
        // The zero test prevents a division by zero. The sign test is needed because squaring
        // loses the sign: with maxDelta -2 and a distance of 1, 1 <= 4 would jump to the target
        // instead of moving 2 units away from it.
        if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
        return current + d / std::sqrt(sq) * maxDelta;
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        float sq = v.sqrMagnitude();
        // Scales all components alike, so the direction is kept. An infinite maxLength never takes
        // this branch, which the SmoothDamp overload without a speed limit depends on.
        if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
        return v;
    }
    /// v mirrored on the plane with the given normal.
    static Vector3 Reflect(const Vector3& v, const Vector3& normal) { return v - normal * (2.0f * Dot(normal, v)); }
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        float sq = onNormal.sqrMagnitude();
        // A normal this short has no usable direction; the zero result makes ProjectOnPlane hand
        // back v unchanged.
        if (sq < Mathf::Epsilon) return zero();
        // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) on (2, 0, 0)
        // gives 6 / 4 * 2 = 3 along x.
        return onNormal * (Dot(v, onNormal) / sq);
    }
    // Removes the part of v along the normal: (3, 4, 0) with an up normal leaves (3, 0, 0).
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
    /// Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        // One root of the product gives both lengths multiplied together, so neither vector has to
        // be normalised first.
        float den = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (den < 1e-15f) return 0.0f;
        // The clamp absorbs rounding on nearly parallel vectors, which would otherwise make acos
        // return NaN.
        return std::acos(Mathf::Clamp(Dot(from, to) / den, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    /// Angle(from, to) with the sign of Dot(axis, Cross(from, to)); a zero dot counts as positive.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        // The axis decides which side counts as positive: from forward to right the cross product
        // is up, so the result is +90 about up and -90 about down.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    /// Turns current towards target by at most maxRadiansDelta and changes its length by at most
    /// maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // Blends direction along the arc and length linearly, with t clamped to 0..1. If either vector
    // is nearly zero it falls back to a plain linear blend.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    // Eases current towards target without passing it. velocity is read and rewritten on each
    // call, so the caller keeps one per followed value and passes the returned position back in as
    // current on the next step.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float maxSpeed, float deltaTime);
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float deltaTime) {
        // Infinity switches the speed limit off, so the distance to the target is not clamped.
        return SmoothDamp(current, target, velocity, smoothTime, Mathf::Infinity, deltaTime);
    }
};

// Allows the scalar on the left, with the same result as v * s.
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }
