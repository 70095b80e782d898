// Quaternion rotations: Euler order, Euler extraction, look rotations and interpolation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/math/Quaternion.h"

namespace {

// Checks rotations against hand-worked vectors and against the same rotation built by another
// route. The tests share no state and run in any order; vector results go through ExpectNear,
// which compares component by component, and quaternion results mostly through ExpectSameRotation,
// which ignores the overall sign. Angles passed in and read back are degrees, and extracted angles
// lie in [0, 360), so they are compared round the circle instead of by plain subtraction. Several
// tests loop over a local table, with a trace message that names the failing row.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation: equal components up to the overall sign (q and -q turn alike).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
    // The sign of the dot product says whether the two lie in the same half of quaternion space.
    // For (0,0,0,1) and (0,0,0,-1) the dot is -1, so b is negated and the worst difference is 0.
    const float s = Quaternion::Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float worst = std::max({std::fabs(a.x - s * b.x), std::fabs(a.y - s * b.y), std::fabs(a.z - s * b.z),
                                  std::fabs(a.w - s * b.w)});
    // For unit quaternions the default tolerance is a turn of roughly a hundredth of a degree.
    EXPECT_LT(worst, tol) << "(" << a.x << "," << a.y << "," << a.z << "," << a.w << ") vs (" << b.x << "," << b.y
                          << "," << b.z << "," << b.w << ")";
}

// Euler angles apply z first, then x, then y, all about the world axes.
TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // Sine and cosine of 30 degrees. A positive pitch tips forward downwards, so Euler(30, 0, 0)
    // takes (0, 0, 1) to (0, -0.5, 0.866).
    const float s30 = 0.5f, c30 = 0.8660254f;
    const struct {
        Vector3 euler, v, expected;
    } cases[] = {
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{30, 0, 0}, Vector3::forward(), {0, -s30, c30}},
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{90, 90, 0}, Vector3::up(), Vector3::right()},      // x then y (y first would give forward)
        {{90, 90, 0}, Vector3::right(), Vector3::back()},    // (y first would give up)
        {{90, 0, 90}, Vector3::right(), Vector3::forward()}, // z then x (x first would give up)
        {{0, 90, 90}, Vector3::right(), Vector3::up()},      // z then y (y first would give back)
        {{0, 90, 90}, Vector3::up(), Vector3::forward()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.euler.x << "," << c.euler.y << "," << c.euler.z << ")");
        ExpectNear(Quaternion::Euler(c.euler) * c.v, c.expected);
        // In a product the right-hand factor acts first, so z stands last and y first. Rows with a
        // single angle would pass in any order; the rows with two angles are what pin the order
        // down.
        const Quaternion composed = Quaternion::AngleAxis(c.euler.y, Vector3::up()) *
                                    Quaternion::AngleAxis(c.euler.x, Vector3::right()) *
                                    Quaternion::AngleAxis(c.euler.z, Vector3::forward());
        ExpectSameRotation(Quaternion::Euler(c.euler), composed);
    }
}

TEST(QuaternionTest, EulerAnglesAreWrappedInto0To360) {
    const struct {
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{-30, 0, 0}, {330, 0, 0}},    {{10, -20, 370}, {10, 340, 10}},
        {{45, 90, 180}, {45, 90, 180}}, {{0, 360, 0}, {0, 0, 0}},    {{-89, -1, -179}, {271, 359, 181}},
        {{0, 720.5f, 0}, {0, 0.5f, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        SCOPED_TRACE(testing::Message() << "in (" << c.in.x << "," << c.in.y << "," << c.in.z << ") out (" << e.x
                                        << "," << e.y << "," << e.z << ")");
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // An angle near 0 may come back as 359.999. DeltaAngle measures the short way round,
            // so that differs from 0 by 0.001 and passes, where a plain difference would be almost
            // 360.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.out[i]), 0.0f, 2e-3f);
        }
    }
}

