// Scalar helpers checked against hand-computed values.
#include <gtest/gtest.h>

#include "platform/math/Mathf.h"

namespace {

struct AngleCase {
    float a, b, t, expected;
};

// The start is moved by t times the signed short difference, with t limited to 0..1. The result is
// not wrapped: 350 to 10 differs by 20, so half way is 360, and -90 to 180 differs by -90, so a
// quarter gives -112.5.
TEST(MathfTest, LerpAngleTakesTheShortWay) {
    const AngleCase cases[] = {
        {350, 10, 0.5f, 360},  {10, 350, 0.5f, 0},    {0, 90, 0.5f, 45},  {0, 270, 0.5f, -45},
        {170, -170, 0.5f, 180}, {0, 720, 0.5f, 0},    {0, 90, 2.0f, 90},  {0, 90, -1.0f, 0},
        {-90, 180, 0.25f, -112.5f},
    };
    for (const AngleCase& c : cases)
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f) << c.a << " -> " << c.b << " @ " << c.t;
}

// Opposite angles have two equally short ways, and the result is then +180 whichever way round
// they are given: 0 to -180 reads 180, while 0 to 181 reads -179.
TEST(MathfTest, DeltaAngleIsWithinMinus180Exclusive180Inclusive) {
    const struct {
        float current, target, expected;
    } cases[] = {
        {0, 90, 90},     {90, 0, -90},     {0, 180, 180},  {180, 0, 180},  {0, -180, 180}, {10, 350, -20},
        {350, 10, 20},   {0, 540, 180},    {0, 181, -179}, {0, -181, 179}, {720, 0, 0},    {-1080, 45, 45},
        {0, 179.5f, 179.5f},
    };
    for (const auto& c : cases) {
        const float d = Mathf::DeltaAngle(c.current, c.target);
        EXPECT_NEAR(d, c.expected, 1e-4f) << c.current << " -> " << c.target;
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
    // Sweeps several turns both ways to check the range alone. Both steps are exact in a float, so
    // the angles do not drift, and ASSERT stops at the first bad pair instead of reporting
    // thousands.
    for (float a = -720; a <= 720; a += 7.25f)
        for (float b = -720; b <= 720; b += 11.5f) {
            const float d = Mathf::DeltaAngle(a, b);
            ASSERT_GT(d, -180.0f) << a << " " << b;
            ASSERT_LE(d, 180.0f) << a << " " << b;
        }
}

// Repeat stays in 0 up to but not including length, also for negative input: -10 over 360 gives
// 350. PingPong runs up and back down, so 370 over 360 has turned round and gives 350.
TEST(MathfTest, RepeatAndPingPong) {
    const struct {
        float t, length, repeat, pingPong;
    } cases[] = {
        {370, 360, 10, 350}, {-10, 360, 350, 10}, {720, 360, 0, 0}, {0.5f, 1, 0.5f, 0.5f},
        {1.5f, 1, 0.5f, 0.5f}, {-0.25f, 1, 0.75f, 0.25f}, {3, 2, 1, 1}, {2.5f, 2, 0.5f, 1.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-4f) << c.t << " % " << c.length;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-4f) << c.t << " pingpong " << c.length;
    }
}

// A step larger than the distance lands on the target, so 0 to 10 by 20 gives 10. A negative step
// moves away from it: by -2 gives -2.
TEST(MathfTest, MoveTowardsNeverOvershoots) {
    const struct {
        float current, target, maxDelta, expected;
    } cases[] = {
        {0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 4, 6}, {5, 5, 1, 5}, {0, -1, 0.25f, -0.25f}, {0, 10, -2, -2},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " -> " << c.target << " by " << c.maxDelta;
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // The short way is 20 degrees, less than the step of 30, so the target comes back as it was
    // given: 10, not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
}

// One step of the critically damped spring, worked out by hand from
// omega = 2/smoothTime, x = omega*dt, e = 1/(1 + x + 0.48x^2 + 0.235x^3).
struct SmoothCase {
    // Inputs are floats, like the function's own, while the expected values are doubles so that
    // their rounding adds next to nothing to the error.
    const char* what;
    float current, target, velocity, smoothTime, maxSpeed, dt;
    double expectedOut, expectedVelocity;
};

// The damping factor e from the formula above, with x = omega * dt. E(0.2) is about 0.819, so the
// "from rest" case gives 10 - 12 * 0.819, or about 0.17.
double E(double x) { return 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x); }

