// Vector3 operations in the left-handed world (x right, y up, z forward), against hand values.
#include <gtest/gtest.h>

#include "platform/math/Vector3.h"

namespace {

// Checks vector arithmetic with inputs chosen so that the answers can be worked out on paper,
// including zero, parallel and opposite vectors. The tests are independent, and vector results are
// compared component by component within an absolute tolerance. Where an answer is not unique,
// only its length and angle are checked. The smoothing test computes its expected values in double
// from the formula and narrows them at the end.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Vector3Test, CrossFollowsTheAxisLayout) {
    const struct {
        Vector3 a, b, expected;
    } cases[] = {
        {Vector3::right(), Vector3::forward(), Vector3::down()},
        {Vector3::forward(), Vector3::right(), Vector3::up()},
        {Vector3::right(), Vector3::up(), Vector3::forward()},
        {Vector3::up(), Vector3::forward(), Vector3::right()},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{2, 0, 0}, {4, 0, 0}, {0, 0, 0}},
    };
    // The component formula gives right x forward = (0, -1, 0), so swapping the operands flips the
    // sign. Parallel vectors give zero.
    for (const auto& c : cases) ExpectNear(Vector3::Cross(c.a, c.b), c.expected);
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
}

TEST(Vector3Test, AngleAndSignedAngle) {
    const struct {
        Vector3 from, to, axis;
        float angle, signedAngle;
    } cases[] = {
        {{1, 0, 0}, {0, 0, 1}, Vector3::up(), 90, -90},
        {{0, 0, 1}, {1, 0, 0}, Vector3::up(), 90, 90},
        {{1, 0, 0}, {1, 0, 1}, Vector3::up(), 45, -45},
        {{1, 0, 0}, {1, 0, 1}, Vector3::down(), 45, 45},
        {{1, 0, 0}, {-1, 0, 0}, Vector3::up(), 180, 180},
        {{0, 0, 1}, {0, 0, 5}, Vector3::up(), 0, 0},
        {{0, 0, 0}, {1, 0, 0}, Vector3::up(), 0, 0},
        {{0, 1, 0}, {0, 0, 1}, Vector3::right(), 90, 90},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f);
        // The sign follows the cross product of from and to against the axis: right to forward
        // crosses to down, so it is -90 about up and 90 about down. Opposite vectors have a zero
        // cross product and are expected as +180; a zero vector gives 0.
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f);
    }
}

TEST(Vector3Test, MoveTowardsStopsAtTheTarget) {
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    // The distance is 5, so a step of 2.5 goes halfway. Steps of 5 and 50 both end on the target.
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), {1.5f, 2, 0});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 5), {3, 4, 0});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 50), {3, 4, 0});
    // Start and target coincide, so the direction would be 0/0; the target must come back instead.
    ExpectNear(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 1), {1, 1, 1});
}

TEST(Vector3Test, LengthHelpers) {
    ExpectNear(Vector3(3, 4, 0).normalized(), {0.6f, 0.8f, 0});
    // Too short a vector yields zero instead of being scaled up to unit length.
    ExpectNear(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7.0f);
    ExpectNear(Vector3::ClampMagnitude({6, 8, 0}, 5), {3, 4, 0});
    ExpectNear(Vector3::ClampMagnitude({0.6f, 0.8f, 0}, 5), {0.6f, 0.8f, 0});
    ExpectNear(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0});
    // The vector projected onto need not be of unit length: 30 / 100 times (0, 10, 0) is (0, 3,
    // 0).
    ExpectNear(Vector3::Project({2, 3, 4}, {0, 10, 0}), {0, 3, 0});
    ExpectNear(Vector3::ProjectOnPlane({2, 3, 4}, Vector3::up()), {2, 0, 4});
    ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 1.5f), {10, 20, 30});
    ExpectNear(Vector3::Scale({1, 2, 3}, {2, 3, 4}), {2, 6, 12});
    // Equality allows a small tolerance: a difference of about 1e-6 is equal, 1e-3 is not.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
}

TEST(Vector3Test, SlerpAndRotateTowardsTurnOnTheArc) {
    ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 0, 1}, 0.5f), {0.70710678f, 0, 0.70710678f});
    // Direction and length are blended separately: the direction turns 45 degrees while the length
    // goes from 2 to 4 through 3.
    ExpectNear(Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f), Vector3(0.70710678f, 0, 0.70710678f) * 3.0f);
    ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 1, 0}, 2.0f), {0, 1, 0});
    // Opposite vectors define no single plane to turn in, so which perpendicular comes out is left
    // open.
    const Vector3 half = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(half.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(half, {1, 0, 0}), 90.0f, 1e-3f);

    // The turn limit is in radians, and the last argument limits the change of length separately:
    // 1 may grow by 0.5 towards 2, giving 1.5.
    const Vector3 turned = Vector3::RotateTowards({1, 0, 0}, {0, 0, 2}, 30 * Mathf::Deg2Rad, 0.5f);
    EXPECT_NEAR(Vector3::Angle(turned, {1, 0, 0}), 30.0f, 1e-3f);
    EXPECT_NEAR(turned.magnitude(), 1.5f, 1e-5f);
    ExpectNear(Vector3::RotateTowards({1, 0, 0}, {0, 0, 2}, 10.0f, 10.0f), {0, 0, 2});
}

// A rational approximation of exp(-x): E(0.2) is about 0.81895 against 0.81873. The expected
// values need this form, as the true exponential would miss them by more than the tolerance.
double E(double x) { return 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x); }

TEST(Vector3Test, SmoothDampFirstStepMatchesTheFormula) {
    const double e = E(0.2);  // smoothTime 1 (omega 2), dt 0.1
    const struct {
        const char* what;
        Vector3 current, target, velocity;
        float maxSpeed;
        Vector3 out, outVelocity;
    } cases[] = {
        // change (-10,0,0), temp (-2,0,0), velocity (4e,0,0), out 10 - 12e.
        {"along x", {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, Mathf::Infinity,
         {static_cast<float>(10 - 12 * e), 0, 0}, {static_cast<float>(4 * e), 0, 0}},
        // change (-3,-4,0) clamped to length 2.5: (-1.5,-2,0); target' (1.5,2,0); temp (-0.3,-0.4,0);
        // velocity (0.6,0.8,0)e; out (1.5,2,0) + (-1.8,-2.4,0)e.
        {"speed limited", {0, 0, 0}, {3, 4, 0}, {0, 0, 0}, 2.5f,
         {static_cast<float>(1.5 - 1.8 * e), static_cast<float>(2 - 2.4 * e), 0},
         {static_cast<float>(0.6 * e), static_cast<float>(0.8 * e), 0}},
        // The step would pass the target: it lands on it and stops.
        {"overshoot", {0, 0, 9.99f}, {0, 0, 10}, {0, 0, 100}, Mathf::Infinity, {0, 0, 10}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SmoothDamp updates the velocity it is passed, so each row works on a copy and the result
        // is checked afterwards. In the overshoot row the unclamped step would reach about 18.2,
        // past 10, so the position becomes the target and the velocity zero.
        Vector3 v = c.velocity;
        const Vector3 out = Vector3::SmoothDamp(c.current, c.target, v, 1.0f, c.maxSpeed, 0.1f);
        ExpectNear(out, c.out);
        ExpectNear(v, c.outVelocity);
    }
}

}  // namespace
