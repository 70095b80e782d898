/*
 * A small RGBA value type for blending, tinting and converting colours. Arithmetic leaves channels
 * unclamped, so sums may pass 1; limits apply to the blend factor in Lerp and to the channel value
 * in byte.
 */
#pragma once
// RGBA colour with float channels in [0, 1].
#include <cstdint>
#include "platform/math/Mathf.h"

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    /// From 8-bit channels.
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    static Color Lerp(const Color& a, const Color& b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha along with the colour, so halving a colour also halves its opacity.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // The tolerance absorbs float rounding yet is far below one 8-bit step (1/255, about 0.0039),
    // so neighbouring byte values stay different.
    bool operator==(const Color& o) const {
        return Mathf::Abs(r - o.r) < 1e-4f && Mathf::Abs(g - o.g) < 1e-4f && Mathf::Abs(b - o.b) < 1e-4f &&
               Mathf::Abs(a - o.a) < 1e-4f;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }
    /// Channel i as an 8-bit value (0 r, 1 g, 2 b, 3 a), rounded.
    uint8_t byte(int i) const {
        // Any index other than 0, 1 or 2 reads alpha.
        float v = i == 0 ? r : i == 1 ? g : i == 2 ? b : a;
        // Adding 0.5 before truncation rounds: 0.5 gives 127.5 + 0.5 = 128. Clamping first keeps
        // the result within 0 to 255.
        return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
    }
};
