/*
 * Draws its numbers from one shared xoshiro128 state, so each draw moves the sequence on for
 * whoever asks next. NextUInt hands out the raw bits, the integer and float forms scale them, and
 * the geometric forms are built on the floats. Adding, dropping or reordering draws changes the
 * results that follow for the same seed.
 */
#include "platform/core/Random.h"

namespace {
struct Xoshiro128 {
    uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};

    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    uint32_t Next() {
        const uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
    void Seed(uint64_t seed) {
        // splitmix64 spreads the seed over the state.
        for (int i = 0; i < 4; i += 2) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            s[i] = static_cast<uint32_t>(z);
            s[i + 1] = static_cast<uint32_t>(z >> 32);
        }
        // Shifts, xors and rotations cannot leave an all-zero state, so the generator would return
        // 0 forever.
        if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
    }
};

Xoshiro128& Gen() {
    static Xoshiro128 gen;
    return gen;
}
}  // namespace

void Random::InitState(uint64_t seed) { Gen().Seed(seed); }

uint32_t Random::NextUInt() { return Gen().Next(); }

int Random::Range(int min, int max) {
    // An empty range uses no draw, so the sequence does not advance.
    if (max <= min) return min;
    // Widened first because max - min can overflow int: from -2000000000 to 2000000000 the span is
    // 4000000000.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-shift with rejection: unbiased.
    uint64_t m = static_cast<uint64_t>(Gen().Next()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // Low words under 2^32 mod span would favour some results and are redrawn. For a span of 6
        // the threshold is 4, so low words 0 to 3 are rejected. The threshold is always below
        // span, so the outer test avoids most divisions.
        const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            m = static_cast<uint64_t>(Gen().Next()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(min + static_cast<int64_t>(m >> 32));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(Gen().Next() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    const float v = min + (max - min) * value();
    // Rounding can step just past an end when value() is exactly 0 or 1.
    return min <= max ? Mathf::Clamp(v, min, max) : Mathf::Clamp(v, max, min);
}

Vector2 Random::insideUnitCircle() {
    // Polar form with a square-root radius is uniform over the disc.
    const float r = std::sqrt(value());
    const float a = value() * 2.0f * Mathf::PI;
    return {r * std::cos(a), r * std::sin(a)};
}

Vector3 Random::onUnitSphere() {
    // Slices of equal height cover equal areas of a sphere, so a uniform z with a uniform angle is
    // uniform on the surface.
    const float z = Range(-1.0f, 1.0f);
    const float a = value() * 2.0f * Mathf::PI;
    const float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Volume grows with the cube of the radius, hence the cube root: a value of 0.125 gives radius
// 0.5.
Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Quaternion Random::rotation() {
    // Shoemake's uniform random rotation.
    const float u1 = value(), u2 = value() * 2.0f * Mathf::PI, u3 = value() * 2.0f * Mathf::PI;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).normalized();
}
