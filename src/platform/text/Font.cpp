/*
 * Opens a font file once for two libraries: HarfBuzz supplies metrics, glyph lookup and the font
 * handle for shaping, FreeType draws the glyph bitmaps. Load fills Impl step by step and returns
 * null on failure, with the Impl destructor releasing whatever was made so far. Rasterize then
 * works on the shared FreeType face, whose current pixel size is remembered between calls.
 * Creating and destroying faces takes one process-wide mutex, because they share a single FreeType
 * library.
 */
#include "platform/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/core/Log.h"

namespace {

// Light hinting keeps glyph shapes close to the design while snapping stems vertically.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;
constexpr int kMaxPixelSize = 1024;

std::mutex& FreeTypeMutex() {
    static std::mutex mutex;
    return mutex;
}

/// The process-wide FreeType library (faces are created and destroyed under FreeTypeMutex).
FT_Library FreeType() {
    // Runs once per process. If FreeType fails to start, the null result is kept and later loads
    // fail as well instead of trying again.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            Debug::LogError("Text: FreeType could not start");
            return static_cast<FT_Library>(nullptr);
        }
        return lib;
    }();
    return library;
}

// Starts at 1, so the 0 in a fresh Impl differs from the first ids handed out; atomic, so loads on
// several threads get different ids.
std::atomic<uint32_t> g_nextFontId{1};

}  // namespace

struct Font::Impl {
    uint32_t id = 0;
    std::string path;
    std::string family;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    FT_Face face = nullptr;
    int unitsPerEm = 1000;
    float ascender = 0.8f, descender = 0.2f, lineGap = 0.0f;
    // The size the FreeType face is set to now; 0 means unknown and forces the next Rasterize to
    // set it.
    int currentPixelSize = 0;

    ~Impl() {
        // The face reads the blob's memory without a copy of its own, so it must be closed before
        // the blob is released.
        if (face) {
            std::lock_guard<std::mutex> lock(FreeTypeMutex());
            FT_Done_Face(face);
        }
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    std::unique_ptr<Font> font(new Font());
    Impl& f = *font->impl_;
    f.path = path;
    // One mapping of the file serves both libraries.
    f.blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!f.blob) {
        Debug::LogWarning("Text: cannot read font file \"", path, "\"");
        return nullptr;
    }
    unsigned int size = 0;
    const char* data = hb_blob_get_data(f.blob, &size);
    {
        // The lock ends with this block. The mutex is not recursive and the Impl destructor takes
        // it when a face exists, so holding it over the "no outlines" return below would deadlock.
        std::lock_guard<std::mutex> lock(FreeTypeMutex());
        FT_Library lib = FreeType();
        if (!lib || FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(data), static_cast<FT_Long>(size),
                                       faceIndex, &f.face) != 0) {
            // Keeps the destructor from closing a face that was never opened.
            f.face = nullptr;
            Debug::LogWarning("Text: \"", path, "\" is not a font FreeType can open (face ", faceIndex, ")");
            return nullptr;
        }
    }
    if (!FT_IS_SCALABLE(f.face)) {
        Debug::LogWarning("Text: \"", path, "\" has no outlines; only scalable fonts are used");
        return nullptr;
    }
    f.hbFace = hb_face_create(f.blob, static_cast<unsigned int>(faceIndex));
    f.hbFont = hb_font_create(f.hbFace);
    f.unitsPerEm = static_cast<int>(hb_face_get_upem(f.hbFace));
    if (f.unitsPerEm <= 0) f.unitsPerEm = 1000;
    // With the scale equal to the units per em, HarfBuzz reports positions in font units, which
    // the divisions below turn into fractions of an em.
    hb_font_set_scale(f.hbFont, f.unitsPerEm, f.unitsPerEm);

    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(f.hbFont, &extents)) {
        const float em = static_cast<float>(f.unitsPerEm);
        f.ascender = static_cast<float>(extents.ascender) / em;
        // HarfBuzz gives the descender as a negative number below the baseline, and the sign is
        // turned: -500 at 2048 units per em becomes about 0.244. Without extents the defaults 0.8,
        // 0.2 and 0 remain.
        f.descender = static_cast<float>(-extents.descender) / em;
        f.lineGap = static_cast<float>(extents.line_gap) / em;
    }
    f.family = f.face->family_name ? f.face->family_name : "";
    f.id = g_nextFontId.fetch_add(1);
    return font;
}

