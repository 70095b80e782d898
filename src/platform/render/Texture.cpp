/*
 * Keeps RGBA8 pictures in memory, each with an id under which its GPU copy is released. LoadPNG
 * reads a whole file and passes the bytes to LoadPNGFromMemory, which decodes them to four
 * channels. Raw, solid and decoded pictures all reach SetPixels through the constructor, and there
 * size and byte count are checked. Pixel writes raise the version through MarkModified.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/GpuResources.h"

namespace {
constexpr int kMaxSide = 16384;
// Atomic, so textures created on different threads still get different ids.
std::atomic<uint64_t> gNextTextureId{1};
}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : id_(gNextTextureId++) {
    SetPixels(width, height, std::move(rgba));
}

Texture::~Texture() { GpuResources::ReleaseTexture(id_); }

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, const Color& color) {
    // Out-of-range sides are replaced before the buffer is sized, so the result is one pixel of
    // the asked colour, not SetPixels' magenta.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) width = height = 1;
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 4; ++c) px[i + c] = color.byte(c);
    return FromPixels(width, height, std::move(px));
}

std::shared_ptr<Texture> Texture::LoadPNG(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Texture: cannot open '", path, "'");
        return nullptr;
    }
    // The extra parentheses around the first iterator stop this line from being parsed as a
    // function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadPNGFromMemory(bytes.data(), bytes.size(), path);
}

std::shared_ptr<Texture> Texture::LoadPNGFromMemory(const uint8_t* data, size_t size, const std::string& name) {
    // stb_image takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        Debug::LogError("Texture: '", name, "' is empty");
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!px) {
        Debug::LogError("Texture: '", name, "' is not a readable picture (", stbi_failure_reason(), ")");
        return nullptr;
    }
    std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    // A decoded picture with a side over kMaxSide comes back as the magenta pixel, not as null.
    auto tex = FromPixels(w, h, std::move(rgba));
    tex->name = name;
    return tex;
}

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> tex = [] {
        auto t = Solid(1, 1, Color::white());
        t->name = "white";
        return t;
    }();
    return tex;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // A 2x2 picture needs 2 * 2 * 4 = 16 bytes; 12 bytes of plain RGB would be refused.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<size_t>(width) * height * 4) {
        Debug::LogError("Texture '", name, "': ", rgba.size(), " bytes do not make a ", width, "x", height,
                        " RGBA picture; using magenta");
        width_ = height_ = 1;
        pixels_ = {255, 0, 255, 255};
    } else {
        width_ = width;
        height_ = height;
        pixels_ = std::move(rgba);
    }
    MarkModified();
}

Color Texture::GetPixel(int x, int y) const {
    x = x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
    y = y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
    // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

void Texture::SetPixel(int x, int y, const Color& color) {
    // Writes outside the picture are dropped, whereas GetPixel clamps to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    for (int c = 0; c < 4; ++c) pixels_[i + c] = color.byte(c);
    MarkModified();
}
