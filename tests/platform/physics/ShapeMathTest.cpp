// The exact ray and sphere-sweep tests of the primitive shapes against a plain numeric search for
// the first touch, over seeded tables of paths (many aimed at the shape, many grazing it).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "platform/physics/ShapeMath.h"

namespace {

// Distance from a point to the shape.
using Distance = std::function<float(const Vector3&)>;

struct Touch {
    bool hit = false;
    float t = 0.0f;
    float closest = 0.0f;  // the least distance along the path, less the radius
};

// The first t in [0, maxT] where the point o + d t comes within r of the shape. The distance to a
// convex shape along a line is convex: its least value is found by ternary search, and the first
// touch before it by bisection.
Touch FirstTouch(const Distance& distance, const Vector3& o, const Vector3& d, float r, float maxT) {
    auto at = [&](double t) { return static_cast<double>(distance(o + d * static_cast<float>(t))) - r; };
    double lo = 0.0, hi = maxT;
    for (int i = 0; i < 200; ++i) {
        const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
        if (at(a) <= at(b)) {
            hi = b;
        } else {
            lo = a;
        }
    }
    const double least = 0.5 * (lo + hi);
    Touch touch;
    touch.closest = static_cast<float>(at(least));
    if (at(least) > 0.0) return touch;
    double a = 0.0, b = least;
    for (int i = 0; i < 100; ++i) {
        const double m = 0.5 * (a + b);
        (at(m) > 0.0 ? a : b) = m;
    }
    touch.hit = true;
    touch.t = static_cast<float>(b);
    return touch;
}

class ShapePaths : public ::testing::Test {
protected:
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    Vector3 InBox(float h) { return {uniform(-h, h), uniform(-h, h), uniform(-h, h)}; }

    /// Runs `count` seeded paths from outside the shape (grown by the radius) towards `aim` points
    /// and checks `cast` against the numeric first touch.
    void Check(const char* shape, const Distance& distance, const std::function<Vector3()>& aim,
               const std::function<float()>& radius,
               const std::function<bool(const Vector3&, const Vector3&, float, float, float&, Vector3&)>& cast) {
        int hits = 0, misses = 0;
        for (int i = 0; i < 3000; ++i) {
            const Vector3 o = InBox(6.0f);
            const float r = radius();
            if (distance(o) <= r + 1e-3f) continue;  // the casts take paths that start clear
            Vector3 d = i % 2 == 0 ? aim() - o : Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
            if (i % 7 == 0) d = Vector3(0, d.y < 0 ? -1.0f : 1.0f, 0);  // along an axis
            if (d.magnitude() < 1e-3f) continue;
            d = d.normalized();
            const float maxT = i % 3 == 0 ? uniform(0.1f, 2.0f) : uniform(2.0f, 20.0f);
            const Touch ref = FirstTouch(distance, o, d, r, maxT);
            // Paths that only graze the shape, or touch it right at maxT, could go either way.
            if (std::fabs(ref.closest) < 1e-3f || (ref.hit && ref.t > maxT - 1e-3f)) continue;
            float t = -1.0f;
            Vector3 n;
            const bool hit = cast(o, d, r, maxT, t, n);
            const std::string what = std::string(shape) + " path " + std::to_string(i);
            ASSERT_EQ(hit, ref.hit) << what << " (least distance " << ref.closest << ")";
            if (!hit) {
                ++misses;
                continue;
            }
            ++hits;
            EXPECT_NEAR(t, ref.t, 2e-3f) << what;
            EXPECT_NEAR(n.magnitude(), 1.0f, 1e-3f) << what;
            // The normal points from the touched surface to the sphere's centre.
            const Vector3 centre = o + d * t;
            EXPECT_NEAR(distance(centre - n * r), 0.0f, 2e-3f) << what;
            EXPECT_LE(Vector3::Dot(n, d), 1e-3f) << what << ": the normal faces the path";
        }
        // Both outcomes are well represented in the table.
        EXPECT_GT(hits, 200) << shape;
        EXPECT_GT(misses, 200) << shape;
    }

    std::mt19937 rng{4242};
};

TEST_F(ShapePaths, SphereSweptAtABoxTouchesWhereItFirstComesWithinItsRadius) {
    const Vector3 h(0.4f, 1.5f, 0.9f);
    Check(
        "box", [&](const Vector3& p) { return (ShapeMath::ClosestPointOnBox(p, h) - p).magnitude(); },
        [&] { return Vector3(uniform(-1, 1) * h.x, uniform(-1, 1) * h.y, uniform(-1, 1) * h.z) * 1.3f; },
        [&] { return uniform(0.05f, 1.2f); },
        [&](const Vector3& o, const Vector3& d, float r, float maxT, float& t, Vector3& n) {
            Vector3 p;
            return ShapeMath::SweepSphereBox(o, d, r, h, maxT, t, n, p);
        });
}

TEST_F(ShapePaths, RaysAndSweptSpheresMeetACapsuleWhereTheyFirstComeWithinItsRadius) {
    const Vector3 a(-0.5f, -1.0f, 0.3f), b(0.7f, 1.2f, -0.2f);
    const float radius = 0.6f;
    // A ray is a sphere of radius 0: the capsule is the segment grown by its radius.
    for (bool ray : {true, false}) {
        Check(
            ray ? "capsule (ray)" : "capsule (sphere)",
            [&](const Vector3& p) { return (ShapeMath::ClosestPointOnSegment(p, a, b) - p).magnitude() - radius; },
            [&] { return Vector3::LerpUnclamped(a, b, uniform(-0.3f, 1.3f)) + InBox(0.8f); },
            [&] { return ray ? 0.0f : uniform(0.05f, 1.0f); },
            [&](const Vector3& o, const Vector3& d, float r, float maxT, float& t, Vector3& n) {
                return ShapeMath::RayCapsule(o, d, a, b, radius + r, maxT, t, n);
            });
    }
    // A ray that starts inside the capsule does not hit it, whichever way it leaves.
    for (int i = 0; i < 500; ++i) {
        const Vector3 o = Vector3::LerpUnclamped(a, b, uniform(-0.2f, 1.2f)) + InBox(0.5f);
        if ((ShapeMath::ClosestPointOnSegment(o, a, b) - o).magnitude() > radius - 1e-3f) continue;
        const Vector3 d = i % 5 == 0 ? (b - a).normalized() : Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        if (d.magnitude() < 1e-3f) continue;
        float t = 0.0f;
        Vector3 n;
        EXPECT_FALSE(ShapeMath::RayCapsule(o, d.normalized(), a, b, radius, 20.0f, t, n)) << "inside ray " << i;
    }
}

TEST_F(ShapePaths, SphereSweptAtATriangleTouchesWhereItFirstComesWithinItsRadius) {
    const Vector3 a(-1.0f, 0.2f, -0.8f), b(1.5f, -0.3f, 0.1f), c(-0.2f, 0.4f, 1.4f);
    Check(
        "triangle", [&](const Vector3& p) { return (ShapeMath::ClosestPointOnTriangle(p, a, b, c) - p).magnitude(); },
        [&] {
            const float u = uniform(-0.2f, 1.0f), v = uniform(-0.2f, 1.0f - u);
            return a + (b - a) * u + (c - a) * v;
        },
        [&] { return uniform(0.05f, 1.0f); },
        [&](const Vector3& o, const Vector3& d, float r, float maxT, float& t, Vector3& n) {
            Vector3 p;
            return ShapeMath::SweepSphereTriangle(o, d, r, a, b, c, maxT, t, n, p);
        });
}

}  // namespace
