/*
 * Makes sprites from raw pixels or PNG data and answers questions about their pixels. LoadPNG
 * reads the file and hands the bytes to LoadPNGFromMemory, which decodes them to RGBA and passes
 * them to FromPixels for the size check. A step that fails logs an error and returns a
 * placeholder, so callers of these loaders get a sprite with pixels rather than null. OpaqueExtent
 * caches its result by version, so pixels edited in place need MarkModified before it is asked
 * again.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "platform/core/Log.h"

namespace {
constexpr int kPlaceholderSize = 16;
}  // namespace

std::shared_ptr<Sprite> Sprite::Placeholder(std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->width = kPlaceholderSize;
    s->height = kPlaceholderSize;
    s->pixels.resize(static_cast<size_t>(kPlaceholderSize) * kPlaceholderSize * 4);
    for (size_t i = 0; i < s->pixels.size(); i += 4) {
        s->pixels[i + 0] = kPlaceholderColor.byte(0);
        s->pixels[i + 1] = kPlaceholderColor.byte(1);
        s->pixels[i + 2] = kPlaceholderColor.byte(2);
        s->pixels[i + 3] = 255;
    }
    return s;
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    // The signs are tested first, so a negative side is never converted to a huge unsigned size. A
    // 2x2 picture needs exactly 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Debug::LogError("Sprite: '", name, "' has ", rgba.size(), " bytes for ", width, "x", height,
                        " pixels; using a placeholder");
        return Placeholder(std::move(name));
    }
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->width = width;
    s->height = height;
    s->pixels = std::move(rgba);
    return s;
}

std::shared_ptr<Sprite> Sprite::LoadPNGFromMemory(const uint8_t* data, size_t size, const std::string& name) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks stb for RGBA whatever the file holds; channels receives the file's own
    // count and is not used further.
    stbi_uc* px = data && size > 0 ? stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4) : nullptr;
    if (!px) {
        Debug::LogError("Sprite: '", name, "' is not a readable PNG (", data && size > 0 ? stbi_failure_reason() : "empty",
                        "); using a placeholder");
        return Placeholder(name);
    }
    // Copied into a vector so that stb's buffer can be freed at once, before FromPixels takes
    // ownership of the copy.
    std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return FromPixels(name, w, h, std::move(rgba));
}

std::shared_ptr<Sprite> Sprite::LoadPNG(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Sprite: cannot open '", path, "'; using a placeholder");
        return Placeholder(path);
    }
    // An empty file gives an empty vector, which LoadPNGFromMemory reports as "empty".
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadPNGFromMemory(bytes.data(), bytes.size(), path);
}

Sprite::Extent Sprite::OpaqueExtent() const {
    // extentKnown_ is needed because version and extentVersion_ both start at 0; without it a new
    // sprite would return an extent that was never measured.
    if (extentKnown_ && extentVersion_ == version) return extent_;
    extentKnown_ = true;
    extentVersion_ = version;
    extent_ = Extent{};
    if (!hasPixels()) return extent_;
    const float hw = width * 0.5f, hh = height * 0.5f;
    float inner = 1e9f, outer = 0.0f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] == 0) continue;
            // The 0.5 moves to the texel's centre. In a 4x4 picture, texel (3, 3) gives (3.5 - 2)
            // / 2 = 0.75 on both axes and a distance of about 1.06, so corners can lie beyond 1.
            const float nx = (x + 0.5f - hw) / hw, ny = (y + 0.5f - hh) / hh;
            const float d = std::sqrt(nx * nx + ny * ny);
            inner = std::min(inner, d);
            outer = std::max(outer, d);
        }
    extent_ = Extent{inner, outer};
    return extent_;
}

Color Sprite::GetPixel(int x, int y) const {
    if (!hasPixels()) return Color::clear();
    // Outside coordinates read the nearest edge: -3 becomes 0, and width becomes width - 1.
    x = x < 0 ? 0 : (x >= width ? width - 1 : x);
    y = y < 0 ? 0 : (y >= height ? height - 1 : y);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}