TEST(QuaternionTest, EulerAnglesRoundTripOverAGrid) {
    // Pitch stops at 85 either side because at 90 yaw and roll turn about the same line, and only
    // their combination can be recovered. Within that range the three angles are unique, so each
    // can be compared with its input.
    for (float x = -85; x <= 85; x += 17)
        for (float y = 0; y < 360; y += 25)
            for (float z = 0; z < 360; z += 35) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 e = q.eulerAngles();
                // A negative pitch is read back wrapped, -85 as 275, and DeltaAngle treats the two
                // as equal.
                ASSERT_NEAR(Mathf::DeltaAngle(e.x, x), 0.0f, 1e-2f) << x << " " << y << " " << z;
                ASSERT_NEAR(Mathf::DeltaAngle(e.y, y), 0.0f, 1e-2f) << x << " " << y << " " << z;
                ASSERT_NEAR(Mathf::DeltaAngle(e.z, z), 0.0f, 1e-2f) << x << " " << y << " " << z;
                for (int i = 0; i < 3; ++i) ASSERT_TRUE(e[i] >= 0.0f && e[i] < 360.0f);
            }
}

TEST(QuaternionTest, EulerAnglesOfAnyRotationRebuildTheSameRotation) {
    // These inputs have a pitch of exactly 90 either way or beyond it, so the angles read back may
    // differ from those given. Euler(200, 0, 0), for example, is the same rotation as Euler(340,
    // 180, 180), since (x, y, z) and (180 - x, y + 180, z + 180) turn alike.
    const Vector3 inputs[] = {{90, 30, 0}, {-90, 45, 20}, {200, 0, 0}, {135, 270, 45}, {180, 180, 180}, {90, 0, 90}};
    for (const Vector3& in : inputs) {
        const Quaternion q = Quaternion::Euler(in);
        const Vector3 e = q.eulerAngles();
        SCOPED_TRACE(testing::Message() << in.x << "," << in.y << "," << in.z);
        ExpectSameRotation(Quaternion::Euler(e), q, 1e-3f);
        // Wrapped into [0, 360), a pitch from -90 to 90 shows up as either 0 to 90 or 270 to 360,
        // hence the two ranges.
        EXPECT_TRUE(e.x <= 90.0f + 1e-3f || e.x >= 270.0f - 1e-3f) << "pitch stays within [-90, 90]";
    }
}

