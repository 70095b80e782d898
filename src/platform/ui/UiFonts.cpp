/*
 * Builds the shared font set on the first Get. A failed font load is logged but not fatal: atlas
 * and layout are still made, so the accessors have objects to return.
 */
#include "platform/ui/UiFonts.h"

#include "platform/core/Log.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

namespace {
constexpr int kInitialAtlasPage = 512;   // pixels
constexpr int kMaxAtlasPage = 2048;      // pixels
}  // namespace

UiFonts& UiFonts::Get() {
    static UiFonts instance;
    return instance;
}

UiFonts::UiFonts() : library_(std::make_unique<FontLibrary>()) {
    available_ = library_->LoadDefaultFonts();
    if (!available_) Debug::LogError("UiFonts: no font found; interface texts stay empty");
    GlyphAtlasSettings settings;
    settings.format = AtlasFormat::Rgba8;
    settings.initialPageSize = kInitialAtlasPage;
    settings.maxPageSize = kMaxAtlasPage;
    atlas_ = std::make_unique<GlyphAtlas>(settings);
    layout_ = std::make_unique<TextLayout>(*library_, *atlas_);
}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// declares them.
UiFonts::~UiFonts() = default;