uint32_t Font::id() const { return impl_->id; }
const std::string& Font::path() const { return impl_->path; }
const std::string& Font::family() const { return impl_->family; }
int Font::unitsPerEm() const { return impl_->unitsPerEm; }
float Font::ascender() const { return impl_->ascender; }
float Font::descender() const { return impl_->descender; }
float Font::lineGap() const { return impl_->lineGap; }
hb_font_t* Font::harfBuzzFont() const { return impl_->hbFont; }

// Plain character map lookup without shaping; 0 is the font's missing-glyph index and also the
// answer when the character is absent.
uint32_t Font::GlyphIndex(char32_t c) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(impl_->hbFont, static_cast<hb_codepoint_t>(c), &glyph)) return 0;
    return glyph;
}

bool Font::Rasterize(uint32_t glyph, int pixelSize, GlyphBitmap& out) {
    // Cleared first, so a failed call leaves an empty bitmap and not the previous glyph.
    out = GlyphBitmap{};
    Impl& f = *impl_;
    if (pixelSize < 1 || pixelSize > kMaxPixelSize) {
        Debug::LogWarning("Text: glyph size ", pixelSize, " px is out of range 1..", kMaxPixelSize);
        return false;
    }
    // The face keeps its size between calls, so a run of glyphs at one size sets it once. A failed
    // change resets the memory to 0, since the face's state is then uncertain.
    if (f.currentPixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            Debug::LogWarning("Text: \"", f.family, "\" cannot be set to ", pixelSize, " px");
            f.currentPixelSize = 0;
            return false;
        }
        f.currentPixelSize = pixelSize;
    }
    if (FT_Load_Glyph(f.face, glyph, kLoadFlags) != 0 ||
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        Debug::LogWarning("Text: glyph ", glyph, " of \"", f.family, "\" cannot be rendered");
        return false;
    }
    // The slot belongs to the face and the next load overwrites it, so everything needed is copied
    // into `out`.
    FT_GlyphSlot slot = f.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.bearingX = slot->bitmap_left;
    out.bearingY = slot->bitmap_top;
    // FreeType advances are in 1/64 pixel: 832 becomes 13.0.
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // Rows are packed without padding. A blank glyph such as a space has no pixels, yet the call
    // still succeeds and carries its advance.
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    const int pitch = bitmap.pitch;
    for (int y = 0; y < out.height; ++y) {
        // pitch is the byte step between rows and can be larger than the width. When it is
        // negative the rows are stored bottom up, so y = 0 reads the last stored row and the
        // output is always top down.
        const unsigned char* row =
            pitch >= 0 ? bitmap.buffer + static_cast<ptrdiff_t>(y) * pitch
                       : bitmap.buffer + static_cast<ptrdiff_t>(out.height - 1 - y) * (-pitch);
        uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * out.width;
        switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_GRAY:
                std::memcpy(dst, row, static_cast<size_t>(out.width));
                break;
            case FT_PIXEL_MODE_MONO:
                // Eight pixels per byte, highest bit first: x = 10 reads byte 1 with mask 0x20,
                // and a set bit becomes full coverage, 255.
                for (int x = 0; x < out.width; ++x) dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                break;
            case FT_PIXEL_MODE_BGRA:
                // Four bytes per pixel; only the fourth, alpha, is kept as coverage, and the
                // colour is dropped.
                for (int x = 0; x < out.width; ++x) dst[x] = row[x * 4 + 3];
                break;
            default:
                break;  // other modes do not come from FT_RENDER_MODE_NORMAL on outline fonts
        }
    }
    return true;
}
