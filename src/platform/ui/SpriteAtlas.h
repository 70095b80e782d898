#pragma once
// SpriteAtlas: the interface's small pictures (icons, the glyph page) packed into a few large
// textures, so that an icon, its label and the next icon are drawn by one call. Pictures are
// held by content (one copy of pictures with the same pixels) and released when unused; each
// sits with its edge pixels repeated around it, so bilinear sampling sees what it saw alone.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/Geometry.h"

class Texture;

class SpriteAtlas {
public:
    /// Pages are square, this many pixels a side.
    static constexpr int kPageSize = 1024;
    /// Pictures with a longer side keep a texture of their own.
    static constexpr int kMaxSide = 512;
    static constexpr int kMaxPages = 4;
    /// Repeated edge pixels around each picture.
    static constexpr int kPadding = 1;

    SpriteAtlas();
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    /// A key for a picture's content: pictures with the same size and pixels share one.
    static uint64_t KeyOf(int width, int height, const std::vector<uint8_t>& rgba);
    /// Holds the picture (width x height RGBA8, rows from the top) under `key`, placing it the first
    /// time; false when it cannot be placed (too large, pages full), and then it is not held.
    bool Acquire(uint64_t key, int width, int height, const std::vector<uint8_t>& rgba);
    /// Lets go of one hold; a picture nobody holds may lose its place when room is needed.
    void Release(uint64_t key);
    /// Replaces a held picture's pixels (same size) where it sits.
    void Update(uint64_t key, const std::vector<uint8_t>& rgba);
    /// The page holding the picture and where: `uv` (x, y, width, height in 0..1 of the picture,
    /// v = 0 its bottom row) becomes the same part of the page. False when it is not held.
    bool Map(uint64_t key, const Rect& uv, const Texture*& page, Rect& pageUv) const;
    /// Hands changed pages to their textures (once a frame, before drawing).
    void Flush();

    int pageCount() const { return static_cast<int>(pages_.size()); }
    int heldCount() const;

private:
    struct Entry {
        int page = 0, x = 0, y = 0, width = 0, height = 0;  // the picture itself, pixels from the top left
        int holds = 0;
    };
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct Page {
        std::shared_ptr<Texture> texture;
        std::vector<uint8_t> pixels;
        std::vector<Shelf> shelves;
        int top = 0;  // first row below the shelves
        bool dirty = false;
    };
    bool Place(int width, int height, Entry& into);
    bool PlaceOnPage(size_t page, int width, int height, Entry& into);
    void Blit(const Entry& e, const uint8_t* rgba);
    /// Drops pictures nobody holds and places the rest anew, to make room.
    void Repack();

    std::vector<Page> pages_;
    std::unordered_map<uint64_t, Entry> entries_;
};
