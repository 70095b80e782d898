/*
 * Builds, multiplies and inverts 4x4 transforms. TRS writes a pose straight into the matrix, and
 * poses are then chained either by the full product or by MultiplyAffine, which agrees with it
 * only while both bottom rows are 0 0 0 1. MultiplyPoint adds the divide by w to the affine
 * transform in the header. Operands are never modified, so a result can be assigned back over one
 * of its inputs.
 */
#include "platform/math/Matrix4x4.h"

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r0, const Vector3& s) {
    // The terms below form a pure rotation only for a unit quaternion; a zero quaternion turns
    // into identity here.
    const Quaternion r = r0.normalized();
    const float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
    const float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
    const float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
    Matrix4x4 out;
    // Each column takes one scale component, so scale acts before rotation. For 90 degrees about y
    // with s.x = 2, yy and wy are both 0.5, and column 0 comes out as (0, 0, -2).
    out.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    out.at(1, 0) = (2 * (xy + wz)) * s.x;
    out.at(2, 0) = (2 * (xz - wy)) * s.x;
    out.at(3, 0) = 0;
    out.at(0, 1) = (2 * (xy - wz)) * s.y;
    out.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    out.at(2, 1) = (2 * (yz + wx)) * s.y;
    out.at(3, 1) = 0;
    out.at(0, 2) = (2 * (xz + wy)) * s.z;
    out.at(1, 2) = (2 * (yz - wx)) * s.z;
    out.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    out.at(3, 2) = 0;
    out.at(0, 3) = t.x;
    out.at(1, 3) = t.y;
    out.at(2, 3) = t.z;
    out.at(3, 3) = 1;
    return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            // Row of this times column of o, so the product applied to a point applies o first and
            // this second.
            for (int k = 0; k < 4; ++k) v += at(row, k) * o.at(k, c);
            r.at(row, c) = v;
        }
    return r;
}

Matrix4x4 Matrix4x4::MultiplyAffine(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r.at(row, c) = a.at(row, 0) * b.at(0, c) + a.at(row, 1) * b.at(1, c) + a.at(row, 2) * b.at(2, c);
    // The offset of b is carried through the 3x3 part of a before a's own offset is added.
    for (int row = 0; row < 3; ++row)
        r.at(row, 3) = a.at(row, 0) * b.at(0, 3) + a.at(row, 1) * b.at(1, 3) + a.at(row, 2) * b.at(2, 3) + a.at(row, 3);
    // r's bottom row stays 0 0 0 1 from the identity it started as.
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector3 v = MultiplyPoint3x4(p);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w of 1 needs no divide, and a w of 0 has no finite result, so in both cases the affine
    // point is returned as it is.
    if (w != 0.0f && w != 1.0f) v = v / w;
    return v;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.at(row, c) = at(c, row);
    return r;
}

Matrix4x4 Matrix4x4::inverse() const {
    const float* a = m;
    float inv[16];
    // inv collects the signed 3x3 minors already transposed (the adjugate). Indices are
    // column-major: a[1] is row 1, column 0, and its cofactor lands in inv[4], which is row 0,
    // column 1.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along column 0 of a, reusing the four cofactors already worked out for row 0 of inv.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The determinant grows with the product of the three scales, so a uniform scale of 1e-7
    // (determinant 1e-21) already counts as singular.
    if (std::fabs(det) < 1e-20f) return identity();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}
