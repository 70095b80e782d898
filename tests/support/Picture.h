#pragma once
// A screenshot read back by the window tests, its pixels addressed in screen coordinates (origin
// lower left, as the camera's screen points are).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Screenshot.h"

namespace windowgame {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool Read(const std::string& path) { return Screenshot::ReadPng(path, width, height, rgba); }

    /// Byte offset of the pixel at screen coordinates, clamped to the picture.
    size_t Offset(int x, int y) const {
        const int px = std::clamp(x, 0, width - 1), py = std::clamp(height - 1 - y, 0, height - 1);
        return (static_cast<size_t>(py) * width + px) * 4;
    }
    /// The pixel at screen coordinates.
    Color At(float sx, float sy) const {
        const size_t i = Offset(static_cast<int>(sx), static_cast<int>(sy));
        return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    Color At(Vector2 p) const { return At(p.x, p.y); }
    /// Red, green and blue added up (0..3).
    float Brightness(int x, int y) const {
        const size_t i = Offset(x, y);
        return (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 255.0f;
    }
    /// Mean absolute colour difference to `other` (0..1 per channel) in the square of `half` pixels
    /// around a screen point; pixels off the picture do not count.
    float Difference(const Picture& other, float sx, float sy, int half) const {
        double sum = 0.0;
        int n = 0;
        for (int y = static_cast<int>(sy) - half; y <= static_cast<int>(sy) + half; ++y)
            for (int x = static_cast<int>(sx) - half; x <= static_cast<int>(sx) + half; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const size_t i = Offset(x, y);
                for (int c = 0; c < 3; ++c) sum += std::abs(rgba[i + c] - other.rgba[i + c]) / 255.0;
                n += 3;
            }
        return n ? static_cast<float>(sum / n) : 0.0f;
    }
};

}  // namespace windowgame
