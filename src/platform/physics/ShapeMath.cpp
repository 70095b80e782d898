#include "platform/physics/ShapeMath.h"

#include <cmath>

namespace {
constexpr float kParallelEpsilon = 1e-12f;
}  // namespace

bool ShapeMath::RayBox(const Vector3& origin, const Vector3& dir, const Vector3& halfExtents, float maxT, float& t,
                       Vector3& normal) {
    float tEnter = -Mathf::Infinity, tExit = Mathf::Infinity;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float o = origin[i], d = dir[i], h = halfExtents[i];
        if (std::fabs(d) < kParallelEpsilon) {
            if (o < -h || o > h) return false;
            continue;
        }
        const float inv = 1.0f / d;
        float t1 = (-h - o) * inv, t2 = (h - o) * inv;
        float sign = -1.0f;  // entering through the -h face when d > 0
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        if (t2 < tExit) tExit = t2;
        if (tEnter > tExit) return false;
    }
    // Starting inside (or exactly on a face while leaving): not a hit.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxT || tExit < 0.0f) return false;
    t = tEnter;
    normal = Vector3::zero();
    normal[enterAxis] = enterSign;
    return true;
}

bool ShapeMath::RaySphere(const Vector3& origin, const Vector3& dir, const Vector3& centre, float radius, float maxT,
                          float& t, Vector3& normal) {
    const Vector3 m = origin - centre;
    const float c = m.sqrMagnitude() - radius * radius;
    if (c < 0.0f) return false;  // inside
    const float b = Vector3::Dot(m, dir);
    if (b > 0.0f) return false;  // outside and pointing away
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float hit = -b - std::sqrt(disc);
    if (hit < 0.0f || hit > maxT) return false;
    t = hit;
    normal = (origin + dir * hit - centre) / radius;
    return true;
}

namespace {
// RayCapsule for a start known to be outside the capsule (the edges of a shape a sphere is swept at
// from clear of it) or not.
bool RayCapsuleFrom(const Vector3& origin, const Vector3& dir, const Vector3& a, const Vector3& b, float radius,
                    float maxT, float& t, Vector3& normal, bool knownOutside) {
    if (!knownOutside && (origin - ShapeMath::ClosestPointOnSegment(origin, a, b)).sqrMagnitude() < radius * radius)
        return false;  // inside
    const Vector3 axis = b - a;
    const float len2 = axis.sqrMagnitude();
    if (len2 < 1e-12f) return ShapeMath::RaySphere(origin, dir, a, radius, maxT, t, normal);

    float best = Mathf::Infinity;
    Vector3 bestNormal;
    // Side of the infinite cylinder. The capsule lies inside that cylinder, so from outside it the
    // ray meets the capsule no sooner than it enters the cylinder: a ray that never enters it (or
    // only beyond maxT) misses, and an entry between the caps is the hit itself.
    const Vector3 ao = origin - a;
    const float dd = Vector3::Dot(dir, axis) / len2;
    const float od = Vector3::Dot(ao, axis) / len2;
    const Vector3 dPerp = dir - axis * dd;
    const Vector3 oPerp = ao - axis * od;
    const float qa = dPerp.sqrMagnitude();
    if (qa > kParallelEpsilon) {
        const float qb = Vector3::Dot(oPerp, dPerp);
        const float qc = oPerp.sqrMagnitude() - radius * radius;
        const float disc = qb * qb - qa * qc;
        if (qc >= 0.0f && (disc < 0.0f || qb > 0.0f)) return false;  // passes by, or moves away
        if (disc >= 0.0f) {
            const float hit = (-qb - std::sqrt(disc)) / qa;
            if (qc >= 0.0f && hit > maxT) return false;
            const float s = od + dd * hit;
            if (hit >= 0.0f && s >= 0.0f && s <= 1.0f) {
                if (hit > maxT) return false;
                const Vector3 p = origin + dir * hit;
                t = hit;
                normal = ((p - (a + axis * s)) / radius).normalized();
                return true;
            }
        }
    }
    float tc;
    Vector3 nc;
    if (ShapeMath::RaySphere(origin, dir, a, radius, maxT, tc, nc) && tc < best) {
        best = tc;
        bestNormal = nc;
    }
    if (ShapeMath::RaySphere(origin, dir, b, radius, maxT, tc, nc) && tc < best) {
        best = tc;
        bestNormal = nc;
    }
    if (best > maxT) return false;
    t = best;
    normal = bestNormal.normalized();
    return true;
}
}  // namespace

bool ShapeMath::RayCapsule(const Vector3& origin, const Vector3& dir, const Vector3& a, const Vector3& b, float radius,
                           float maxT, float& t, Vector3& normal) {
    return RayCapsuleFrom(origin, dir, a, b, radius, maxT, t, normal, false);
}