TEST(QuaternionTest, EulerYawIsTheYawOfEulerAnglesBitForBit) {
    // Random rotations (some not of unit length), and ones looking straight up or down.
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> u(-1.5f, 1.5f);
    std::vector<Quaternion> qs;
    // The four components are drawn independently, so lengths vary. Both functions must treat such
    // input identically, not merely agree on unit quaternions.
    for (int i = 0; i < 2000; ++i) qs.push_back({u(rng), u(rng), u(rng), u(rng)});
    for (float y : {0.0f, 33.0f, 181.0f, -90.0f}) {
        // At a pitch of 90 the usual yaw formula degenerates, so a special case in one function
        // must be matched in the other.
        qs.push_back(Quaternion::Euler(90.0f, y, 17.0f));
        qs.push_back(Quaternion::Euler(-90.0f, y, -40.0f));
    }
    qs.push_back(Quaternion::identity());
    for (const Quaternion& q : qs) {
        const float a = q.eulerAngles().y, b = q.eulerYaw();
        // Comparing bytes is stricter than ==, which would let 0 and -0 pass as equal. A change to
        // the arithmetic in just one of the two functions can fail here through rounding alone.
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

TEST(QuaternionTest, LookRotationPointsForwardWithUpKeptUp) {
    const struct {
        Vector3 forward, up, euler;
    } cases[] = {
        {{1, 0, 0}, Vector3::up(), {0, 90, 0}},
        {{0, 0, 1}, Vector3::up(), {0, 0, 0}},
        {{0, 0, -1}, Vector3::up(), {0, 180, 0}},
        {{-3, 0, 0}, Vector3::up(), {0, 270, 0}},
        {{0, -1, 1}, Vector3::up(), {45, 0, 0}},
        {{1, 1, 0}, Vector3::up(), {315, 90, 0}},
        {{0, 0, 1}, Vector3::right(), {0, 0, 270}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "forward " << c.forward.x << "," << c.forward.y << "," << c.forward.z);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectNear(q * Vector3::forward(), c.forward.normalized());
        // The forward check leaves the roll about that direction open; comparing the whole
        // rotation fixes it. With forward (0,0,1) and up to the right, up has to turn clockwise by
        // 90, which reads as a roll of 270.
        ExpectSameRotation(q, Quaternion::Euler(c.euler));
    }
    // A zero vector has no direction to look in, and the result is the identity.
    ExpectSameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Looking straight up or down leaves the roll undetermined by world up, so only the forward
    // direction is checked.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
    ExpectNear(Quaternion::LookRotation(Vector3::down()) * Vector3::forward(), Vector3::down());
}

TEST(QuaternionTest, AngleAxisFromToAndInverse) {
    ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
    // The axis need not be of unit length: (0, 5, 0) turns exactly as up does. A zero axis, below,
    // gives no turn.
    ExpectNear(Quaternion::AngleAxis(90, {0, 5, 0}) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::AngleAxis(90, Vector3::right()) * Vector3::up(), Vector3::forward());
    ExpectNear(Quaternion::AngleAxis(-90, Vector3::forward()) * Vector3::up(), Vector3::right());
    ExpectSameRotation(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());

    // The last two pairs are opposite, where the cross product is zero and many half-turn axes
    // would do. The check therefore looks at where the vector lands, not at which axis was chosen.
    const Vector3 pairs[][2] = {{Vector3::right(), Vector3::forward()},
                                {{1, 2, 3}, {-2, 0.5f, 1}},
                                {Vector3::up(), Vector3::down()},
                                {Vector3::right(), Vector3::left()}};
    for (const auto& p : pairs) ExpectNear(Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized());

    const Quaternion q = Quaternion::Euler(20, 130, -40);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::identity());
    const Vector3 v(1, -2, 0.5f);
    ExpectNear(Quaternion::Inverse(q) * (q * v), v);
    const Quaternion r = Quaternion::Euler(-60, 10, 5);
    // Composition must agree with applying r first and q second; swapping the factors would break
    // this.
    ExpectNear((q * r) * v, q * (r * v));

    float angle;
    Vector3 axis;
    Quaternion::AngleAxis(70, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    ExpectNear(axis, Vector3(1, 1, 0).normalized());
}

TEST(QuaternionTest, SlerpLerpAndRotateTowards) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up()));
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(22.5f, Vector3::up()));
    // Slerp holds t to at most 1, so 3 gives b, while SlerpUnclamped carries on past it: t = 2
    // doubles the 90 degrees to 180.
    ExpectSameRotation(Quaternion::Slerp(a, b, 3.0f), b);
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::up()));
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);  // the same rotation written the other way
    // The dot of a and negB is negative, so the blend must flip one of them to take the short arc.
    // Without that, halfway would be -135 degrees about up instead of 45.
    ExpectSameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::up()));

    const Quaternion l = Quaternion::Lerp(a, b, 0.5f);
    // The plain average of a and b is about (0, 0.354, 0, 0.854), whose squared length is only
    // 0.854, so it must be rescaled.
    EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-6f) << "Lerp normalises";
    // Lerp matches Slerp at the midpoint by symmetry; at t = 0.25 it would give about 21.6
    // degrees, not 22.5.
    ExpectSameRotation(l, Quaternion::AngleAxis(45, Vector3::up()));
    const Quaternion ln = Quaternion::Lerp(a, negB, 0.5f);
    EXPECT_NEAR(Quaternion::Dot(ln, ln), 1.0f, 1e-6f);
    ExpectSameRotation(ln, Quaternion::AngleAxis(45, Vector3::up()));

    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::AngleAxis(60, Vector3::right())), 60.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(b, negB), 0.0f, 1e-3f);
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::AngleAxis(30, Vector3::up()));
    // The limit of 300 exceeds the 90 degrees between them, so the turn ends at b without passing
    // it.
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 300), b);
    // A zero quaternion cannot be scaled to unit length, so the identity stands in for it.
    EXPECT_TRUE(Quaternion::Normalize({0, 0, 0, 0}) == Quaternion::identity());
}

}  // namespace
