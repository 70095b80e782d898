/*
 * Turns a string into glyph quads and keeps the last result. Populate asks LayoutFor for a layout
 * in screen pixels, drops lines that do not fit and scales the quads back to canvas units for the
 * draw list. LayoutFor reuses layout_ while the key made from the settings, the text and the atlas
 * generation are unchanged. The reference it returns is to layout_ itself, so the next layout
 * changes what the caller sees.
 */
#include "platform/ui/Text.h"

#include <cstring>
#include <functional>

#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFonts.h"

namespace {
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1024;
constexpr float kFitSlack = 0.5f;  // canvas units a line may stick out and still count as fitting

HorizontalAlign HorizontalOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return HorizontalAlign::Left;
        case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return HorizontalAlign::Center;
        default: return HorizontalAlign::Right;
    }
}

VerticalAlign VerticalOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return VerticalAlign::Top;
        case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return VerticalAlign::Middle;
        default: return VerticalAlign::Bottom;
    }
}

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
}  // namespace

Text::Text() : layout_(std::make_unique<TextLayoutResult>()) {}
Text::~Text() = default;

int Text::BestFitSize(Vector2 box) const {
    // The two limits may be given in either order.
    int lo = Mathf::Clamp(Mathf::Min(resizeTextMinSize, resizeTextMaxSize), kMinFontSize, kMaxFontSize);
    int hi = Mathf::Clamp(Mathf::Max(resizeTextMinSize, resizeTextMaxSize), kMinFontSize, kMaxFontSize);
    TextLayoutSettings s;
    s.boxSize = box;
    s.wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    s.lineSpacing = lineSpacing;
    s.direction = direction;
    s.font = font;
    TextLayout& layout = UiFonts::Get().layout();
    const auto fits = [&](int size) {
        s.fontSize = size;
        const Vector2 m = layout.Measure(text_, s);
        return m.y <= box.y + kFitSlack && m.x <= box.x + kFitSlack;
    };
    // The smallest size is used even when it does not fit.
    if (!fits(lo)) return lo;
    while (lo < hi) {  // largest size that fits
        // Rounds up so that the range always shrinks: with lo = 10 and hi = 11, mid is 11.
        // Rounding down would give 10 and, when that fits, loop for ever.
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

const TextLayoutResult& Text::LayoutFor(Vector2 unitsBox, float scale) {
    UiFonts& fonts = UiFonts::Get();
    // Written as a negation so that NaN is caught too.
    if (!(scale > 0.0f) || !Mathf::IsFinite(scale)) scale = 1.0f;
    // Best fit works in canvas units, before scaling. It runs ahead of the cache check because the
    // key needs the size.
    const int unitSize = resizeTextForBestFit ? BestFitSize(unitsBox) : Mathf::Clamp(fontSize, kMinFontSize, kMaxFontSize);
    // Glyphs are rasterised at the size they cover on the screen so that scaled canvases stay sharp.
    const int size = Mathf::Clamp(Mathf::RoundToInt(static_cast<float>(unitSize) * scale), kMinFontSize, kMaxFontSize);
    const Vector2 box = unitsBox * scale;
    uint64_t key = 1469598103934665603ull;
    // A setting that changes the layout must be in this list, or a stale result would be returned.
    // verticalOverflow is left out because LineFits applies it when drawing. The font counts by
    // its address.
    for (uint64_t v : {static_cast<uint64_t>(size), Bits(box.x), Bits(box.y), static_cast<uint64_t>(alignment),
                       static_cast<uint64_t>(horizontalOverflow), Bits(lineSpacing), static_cast<uint64_t>(direction),
                       static_cast<uint64_t>(reinterpret_cast<uintptr_t>(font))})
        key = Mix(key, v);
    // The text is not part of the key, so it is compared whole. The generation check rejects a
    // result whose uv values belong to an earlier state of the atlas.
    if (key == laidKey_ && laidGeneration_ == fonts.atlas().generation() && laidText_ == text_) return *layout_;
    TextLayoutSettings s;
    s.fontSize = size;
    s.boxSize = box;
    s.horizontal = HorizontalOf(alignment);
    s.vertical = VerticalOf(alignment);
    s.wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    s.lineSpacing = lineSpacing;
    s.direction = direction;
    s.font = font;
    if (fonts.available()) fonts.layout().Layout(text_, s, *layout_);
    else layout_->Clear();
    usedFontSize_ = unitSize;
    laidKey_ = key;
    laidText_ = text_;
    // Laying out may have grown the atlas; the result's own stamp is what its uv values match.
    laidGeneration_ = layout_->atlasGeneration;
    return *layout_;
}

const TextLayoutResult& Text::Layout() {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : RectTransform::FrameOf(gameObject()).rect;
    return LayoutFor(r.size(), 1.0f);
}

// Measures at fontSize even when best fit is on.
float Text::preferredWidth() const {
    TextLayoutSettings s;
    s.fontSize = Mathf::Clamp(fontSize, kMinFontSize, kMaxFontSize);
    s.wrap = false;
    s.lineSpacing = lineSpacing;
    s.direction = direction;
    s.font = font;
    return UiFonts::Get().layout().Measure(text_, s).x;
}

float Text::preferredHeight() const {
    TextLayoutSettings s;
    s.fontSize = Mathf::Clamp(fontSize, kMinFontSize, kMaxFontSize);
    s.boxSize = Vector2(RectTransform::FrameOf(gameObject()).rect.width, 0.0f);
    s.wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    s.lineSpacing = lineSpacing;
    s.direction = direction;
    s.font = font;
    return UiFonts::Get().layout().Measure(text_, s).y;
}

// Reads layout_, so LayoutFor must have run before, and `line` must be an index into its lines.
bool Text::LineFits(int line, float boxHeight) const {
    // The first line always shows, even when the rectangle is too short for it.
    if (verticalOverflow == VerticalOverflow::Overflow || line == 0) return true;
    const TextLine& l = layout_->lines[line];
    // Heights count up from the bottom of the box. With ascent 20, descent 5 and a box 50 high,
    // the baseline must lie between 4.5 and 30.5.
    return l.baseline - layout_->descent >= -kFitSlack && l.baseline + layout_->ascent <= boxHeight + kFitSlack;
}

void Text::Populate(UiDrawList& out, const Rect& rect) {
    if (text_.empty() || rect.width <= 0 || rect.height <= 0) return;
    float scale = out.frame().ScaleX();
    if (!(scale > 0.0f) || !Mathf::IsFinite(scale)) scale = 1.0f;
    const TextLayoutResult& r = LayoutFor(rect.size(), scale);
    const float inv = 1.0f / scale;
    for (const GlyphQuad& q : r.quads) {
        if (q.line < 0 || q.line >= static_cast<int>(r.lines.size()) || !LineFits(q.line, rect.height * scale)) continue;
        // At scale 2, a quad 16 pixels wide at x = 30 becomes 8 units wide, 15 units from rect.x.
        const Rect local(rect.x + q.screen.x * inv, rect.y + q.screen.y * inv, q.screen.width * inv, q.screen.height * inv);
        // Atlas coordinates count rows from the top; textures count v from the bottom.
        const Rect uv(q.uv.x, 1.0f - q.uv.y - q.uv.height, q.uv.width, q.uv.height);
        out.AddRect(local, uv, nullptr, color, q.page);
    }
}
