#pragma once
// UiFonts: the fonts, glyph atlas and text layout the interface shares (one set per process, made
// on first use from the system's default fonts). The atlas holds white glyphs with coverage in
// alpha (RGBA8) so that its pages upload to textures as they are.
#include <memory>

class FontLibrary;
class GlyphAtlas;
class TextLayout;

class UiFonts {
public:
    /// The shared set; the first call loads the default fonts (logging when none was found).
    static UiFonts& Get();
    /// Whether a Latin font was found (without it texts lay out empty).
    bool available() const { return available_; }
    FontLibrary& library() { return *library_; }
    GlyphAtlas& atlas() { return *atlas_; }
    TextLayout& layout() { return *layout_; }

    ~UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

private:
    UiFonts();
    std::unique_ptr<FontLibrary> library_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::unique_ptr<TextLayout> layout_;
    bool available_ = false;
};
