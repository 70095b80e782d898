/*
 * Packs many small pictures into a few large page textures, so that they can be drawn from shared
 * textures. Acquire finds or places a picture under its key and counts a hold, Map converts the
 * picture's uv to page uv, and Release drops a hold. Pixels are written to a copy of the page in
 * memory, and Flush uploads the pages that changed, so it must run before drawing for new pixels
 * to show. When the pages are full, Repack discards pictures without holds and places the others
 * afresh.
 */
#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace {
constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr size_t kBytesPerPixel = 4;
}  // namespace

SpriteAtlas::SpriteAtlas() = default;
SpriteAtlas::~SpriteAtlas() = default;

uint64_t SpriteAtlas::KeyOf(int width, int height, const std::vector<uint8_t>& rgba) {
    uint64_t h = kFnvOffset;
    auto mix = [&h](uint64_t v) {
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (i * 8)) & 0xffu)) * kFnvPrime;
    };
    // Mixing in the size separates pictures with equal bytes but different shapes, such as 2x8 and
    // 4x4.
    mix(static_cast<uint64_t>(width));
    mix(static_cast<uint64_t>(height));
    // Eight bytes at a time: a picture's key is made when it first shows or changes.
    size_t i = 0;
    for (; i + 8 <= rgba.size(); i += 8) {
        uint64_t v;
        // memcpy reads the eight bytes without needing them aligned. The value follows the
        // machine's byte order, so keys are not portable between machines that differ in it.
        std::memcpy(&v, rgba.data() + i, 8);
        h = (h ^ v) * kFnvPrime;
        // Carries in a multiplication only move upwards, so the high bits are folded down here;
        // otherwise the upper bytes of v would never reach the low bits of the key.
        h ^= h >> 29;
    }
    for (; i < rgba.size(); ++i) h = (h ^ rgba[i]) * kFnvPrime;
    return h;
}

int SpriteAtlas::heldCount() const {
    int n = 0;
    // Counts pictures, not holds: one acquired three times adds 1.
    for (const auto& [key, e] : entries_) n += e.holds > 0 ? 1 : 0;
    return n;
}

bool SpriteAtlas::Acquire(uint64_t key, int width, int height, const std::vector<uint8_t>& rgba) {
    if (auto it = entries_.find(key); it != entries_.end()) {
        // Only the key decides here; the size and pixels passed in are not examined. A picture
        // whose holds had dropped to 0 comes back into use without being copied again.
        ++it->second.holds;
        return true;
    }
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<size_t>(width) * height * kBytesPerPixel)
        return false;
    Entry e;
    if (!Place(width, height, e)) {
        // Repacking moves held pictures and can free the room of released ones, so placing is
        // tried once more. If that fails too, nothing is stored under the key.
        Repack();
        if (!Place(width, height, e)) return false;
    }
    e.holds = 1;
    Blit(e, rgba.data());
    entries_.emplace(key, e);
    return true;
}

void SpriteAtlas::Release(uint64_t key) {
    auto it = entries_.find(key);
    // The entry stays in place at zero holds, so acquiring it again is cheap. Its room is regained
    // only by Repack, and surplus releases are ignored.
    if (it != entries_.end() && it->second.holds > 0) --it->second.holds;
}

void SpriteAtlas::Update(uint64_t key, const std::vector<uint8_t>& rgba) {
    auto it = entries_.find(key);
    if (it == entries_.end() || rgba.size() != static_cast<size_t>(it->second.width) * it->second.height * kBytesPerPixel)
        return;
    // The new pixels overwrite the old ones under the same key, which is not recomputed from them.
    // The size must match because the place on the page is fixed.
    Blit(it->second, rgba.data());
}

bool SpriteAtlas::Map(uint64_t key, const Rect& uv, const Texture*& page, Rect& pageUv) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.holds <= 0) return false;
    const Entry& e = it->second;
    const float size = static_cast<float>(kPageSize);
    const float w = static_cast<float>(e.width) / size, h = static_cast<float>(e.height) / size;
    const float u0 = static_cast<float>(e.x) / size;
    // Page rows count from the top but v counts from the bottom. If a page were 1000 high, a
    // picture 100 high at y = 200 would start at 1 - 300 / 1000 = 0.7 and end at 0.8.
    const float v0 = 1.0f - static_cast<float>(e.y + e.height) / size;  // the picture's bottom row
    page = pages_[static_cast<size_t>(e.page)].texture.get();
    pageUv = Rect(u0 + uv.x * w, v0 + uv.y * h, uv.width * w, uv.height * h);
    return true;
}

void SpriteAtlas::Flush() {
    for (Page& p : pages_)
        if (p.dirty) {
            // The whole page is uploaded, but only once however many pictures were written to it
            // since the last Flush.
            p.texture->SetPixels(kPageSize, kPageSize, p.pixels);
            p.dirty = false;
        }
}

