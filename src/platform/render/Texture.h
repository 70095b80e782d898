#pragma once
// Texture: an RGBA8 picture for materials, sprites and the overlay. Pixels are kept rows from the
// top; texture coordinate v = 0 is the picture's bottom row, v = 1 its top row.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    /// A width x height picture; `rgba` holds width * height * 4 bytes, rows from the top. A size
    /// that does not match gives a 1x1 magenta picture and an error line.
    Texture(int width, int height, std::vector<uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    /// One colour everywhere.
    static std::shared_ptr<Texture> Solid(int width, int height, const Color& color);
    /// Reads a PNG (or any picture format the image loader knows); null with an error line when the
    /// file is missing or unreadable.
    static std::shared_ptr<Texture> LoadPNG(const std::string& path);
    static std::shared_ptr<Texture> LoadPNGFromMemory(const uint8_t* data, size_t size, const std::string& name);
    /// The shared 1x1 white picture (what "no texture" draws with).
    static const std::shared_ptr<Texture>& white();

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Replaces the picture (same size rules as the constructor).
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    /// x from the left, y from the top; clamped to the picture.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);

    /// Unique for the life of the process; the GPU copy is keyed by it.
    uint64_t id() const { return id_; }
    /// Changes whenever the pixels or sampling settings change.
    uint32_t version() const { return version_; }
    void MarkModified() { ++version_; }

private:
    int width_ = 1;
    int height_ = 1;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint32_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;
