#pragma once
// 4x4 float matrix, column-major storage (m[column * 4 + row]), acting on column vectors.
#include "platform/math/Quaternion.h"

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    /// Translation * rotation * scale.
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    static Matrix4x4 Translate(const Vector3& t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Rotate(const Quaternion& r) { return TRS(Vector3::zero(), r, Vector3::one()); }
    static Matrix4x4 Scale(const Vector3& s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    /// The same product for two matrices whose bottom rows are 0 0 0 1 (poses: rotation, scale and
    /// translation), skipping the terms that are zero.
    static Matrix4x4 MultiplyAffine(const Matrix4x4& a, const Matrix4x4& b);
    /// Full projective transform of a point (divides by w).
    Vector3 MultiplyPoint(const Vector3& p) const;
    /// Affine transform of a point (ignores the bottom row).
    Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    Vector3 MultiplyVector(const Vector3& v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }
    Vector3 GetColumn3(int c) const { return {at(0, c), at(1, c), at(2, c)}; }
    Matrix4x4 transpose() const;
    /// General inverse; identity when the matrix is singular.
    Matrix4x4 inverse() const;
};
