/*
 * Finds where a ray enters a box by narrowing one distance interval axis by axis.
 */
#include "platform/math/Geometry.h"

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    float tmin = 0.0f, tmax = Mathf::Infinity;
    Vector3 mn = min(), mx = max();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // A ray parallel to this pair of faces would divide by almost zero, so it just has to
        // start between them.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = Mathf::Max(tmin, t1);
        tmax = Mathf::Min(tmax, t2);
        if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
}
