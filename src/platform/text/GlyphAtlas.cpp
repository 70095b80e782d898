/*
 * Rasterises glyphs on first request, packs their coverage into pages and remembers each result by
 * font, glyph and pixel size. GetGlyph hands a new bitmap to AddBitmap, which finds room through
 * Place and copies the pixels with Blit. Growing a page keeps its pixels at the same coordinates,
 * so pixel rectangles survive but texture coordinates do not; generation_ tells callers when to
 * work them out again. Each write also raises the page's version and widens its dirty rectangle
 * until MarkClean resets it.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/text/Font.h"

namespace {

// Both bounds are powers of two, so rounding a clamped size up cannot leave the range.
constexpr int kMinPageSize = 16;
constexpr int kMaxPageSizeLimit = 8192;

// 300 gives 512 and 256 stays 256.
int PowerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v && p < kMaxPageSizeLimit) p <<= 1;
    return p;
}

// The font id sits from bit 40 up, the size in bits 28 to 39 and the glyph in the low 28 bits:
// font 1, size 16, glyph 5 gives 0x10100000005. Keys are distinct only for font ids below 2^24,
// sizes below 4096 and glyphs below 2^28.
uint64_t GlyphKey(uint32_t fontId, uint32_t glyph, int pixelSize) {
    return (static_cast<uint64_t>(fontId) << 40) | (static_cast<uint64_t>(pixelSize & 0xFFF) << 28) |
           (glyph & 0x0FFFFFFFu);
}

// An empty `a` yields `b` alone; otherwise a clean page's zero rectangle would stretch the result
// to the origin. {10, 10, 5, 5} with {20, 12, 4, 8} gives {10, 10, 14, 10}.
AtlasRect Union(const AtlasRect& a, const AtlasRect& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

GlyphAtlas::GlyphAtlas(const GlyphAtlasSettings& settings) : settings_(settings) {
    // The maximum is settled first because it bounds the initial size: a maximum of 1000 becomes
    // 1024, and an initial 300 then becomes 512.
    settings_.maxPageSize = PowerOfTwoAtLeast(std::clamp(settings_.maxPageSize, kMinPageSize, kMaxPageSizeLimit));
    settings_.initialPageSize =
        PowerOfTwoAtLeast(std::clamp(settings_.initialPageSize, kMinPageSize, settings_.maxPageSize));
    settings_.padding = std::clamp(settings_.padding, 0, 8);
    settings_.maxPages = std::max(settings_.maxPages, 1);
}

void GlyphAtlas::Clear() {
    pages_.clear();
    glyphs_.clear();
    // Raised, not reset, so a caller comparing generations notices that its coordinates are stale.
    ++generation_;
    warnedFull_ = false;
}

void GlyphAtlas::MarkClean(int index) {
    if (index < 0 || index >= pageCount()) return;
    pages_[index].page.dirty = false;
    pages_[index].page.dirtyRect = {};
}

// Depends on the current page size: x = 64 is u = 0.25 in a page 256 wide and 0.125 once it is 512
// wide.
Rect GlyphAtlas::UvRect(int index, const AtlasRect& rect) const {
    if (index < 0 || index >= pageCount()) return {};
    const AtlasPage& p = pages_[index].page;
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

void GlyphAtlas::AddPage() {
    Page page;
    const int size = settings_.initialPageSize;
    page.page.width = page.page.height = size;
    page.page.pixels.assign(static_cast<size_t>(size) * size * bytesPerPixel(), 0);
    page.page.version = 1;
    page.page.dirty = true;
    page.page.dirtyRect = {0, 0, size, size};
    page.packer = ShelfPacker(size, size);
    pages_.push_back(std::move(page));
    ++generation_;
}

void GlyphAtlas::GrowPage(Page& page) {
    AtlasPage& p = page.page;
    // Alternate: a wider page gives the open shelves room, a taller one room for new shelves.
    const int newWidth = p.width <= p.height ? p.width * 2 : p.width;
    const int newHeight = p.width <= p.height ? p.height : p.height * 2;
    const int bpp = bytesPerPixel();
    std::vector<uint8_t> pixels(static_cast<size_t>(newWidth) * newHeight * bpp, 0);
    // Copied row by row because the row length in bytes changes with the width.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * newWidth * bpp,
                    p.pixels.data() + static_cast<size_t>(y) * p.width * bpp, static_cast<size_t>(p.width) * bpp);
    p.pixels = std::move(pixels);
    p.width = newWidth;
    p.height = newHeight;
    ++p.version;
    p.dirty = true;
    p.dirtyRect = {0, 0, newWidth, newHeight};
    page.packer.Grow(newWidth, newHeight);
    ++generation_;
}

bool GlyphAtlas::Place(int width, int height, int& pageIndex, AtlasRect& rect) {
    const int w = width + settings_.padding, h = height + settings_.padding;
    // Rejected before any page is touched, so an oversized bitmap does not make pages grow in
    // vain. Padding counts: with a padding of 1, a 2048-pixel-wide bitmap does not fit a 2048
    // page.
    if (w > settings_.maxPageSize || h > settings_.maxPageSize) return false;
    for (int i = 0; i < pageCount(); ++i) {
        if (pages_[i].packer.Pack(w, h, rect)) {
            pageIndex = i;
            return true;
        }
    }
    // Each turn grows the last page, adds one or gives up, so the loop ends. Only the last page
    // can still grow, since a new one is started only when it has reached full size both ways.
    for (;;) {
        if (pages_.empty()) {
            AddPage();
        } else {
            Page& last = pages_.back();
            if (last.page.width < settings_.maxPageSize || last.page.height < settings_.maxPageSize) {
                GrowPage(last);
            } else if (pageCount() < settings_.maxPages) {
                AddPage();
            } else {
                return false;
            }
        }
        if (pages_.back().packer.Pack(w, h, rect)) {
            pageIndex = pageCount() - 1;
            return true;
        }
    }
}

void GlyphAtlas::Blit(Page& page, const AtlasRect& rect, const uint8_t* coverage) {
    AtlasPage& p = page.page;
    const int bpp = bytesPerPixel();
    for (int y = 0; y < rect.height; ++y) {
        // `coverage` has no gaps between rows, so its row length is rect.width, while the page's
        // is p.width.
        const uint8_t* src = coverage + static_cast<size_t>(y) * rect.width;
        uint8_t* dst = p.pixels.data() + (static_cast<size_t>(rect.y + y) * p.width + rect.x) * bpp;
        if (bpp == 1) {
            std::memcpy(dst, src, static_cast<size_t>(rect.width));
        } else {
            for (int x = 0; x < rect.width; ++x) {
                dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
                dst[x * 4 + 3] = src[x];
            }
        }
    }
    ++p.version;
    p.dirty = true;
    p.dirtyRect = Union(p.dirtyRect, rect);
}

bool GlyphAtlas::AddBitmap(const uint8_t* coverage, int width, int height, int& pageIndex, AtlasRect& rect) {
    if (!coverage || width <= 0 || height <= 0) return false;
    AtlasRect slot;
    int index = -1;
    if (!Place(width, height, index, slot)) return false;
    // The bitmap's own size is reported, without the padding, so the empty border stays out of the
    // drawn area.
    rect = {slot.x, slot.y, width, height};
    pageIndex = index;
    Blit(pages_[index], rect, coverage);
    return true;
}

// Failures are stored as well, so a glyph that could not be rendered or placed is not tried again
// until Clear. References stay valid because unordered_map does not move its elements when it
// rehashes.
const AtlasGlyph& GlyphAtlas::GetGlyph(Font& font, uint32_t glyph, int pixelSize) {
    const uint64_t key = GlyphKey(font.id(), glyph, pixelSize);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    AtlasGlyph entry;
    GlyphBitmap bitmap;
    if (font.Rasterize(glyph, pixelSize, bitmap)) {
        entry.bearingX = bitmap.bearingX;
        entry.bearingY = bitmap.bearingY;
        entry.advance = bitmap.advance;
        // An empty bitmap, as for a space, takes no room and keeps page -1, but its advance is
        // still recorded.
        if (bitmap.width > 0 && bitmap.height > 0 &&
            !AddBitmap(bitmap.pixels.data(), bitmap.width, bitmap.height, entry.page, entry.rect)) {
            entry.page = -1;
            if (!warnedFull_) {
                Debug::LogWarning("Text: glyph atlas is full (", pageCount(), " pages of ", settings_.maxPageSize,
                                  " px); glyph ", glyph, " at ", pixelSize, " px is not drawn");
                warnedFull_ = true;
            }
        }
    }
    return glyphs_.emplace(key, entry).first->second;
}
