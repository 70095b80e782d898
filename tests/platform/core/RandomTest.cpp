// The seeded generator: ranges, repeatability and the spread of the geometric draws.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"

namespace {

TEST(RandomTest, IntRangeExcludesMaxAndCoversEveryValue) {
    Random::InitState(1);
    struct Case {
        int min, max;
    };
    // The last range has a width that does not fit in an int, and {10, 11} has a single possible
    // result because max is excluded.
    const Case cases[] = {{0, 2}, {-3, 4}, {10, 11}, {-1000000, 1000000}, {INT32_MIN, INT32_MAX}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Widened before subtracting: INT32_MAX - INT32_MIN is 4294967295, which would overflow an
        // int.
        const long long span = static_cast<long long>(c.max) - c.min;
        // Full coverage is only asked of the small ranges, here with 2, 7 and 1 values. With 4000
        // draws a missing value is practically ruled out, while the wide ranges have far more
        // values than draws.
        if (span <= 16) {
            EXPECT_EQ(static_cast<long long>(seen.size()), span) << c.min << ".." << c.max;
        }
    }
}

TEST(RandomTest, IntRangeGivesMinWhenTheRangeIsEmpty) {
    Random::InitState(2);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Reversed ends count as an empty range and give min. They are not swapped, unlike in the
    // float version below.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(-1, -9), -1);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    Random::InitState(3);
    struct Case {
        float min, max;
    };
    const Case cases[] = {{0, 1}, {-1, 1}, {0.1f, 0.3f}, {5, 5}, {2, -2}, {-1e6f, 1e6f}};
    for (const Case& c : cases) {
        // The table holds a reversed pair, {2, -2}, which must still give values between the two,
        // so the bounds are sorted first.
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
}

TEST(RandomTest, FloatRangeHoldsItsEndsEvenWhenTheDrawIsExactlyOne) {
    // Find a pair whose naive min + (max - min) * 1 rounds past max, then replay the generator up to
    // a draw where value() is exactly 1.
    float lo = 0, hi = 0;
    for (int a = 1; a < 100 && hi == 0; ++a)
        for (int b = a + 1; b < 100; ++b) {
            const float x = a * 0.01f, y = b * 0.01f;
            // The exact result would be y, but both the subtraction and the addition round, and
            // for some pairs the sum lands just above y.
            if (x + (y - x) * 1.0f > y) {
                lo = x;
                hi = y;
                break;
            }
        }
    ASSERT_NE(hi, 0.0f);
    Random::InitState(4);
    long long index = -1;
    // The draw looked for has its 24 bits after the shift all set, about one chance in 2^24. The
    // limit of 2^28 draws leaves room for about 16 hits, so the search ends well before it in
    // practice.
    for (long long i = 0; i < (1ll << 28); ++i)
        if ((Random::NextUInt() >> 8) == 0xFFFFFFu) {
            index = i;
            break;
        }
    ASSERT_GE(index, 0);
    Random::InitState(4);
    // Reseeding and skipping exactly index draws makes the next draw the one that was found. One
    // skip more or less and Range would get an ordinary value that proves nothing.
    for (long long i = 0; i < index; ++i) Random::NextUInt();
    const float v = Random::Range(lo, hi);
    EXPECT_LE(v, hi);
    EXPECT_GE(v, lo);
    Random::InitState(4);
    for (long long i = 0; i < index; ++i) Random::NextUInt();
    // Confirms the premise of the test: the replayed draw really is the one that value() maps to
    // 1.
    EXPECT_EQ(Random::value(), 1.0f);
}

TEST(RandomTest, SameSeedSameSequenceAndDifferentSeedsDiffer) {
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> out;
        // Even steps draw from -5 to 5 and odd ones from 0 to 5, each with an int draw added, so
        // both overloads take part in the comparison.
        for (int i = 0; i < 32; ++i) out.push_back(Random::Range(i % 2 ? 0.0f : -5.0f, 5.0f) + Random::Range(0, 100));
        out.push_back(Random::insideUnitSphere().x);
        out.push_back(Random::rotation().w);
        return out;
    };
    EXPECT_EQ(draw(99), draw(99));
    EXPECT_NE(draw(99), draw(100));
    // Seed 0 must give a sequence of its own and not fall together with seed 1.
    EXPECT_NE(draw(0), draw(1));
}

TEST(RandomTest, ValueCoversTheUnitInterval) {
    Random::InitState(5);
    double sum = 0;
    // Each starts at the opposite end, so the first draw replaces both.
    float lowest = 1, highest = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
    }
    // The standard error of the mean is about 0.289 / sqrt(100000), or 0.0009, so the bound is
    // roughly ten times that.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

// Seeded, so the statistics below are fixed numbers; the bounds are still loose enough that any
// correct uniform sampler passes them with a different seed.
TEST(RandomTest, InsideUnitCircleIsInsideAndEvenlySpread) {
    Random::InitState(6);
    const int n = 50000;
    double sx = 0, sy = 0, sr2 = 0;
    int inner = 0;
    for (int i = 0; i < n; ++i) {
        const Vector2 p = Random::insideUnitCircle();
        // The small margin allows for rounding in points that lie on the rim.
        ASSERT_LE(p.sqrMagnitude(), 1.0f + 1e-5f);
        sx += p.x;
        sy += p.y;
        sr2 += p.sqrMagnitude();
        // Comparing r^2 with 0.25 is the same as comparing r with 0.5, without a square root.
        if (p.sqrMagnitude() < 0.25f) ++inner;
    }
    EXPECT_NEAR(sx / n, 0.0, 0.02);
    EXPECT_NEAR(sy / n, 0.0, 0.02);
    // Drawing the radius itself uniformly would crowd the centre: mean r^2 would be 1/3 and half
    // the points would lie in the inner disc, so both checks would fail.
    EXPECT_NEAR(sr2 / n, 0.5, 0.02) << "uniform over the disc: mean r^2 is 1/2";
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.25, 0.02) << "a quarter of the area lies within r < 1/2";
}