bool SpriteAtlas::PlaceOnPage(size_t index, int width, int height, Entry& into) {
    Page& page = pages_[index];
    const int w = width + 2 * kPadding, h = height + 2 * kPadding;
    // The lowest shelf it fits on, else a new shelf below them.
    Shelf* best = nullptr;
    for (Shelf& s : page.shelves)
        if (s.height >= h && s.x + w <= kPageSize && (!best || s.height < best->height)) best = &s;
    if (!best) {
        if (page.top + h > kPageSize || w > kPageSize) return false;
        // The first picture fixes the shelf's height for good, so later ones must be no taller.
        page.shelves.push_back({page.top, h, 0});
        page.top += h;
        best = &page.shelves.back();
    }
    into.page = static_cast<int>(index);
    // The stored corner is that of the picture itself, inside its padding, while the shelf
    // advances by the padded width. With a padding of 1, a picture 10 wide uses up 12.
    into.x = best->x + kPadding;
    into.y = best->y + kPadding;
    into.width = width;
    into.height = height;
    best->x += w;
    return true;
}

bool SpriteAtlas::Place(int width, int height, Entry& into) {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (PlaceOnPage(i, width, height, into)) return true;
    // Reaching the page limit returns false, which is what makes Acquire repack.
    if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
    Page page;
    page.pixels.assign(static_cast<size_t>(kPageSize) * kPageSize * kBytesPerPixel, 0);
    page.texture = Texture::FromPixels(kPageSize, kPageSize, page.pixels);
    page.texture->name = "ui atlas " + std::to_string(pages_.size());
    page.texture->wrapMode = WrapMode::Clamp;
    pages_.push_back(std::move(page));
    return PlaceOnPage(pages_.size() - 1, width, height, into);
}

void SpriteAtlas::Blit(const Entry& e, const uint8_t* rgba) {
    Page& page = pages_[static_cast<size_t>(e.page)];
    const size_t stride = static_cast<size_t>(kPageSize) * kBytesPerPixel;
    // Rows of the picture with their edge pixels repeated left and right, then the top and bottom
    // rows repeated above and below.
    for (int y = -kPadding; y < e.height + kPadding; ++y) {
        // Rows above the picture read its first row and rows below it read the last, which fills
        // the padding.
        const int sy = std::clamp(y, 0, e.height - 1);
        const uint8_t* src = rgba + static_cast<size_t>(sy) * e.width * kBytesPerPixel;
        // y can be negative, but PlaceOnPage put e.y at least kPadding down, so the sum is not
        // negative when it is converted.
        uint8_t* dst = page.pixels.data() + static_cast<size_t>(e.y + y) * stride + static_cast<size_t>(e.x) * kBytesPerPixel;
        std::memcpy(dst, src, static_cast<size_t>(e.width) * kBytesPerPixel);
        for (int p = 1; p <= kPadding; ++p) {
            // Repeated edge pixels make filtering at the border blend with the picture's own
            // colour instead of a neighbour's. Padding rows pass through here too, which fills the
            // corners.
            std::memcpy(dst - p * kBytesPerPixel, src, kBytesPerPixel);
            std::memcpy(dst + (e.width + p - 1) * kBytesPerPixel, src + (e.width - 1) * kBytesPerPixel, kBytesPerPixel);
        }
    }
    page.dirty = true;
}

// Positions and pages can change here, so page uv obtained from Map earlier no longer holds and
// must be asked for again.
void SpriteAtlas::Repack() {
    // Copy out what is still held, then place it again from empty pages.
    struct Kept {
        uint64_t key;
        Entry entry;
        std::vector<uint8_t> rgba;
    };
    std::vector<Kept> kept;
    for (const auto& [key, e] : entries_) {
        if (e.holds <= 0) continue;
        // All held pixels are copied out before any are placed, because Blit writes over the pages
        // they are read from.
        Kept k{key, e, std::vector<uint8_t>(static_cast<size_t>(e.width) * e.height * kBytesPerPixel)};
        const Page& page = pages_[static_cast<size_t>(e.page)];
        for (int y = 0; y < e.height; ++y)
            std::memcpy(k.rgba.data() + static_cast<size_t>(y) * e.width * kBytesPerPixel,
                        page.pixels.data() + (static_cast<size_t>(e.y + y) * kPageSize + e.x) * kBytesPerPixel,
                        static_cast<size_t>(e.width) * kBytesPerPixel);
        kept.push_back(std::move(k));
    }
    // Tallest first packs shelves tighter.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        if (a.entry.height != b.entry.height) return a.entry.height > b.entry.height;
        // The key settles ties, so the layout does not depend on the order in which entries_ is
        // walked.
        return a.key < b.key;
    });
    entries_.clear();
    for (Page& p : pages_) {
        // Only the shelves are reset. Old pixels may remain in the gaps, but no entry refers to
        // them, and Blit writes each new picture with its own padding.
        p.shelves.clear();
        p.top = 0;
        p.dirty = true;
    }
    for (Kept& k : kept) {
        Entry e;
        if (!Place(k.entry.width, k.entry.height, e)) {
            Debug::LogWarning("SpriteAtlas: a held picture found no room after repacking; it is drawn on its own");
            // A picture skipped here has no entry any more, so Map returns false for its key and
            // later releases do nothing.
            continue;
        }
        // The count is carried over so that earlier acquires still match their releases.
        e.holds = k.entry.holds;
        Blit(e, k.rgba.data());
        entries_.emplace(k.key, e);
    }
}