TEST(MathfTest, SmoothDampFirstStepMatchesTheFormula) {
    const double e02 = E(0.2);  // omega 2, dt 0.1
    const double e05 = E(0.5);  // omega 4, dt 0.125
    const SmoothCase cases[] = {
        // change -10, temp (0 + 2*-10)*0.1 = -2, velocity (0 - 2*-2)e = 4e, out 10 + (-12)e.
        {"from rest", 0, 10, 0, 1, Mathf::Infinity, 0.1f, 10 - 12 * e02, 4 * e02},
        // change clamped to -5 (maxSpeed 5 * smoothTime 1): target' 5, temp -1, velocity 2e, out 5 - 6e.
        {"speed limited", 0, 10, 0, 1, 5, 0.1f, 5 - 6 * e02, 2 * e02},
        // moving already: change -10, temp (3 + 2*-10)*0.1 = -1.7, velocity (3 + 3.4)e, out 10 - 11.7e.
        {"moving", 0, 10, 3, 1, Mathf::Infinity, 0.1f, 10 - 11.7 * e02, 6.4 * e02},
        // smoothTime 0.5: omega 4, dt 0.125, change 8, temp (0 + 32)*0.125 = 4, velocity (0 - 16)e,
        // out -8 + 12e.
        {"downwards", 0, -8, 0, 0.5f, Mathf::Infinity, 0.125f, -8 + 12 * e05, -16 * e05},
        // Far too fast: the step would pass the target, so it stops there.
        {"overshoot", 9.99f, 10, 100, 1, Mathf::Infinity, 0.1f, 10, 0},
    };
    for (const SmoothCase& c : cases) {
        // SmoothDamp reads the velocity and writes the new one back through this variable, so each
        // case needs its own copy.
        float v = c.velocity;
        const float out = Mathf::SmoothDamp(c.current, c.target, v, c.smoothTime, c.maxSpeed, c.dt);
        EXPECT_NEAR(out, c.expectedOut, 1e-5) << c.what;
        EXPECT_NEAR(v, c.expectedVelocity, 1e-5) << c.what;
    }
}

TEST(MathfTest, SmoothDampSettlesOnTheTargetWithoutPassingIt) {
    float x = 0, v = 0;
    float highest = 0;
    // 600 steps of 1/60 s are 10 seconds, over 30 times the smoothing time, so the value must have
    // settled. The same v is passed on from step to step, since the spring needs its last
    // velocity.
    for (int i = 0; i < 600; ++i) {
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60.0f);
        // Keeps the peak of the whole run, because a short overshoot would be gone again by the
        // last step.
        highest = std::max(highest, x);
    }
    EXPECT_LE(highest, 10.0f);
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_NEAR(v, 0.0f, 1e-2f);
}

TEST(MathfTest, SmoothDampAngleGoesTheShortWay) {
    float v = 0;
    const float out = Mathf::SmoothDampAngle(350, 10, v, 1, Mathf::Infinity, 0.1f);
    // Same as damping 350 towards 370: 370 - 24e.
    EXPECT_NEAR(out, 370 - 24 * E(0.2), 1e-3);
    // A positive velocity shows that the turn goes up through 360, not back down from 350 to 10.
    EXPECT_GT(v, 0.0f);
}

TEST(MathfTest, ClampsLerpsAndRounding) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // Equal ends have no width to divide by, so the result is 0.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f) << "halves round to even";
    EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
    // Halves go to the even neighbour for negative numbers too: -2.5 gives -2, not -3.
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    // Floor goes towards minus infinity, whereas a plain cast to int would give 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
    // Zero counts as positive, so Sign gives 1 and not 0 here.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // With 3t^2 - 2t^3 at t = 0.25: 0.1875 - 0.03125 = 0.15625, times 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    // Near 1, neighbouring floats lie about 1.2e-7 apart, so this sum is the very next float and
    // has to count as equal.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

}  // namespace
