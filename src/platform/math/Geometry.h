/*
 * Small value types for spatial queries: rays tested against boxes and planes, and rectangles
 * tested against points and each other. Ray directions and plane normals are normalised by the
 * constructors, and the distances returned by the queries rely on that unit length. Bounds keeps a
 * centre and half-extents and derives its corners on demand, so its editing methods go through the
 * corners or the extents.
 */
#pragma once
// Rays, axis-aligned boxes, screen rectangles and planes.
#include "platform/math/Vector3.h"

/// A half-line from origin along a unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    Ray() = default;
    // Normalising makes GetPoint's distance a true length. Writing to direction directly bypasses
    // this, so keep it unit length.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Axis-aligned box given by centre and half-extents (metres).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    // Takes the full size and stores half: a size of 4 along an axis gives an extent of 2.
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& mn, const Vector3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& mn, const Vector3& mx) { *this = FromMinMax(mn, mx); }
    bool Contains(const Vector3& p) const {
        Vector3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    // Grows from the box as it stands, so when fitting a set of points start from a box placed on
    // the first one.
    void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    // For axis-aligned boxes the two opposite corners are enough to cover the whole of b.
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    // The amount is added to the full size, so Expand(2) moves each face outwards by 1.
    void Expand(float amount) { extents += Vector3::one() * (amount * 0.5f); }
    // Boxes that merely touch count as intersecting, unlike Rect::Overlaps.
    bool Intersects(const Bounds& b) const {
        Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    /// The point of the box nearest to p (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
    float SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
    /// Slab test; distance is where the ray enters (0 when it starts inside).
    bool IntersectRay(const Ray& ray, float& distance) const;
};

/// Screen rectangle: x, y of the lower-left corner, width and height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // The left and lower edges are inside and the right and upper ones outside, so a point on the
    // border shared by two adjacent rectangles belongs to one of them.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
};

/// Plane n.x + d = 0 with unit normal n.
struct Plane {
    Vector3 normal = Vector3::up();
    float distance = 0.0f;

    Plane() = default;
    // The distance uses the member normal, already normalised because it is declared first; keep
    // that order. For n = (0, 1, 0) through height 2 the distance is -2, so a point at height 5
    // measures 3.
    Plane(const Vector3& n, const Vector3& point) : normal(n.normalized()), distance(-Vector3::Dot(normal, point)) {}
    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    bool Raycast(const Ray& ray, float& enter) const {
        float vdot = Vector3::Dot(ray.direction, normal);
        float ndot = -Vector3::Dot(ray.origin, normal) - distance;
        // A ray parallel to the plane has no single crossing, even when it lies in the plane.
        if (std::fabs(vdot) < 1e-9f) {
            enter = 0.0f;
            return false;
        }
        enter = ndot / vdot;
        // A plane behind the origin returns false but leaves a negative distance in enter; an
        // origin exactly on the plane also returns false.
        return enter > 0.0f;
    }
};
