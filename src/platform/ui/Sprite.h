#pragma once
// A picture for the interface: a name and, once drawn or loaded, its pixels (RGBA8).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

/// Edges of a sprite, in pixels, that a sliced image keeps unstretched.
struct SpriteBorder {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows from the top
    /// Unstretched edges for sliced images.
    SpriteBorder border;
    /// Bump (MarkModified) after changing pixels in place so that drawing uploads them again.
    uint32_t version = 0;

    /// A sprite with a name and no pixels yet (draws as a plain rectangle).
    static std::shared_ptr<Sprite> Named(std::string name) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        return s;
    }
    /// A sprite from RGBA8 pixels (rows from the top). A size that does not match gives the
    /// placeholder and an error line.
    static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba);
    /// Reads a PNG file. A missing or broken file gives the magenta placeholder and an error line.
    static std::shared_ptr<Sprite> LoadPNG(const std::string& path);
    static std::shared_ptr<Sprite> LoadPNGFromMemory(const uint8_t* data, size_t size, const std::string& name);
    /// The 16x16 solid magenta picture used in place of pictures that could not be read.
    static std::shared_ptr<Sprite> Placeholder(std::string name);
    /// The magenta of the placeholder.
    static constexpr Color kPlaceholderColor = Color(1.0f, 0.0f, 1.0f, 1.0f);

    bool hasPixels() const { return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * height * 4; }
    /// x from the left, y from the top, clamped; transparent black without pixels.
    Color GetPixel(int x, int y) const;
    void MarkModified() { ++version; }

    /// Radii, in half sizes from the centre, of the nearest and the farthest texel centres that
    /// show anything (a ring's clear middle and its drawn extent); worked out once per version.
    struct Extent {
        float inner = 0.0f, outer = 0.0f;
    };
    Extent OpaqueExtent() const;

private:
    mutable Extent extent_;
    mutable uint32_t extentVersion_ = 0;
    mutable bool extentKnown_ = false;
};
using SpritePtr = std::shared_ptr<Sprite>;