bool ShapeMath::RayTriangle(const Vector3& origin, const Vector3& dir, const Vector3& a, const Vector3& b,
                            const Vector3& c, float maxT, float& t, Vector3& normal) {
    const Vector3 e1 = b - a, e2 = c - a;
    const Vector3 p = Vector3::Cross(dir, e2);
    const float det = Vector3::Dot(e1, p);
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const Vector3 s = origin - a;
    const float u = Vector3::Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(dir, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float hit = Vector3::Dot(e2, q) * inv;
    if (hit < 0.0f || hit > maxT) return false;
    t = hit;
    Vector3 n = Vector3::Cross(e1, e2).normalized();
    if (Vector3::Dot(n, dir) > 0.0f) n = -n;
    normal = n;
    return true;
}

Vector3 ShapeMath::ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    if (len2 < 1e-12f) return a;
    const float s = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * s;
}

Vector3 ShapeMath::ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Voronoi regions of the triangle (vertices, edges, face).
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

Vector3 ShapeMath::ClosestPointOnBox(const Vector3& p, const Vector3& h) {
    return {Mathf::Clamp(p.x, -h.x, h.x), Mathf::Clamp(p.y, -h.y, h.y), Mathf::Clamp(p.z, -h.z, h.z)};
}

void ShapeMath::AppendBox(const Pose& pose, const Vector3& h, std::vector<Vector3>& vertices,
                          std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        const Vector3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        vertices.push_back(pose.TransformPoint(local));
    }
    // Corner index bits: 1 = +x, 2 = +y, 4 = +z. Each face as two triangles facing outwards.
    static constexpr int kFaces[6][4] = {
        {0, 4, 6, 2},  // -x
        {1, 3, 7, 5},  // +x
        {0, 1, 5, 4},  // -y
        {2, 6, 7, 3},  // +y
        {0, 2, 3, 1},  // -z
        {4, 5, 7, 6},  // +z
    };
    for (const auto& f : kFaces) {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
        indices.insert(indices.end(), {base + f[0], base + f[2], base + f[3]});
    }
}