TEST(RandomTest, InsideUnitSphereIsInsideAndEvenlySpread) {
    Random::InitState(7);
    const int n = 50000;
    double sx = 0, sy = 0, sz = 0, sr2 = 0;
    int inner = 0;
    for (int i = 0; i < n; ++i) {
        const Vector3 p = Random::insideUnitSphere();
        ASSERT_LE(p.sqrMagnitude(), 1.0f + 1e-5f);
        sx += p.x;
        sy += p.y;
        sz += p.z;
        sr2 += p.sqrMagnitude();
        // The inner ball has half the radius and so (1/2)^3 = 1/8 of the volume, against 1/4 for
        // the disc.
        if (p.sqrMagnitude() < 0.25f) ++inner;
    }
    EXPECT_NEAR(sx / n, 0.0, 0.02);
    EXPECT_NEAR(sy / n, 0.0, 0.02);
    EXPECT_NEAR(sz / n, 0.0, 0.02);
    EXPECT_NEAR(sr2 / n, 0.6, 0.02) << "uniform over the ball: mean r^2 is 3/5";
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.125, 0.02) << "an eighth of the volume lies within r < 1/2";
}

TEST(RandomTest, OnUnitSphereAndRotationAreUnitLength) {
    Random::InitState(8);
    double sz = 0;
    for (int i = 0; i < 10000; ++i) {
        const Vector3 p = Random::onUnitSphere();
        ASSERT_NEAR(p.magnitude(), 1.0f, 1e-5f);
        sz += p.z;
        const Quaternion q = Random::rotation();
        // The dot product of a quaternion with itself is its squared length, which must be 1 for a
        // valid rotation.
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // On a uniform sphere z is spread evenly from -1 to 1. Its mean over 10000 points has a
    // standard error near 0.006, so the bound is about five times that.
    EXPECT_NEAR(sz / 10000, 0.0, 0.03);
}

}  // namespace
