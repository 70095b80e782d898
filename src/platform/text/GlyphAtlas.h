#pragma once
// CPU-side glyph atlas: glyphs rasterised by FreeType (per font, glyph and pixel size) packed into
// power-of-two pages that grow, then multiply, when full. The interface uploads a page to a texture
// when its version changes.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/Geometry.h"
#include "platform/text/ShelfPacker.h"

class Font;

enum class AtlasFormat : uint8_t {
    Alpha8,  // one byte of coverage per pixel
    Rgba8,   // white with the coverage in alpha, four bytes per pixel
};

/// Where a glyph sits in the atlas and how to place it.
struct AtlasGlyph {
    int page = -1;         // -1: nothing to draw (space, or the glyph could not be rendered or placed)
    AtlasRect rect;        // pixels in the page, top-left origin
    int bearingX = 0;      // pixels from the pen position to the bitmap's left edge
    int bearingY = 0;      // pixels from the baseline up to the bitmap's top edge
    float advance = 0.0f;  // hinted advance in pixels
};

/// One atlas page. Pixels are rows from the top, `width * bytesPerPixel` bytes each.
struct AtlasPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    uint64_t version = 0;  // bumped on every change of pixels or size
    bool dirty = false;    // changed since the last MarkClean
    AtlasRect dirtyRect;   // the changed area since the last MarkClean (whole page after growing)
};

struct GlyphAtlasSettings {
    AtlasFormat format = AtlasFormat::Alpha8;
    int initialPageSize = 256;  // pixels; rounded up to a power of two
    int maxPageSize = 2048;     // a page grows by doubling up to this, then a new page is started
    int padding = 1;            // empty pixels kept right of and below every glyph
    int maxPages = 16;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(const GlyphAtlasSettings& settings = {});

    /// The glyph at `pixelSize` pixels per em, rasterised and packed on first use. The reference
    /// stays valid until Clear. A glyph that cannot be rendered or placed comes back with page -1
    /// (logged once).
    const AtlasGlyph& GetGlyph(Font& font, uint32_t glyph, int pixelSize);
    /// Packs an 8-bit coverage bitmap (rows from the top, `width` bytes each) and copies it in.
    /// False when it cannot fit even in an empty page of the largest size or no page is left.
    bool AddBitmap(const uint8_t* coverage, int width, int height, int& page, AtlasRect& rect);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const AtlasPage& page(int index) const { return pages_[index].page; }
    /// Call after uploading a page: clears its dirty flag and rectangle.
    void MarkClean(int index);
    /// Bumped whenever a page is added or grows: texture coordinates worked out before are stale.
    uint64_t generation() const { return generation_; }
    /// Texture coordinates of a rectangle in a page (0..1, v = 0 at the top row).
    Rect UvRect(int page, const AtlasRect& rect) const;
    size_t glyphCount() const { return glyphs_.size(); }
    int bytesPerPixel() const { return settings_.format == AtlasFormat::Rgba8 ? 4 : 1; }
    AtlasFormat format() const { return settings_.format; }
    /// Drops every glyph and page.
    void Clear();

private:
    struct Page {
        AtlasPage page;
        ShelfPacker packer{0, 0};
    };
    bool Place(int width, int height, int& page, AtlasRect& rect);
    void GrowPage(Page& page);
    void AddPage();
    void Blit(Page& page, const AtlasRect& rect, const uint8_t* coverage);

    GlyphAtlasSettings settings_;
    std::vector<Page> pages_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    uint64_t generation_ = 0;
    bool warnedFull_ = false;
};