void ShapeMath::AppendCapsule(const Pose& pose, int axis, float radius, float halfSegment, int segments, int rings,
                              std::vector<Vector3>& vertices, std::vector<int>& indices) {
    // Built along local +y, then turned onto the requested axis.
    Quaternion toAxis = Quaternion::identity();
    if (axis == 0) toAxis = Quaternion::AngleAxis(-90.0f, Vector3::forward());  // y -> x
    if (axis == 2) toAxis = Quaternion::AngleAxis(90.0f, Vector3::right());     // y -> z
    const Pose frame{pose.position, pose.rotation * toAxis};
    if (segments < 3) segments = 3;
    if (rings < 1) rings = 1;
    const int base = static_cast<int>(vertices.size());
    // Rows from the bottom pole to the top pole: `rings` rows per hemisphere (equator rows included).
    std::vector<std::pair<float, float>> rows;  // (y, ring radius)
    for (int r = 1; r <= rings; ++r) {
        const float phi = -Mathf::PI * 0.5f + Mathf::PI * 0.5f * static_cast<float>(r) / static_cast<float>(rings);
        rows.push_back({std::sin(phi) * radius - halfSegment, std::cos(phi) * radius});
    }
    for (int r = 0; r < rings; ++r) {
        const float phi = Mathf::PI * 0.5f * static_cast<float>(r) / static_cast<float>(rings);
        if (r == 0 && halfSegment <= 0.0f) continue;  // a sphere shares its equator row
        rows.push_back({std::sin(phi) * radius + halfSegment, std::cos(phi) * radius});
    }
    vertices.push_back(frame.TransformPoint({0, -radius - halfSegment, 0}));  // bottom pole
    for (const auto& [y, rr] : rows)
        for (int s = 0; s < segments; ++s) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            vertices.push_back(frame.TransformPoint({std::cos(a) * rr, y, std::sin(a) * rr}));
        }
    const int top = static_cast<int>(vertices.size());
    vertices.push_back(frame.TransformPoint({0, radius + halfSegment, 0}));
    const int rowCount = static_cast<int>(rows.size());
    auto at = [&](int row, int s) { return base + 1 + row * segments + (s % segments); };
    // Angle runs from +x towards +z; with y up, Cross(b - a, c - a) faces out for this order.
    for (int s = 0; s < segments; ++s) indices.insert(indices.end(), {base, at(0, s), at(0, s + 1)});
    for (int r = 0; r + 1 < rowCount; ++r)
        for (int s = 0; s < segments; ++s) {
            indices.insert(indices.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1)});
            indices.insert(indices.end(), {at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    for (int s = 0; s < segments; ++s)
        indices.insert(indices.end(), {top, at(rowCount - 1, s + 1), at(rowCount - 1, s)});
}

bool ShapeMath::SweepSphereBox(const Vector3& origin, const Vector3& dir, float r, const Vector3& h, float maxT,
                               float& t, Vector3& normal, Vector3& point) {
    // The rounded box lies inside the box grown by r: a path that misses the grown box misses it.
    float enter = 0.0f, leave = maxT;
    for (int i = 0; i < 3; ++i) {
        const float g = h[i] + r;
        if (std::fabs(dir[i]) < kParallelEpsilon) {
            if (origin[i] < -g || origin[i] > g) return false;
            continue;
        }
        const float inv = 1.0f / dir[i];
        float t1 = (-g - origin[i]) * inv, t2 = (g - origin[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    float best = maxT;
    bool found = false;
    // Faces: the planes pushed out by r, entered from outside, hit inside the face's rectangle.
    for (int i = 0; i < 3; ++i) {
        const float d = dir[i];
        if (std::fabs(d) < kParallelEpsilon) continue;
        const float s = d < 0.0f ? 1.0f : -1.0f;  // the face the sphere moves towards
        const float plane = s * (h[i] + r);
        if (s * origin[i] < h[i] + r) continue;  // not in front of that face
        const float hit = (plane - origin[i]) / d;
        if (hit < 0.0f || hit > best) continue;
        const Vector3 p = origin + dir * hit;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        if (std::fabs(p[j]) > h[j] || std::fabs(p[k]) > h[k]) continue;
        best = hit;
        found = true;
        normal = Vector3::zero();
        normal[i] = s;
        point = p - normal * r;
    }
    // A face is touched where the path enters the grown box, which no part of the rounded box
    // comes before.
    if (found) {
        t = best;
        return true;
    }
    // Edges (with the corners at their ends) as capsules of radius r. Where the path enters the
    // grown box outside the box along two axes, only that edge can be touched first (between it
    // and the faces beside it lies the edge's own capsule); outside along all three, only the
    // three edges of that corner.
    auto corner = [&](int bits) {
        return Vector3((bits & 1) ? h.x : -h.x, (bits & 2) ? h.y : -h.y, (bits & 4) ? h.z : -h.z);
    };
    auto edge = [&](int from, int axis) {
        const int to = from ^ (1 << axis);
        float hit = 0.0f;
        Vector3 n;
        if (!RayCapsuleFrom(origin, dir, corner(from), corner(to), r, best, hit, n, true) || hit > best) return;
        best = hit;
        found = true;
        normal = n;
        point = origin + dir * hit - n * r;
    };
    const Vector3 entry = origin + dir * enter;
    int outside = 0, high = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(entry[i]) > h[i]) outside |= 1 << i;
        if (entry[i] > 0.0f) high |= 1 << i;
    }
    if (outside == 7) {
        for (int axis = 0; axis < 3; ++axis) edge(high, axis);
        if (found) t = best;
        return found;
    }
    if (outside == 3 || outside == 5 || outside == 6) {
        edge(high, outside == 3 ? 2 : outside == 5 ? 1 : 0);
        if (found) t = best;
        return found;
    }
    for (int i = 0; i < 8; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            if (i & (1 << axis)) continue;
            const int j = i | (1 << axis);
            const Vector3 a((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
            const Vector3 b((j & 1) ? h.x : -h.x, (j & 2) ? h.y : -h.y, (j & 4) ? h.z : -h.z);
            float hit = 0.0f;
            Vector3 n;
            if (!RayCapsuleFrom(origin, dir, a, b, r, best, hit, n, true) || hit > best) continue;
            best = hit;
            found = true;
            normal = n;
            point = origin + dir * hit - n * r;
        }
    if (found) t = best;
    return found;
}

bool ShapeMath::SweepSphereTriangle(const Vector3& origin, const Vector3& dir, float r, const Vector3& a,
                                    const Vector3& b, const Vector3& c, float maxT, float& t, Vector3& normal,
                                    Vector3& point) {
    float best = maxT;
    bool found = false;
    const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    if (n == Vector3::zero()) return false;
    const float dist = Vector3::Dot(origin - a, n);
    const float side = dist >= 0.0f ? 1.0f : -1.0f;
    const float approach = Vector3::Dot(dir, n) * side;
    if (std::fabs(dist) > r) {
        // Clear of the triangle's plane: a path that does not reach the plane within maxT touches
        // neither the face nor its edges.
        if (!(approach < 0.0f)) return false;
        const float hit = (std::fabs(dist) - r) / -approach;
        if (hit > best) return false;
        const Vector3 p = origin + dir * hit - n * (side * r);
        // Inside the triangle: the face is touched first.
        const Vector3 q = ClosestPointOnTriangle(p, a, b, c);
        if (hit <= best && (q - p).sqrMagnitude() < 1e-10f) {
            t = hit;
            normal = n * side;
            point = p;
            return true;
        }
    }
    const Vector3 edges[3][2] = {{a, b}, {b, c}, {c, a}};
    for (const auto& e : edges) {
        float hit = 0.0f;
        Vector3 en;
        if (!RayCapsuleFrom(origin, dir, e[0], e[1], r, best, hit, en, true) || hit > best) continue;
        best = hit;
        found = true;
        normal = en;
        point = origin + dir * hit - en * r;
    }
    if (found) t = best;
    return found;
}
