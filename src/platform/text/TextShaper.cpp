/*
 * Shapes a paragraph in three passes that build on each other: bidi levels for the characters,
 * runs split where level, script or font changes, then HarfBuzz glyphs appended run by run. The
 * passes share one Scratch, whose level, script and font arrays are indexed by character and
 * refilled for each paragraph, so a later pass must not run before an earlier one. Shape puts a
 * least-recently-used cache in front of this work and hands out shared pointers, so a caller's
 * result outlives its eviction.
 */
#include "platform/text/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include "platform/core/Log.h"
#include "platform/text/Font.h"
#include "platform/text/FontLibrary.h"

namespace {

/// Whether a character can make a paragraph need the bidi algorithm (right-to-left letters and the
/// explicit right-to-left controls). Text without any is laid out left to right without FriBiDi.
bool MayBeRightToLeft(char32_t c) {
    // A character matched here needlessly costs only a FriBiDi call, while one left out would keep
    // its paragraph at level 0, unreordered.
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x202B ||
           c == 0x202E || c == 0x2067;
}

bool IsPresentationForm(char32_t c) { return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF); }

// Digits read left to right even inside Arabic, so they look the same in logical and visual order
// and prove nothing about either.
bool IsArabicIndicDigit(char32_t c) { return (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9); }

/// Text a shaper already put in visual order: presentation forms, and no right-to-left letter in
/// logical order.
bool LooksShapedVisual(const std::u32string& text) {
    // One logical-order letter decides against visual at once; forms alone are not enough until
    // the whole text has been scanned. Plain Latin text has no forms and gives false.
    bool forms = false;
    for (char32_t c : text) {
        if (IsPresentationForm(c)) forms = true;
        else if (MayBeRightToLeft(c) && !IsArabicIndicDigit(c)) return false;
    }
    return forms;
}

// The tag lets HarfBuzz pick language-specific glyph forms where a font has them. Common and
// Inherited fall to "en".
const char* LanguageOf(TextScript script) {
    switch (script) {
        case TextScript::Devanagari: return "hi";
        case TextScript::Arabic: return "ar";
        default: return "en";
    }
}

}  // namespace

// Working storage kept between calls to save allocations; it owns the HarfBuzz buffer. This shared
// state is one reason a shaper belongs to a single thread.
struct TextShaper::Scratch {
    hb_buffer_t* buffer = hb_buffer_create();
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<TextScript> scripts;
    std::vector<Font*> charFonts;
    hb_language_t languages[kTextScriptCount] = {};

    Scratch() {
        // Indexed by the enum's value, so TextScript must stay contiguous from 0 and
        // kTextScriptCount must match it.
        for (int i = 0; i < kTextScriptCount; ++i)
            languages[i] = hb_language_from_string(LanguageOf(static_cast<TextScript>(i)), -1);
    }
    ~Scratch() { hb_buffer_destroy(buffer); }
};

TextShaper::TextShaper(FontLibrary& fonts, size_t cacheCapacity)
    : fonts_(fonts), capacity_(cacheCapacity), scratch_(std::make_unique<Scratch>()) {}

// Defined here because destroying the unique_ptr needs the complete Scratch type.
TextShaper::~TextShaper() = default;

void TextShaper::ClearCache() {
    // The index holds views into the strings owned by lru_, so it goes first. The hit and miss
    // counters keep running.
    index_.clear();
    lru_.clear();
}

std::shared_ptr<const ShapedParagraph> TextShaper::Shape(std::u32string_view paragraph, TextDirection direction,
                                                         Font* preferred) {
    // A capacity of 0 turns caching off, and the counters stay untouched.
    if (capacity_ == 0) return ShapeUncached(paragraph, direction, preferred);
    std::u32string key;
    key.reserve(paragraph.size() + 2);
    // The key is direction, font id (0 for none), then the text. The prefix has a fixed length of
    // two, so it cannot be confused with the text after it.
    key.push_back(static_cast<char32_t>(direction));
    key.push_back(preferred ? static_cast<char32_t>(preferred->id()) : char32_t(0));
    key.append(paragraph);
    auto it = index_.find(std::u32string_view(key));
    if (it != index_.end()) {
        ++hits_;
        // Splicing relinks the node without moving it, so the iterator and the key view in index_
        // stay valid.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->value;
    }
    ++misses_;
    std::shared_ptr<const ShapedParagraph> shaped = ShapeUncached(paragraph, direction, preferred);
    lru_.push_front(Entry{std::move(key), shaped});
    // The view must come from the key inside the list node, not from the local string, which has
    // been moved from and dies on return.
    index_.emplace(std::u32string_view(lru_.front().key), lru_.begin());
    while (lru_.size() > capacity_) {
        // Erase from the index while the node still lives, because its key view points into the
        // node.
        index_.erase(std::u32string_view(lru_.back().key));
        lru_.pop_back();
    }
    return shaped;
}

std::shared_ptr<ShapedParagraph> TextShaper::ShapeUncached(std::u32string_view paragraph, TextDirection direction,
                                                           Font* preferred) {
    auto out = std::make_shared<ShapedParagraph>();
    out->text.assign(paragraph);
    const size_t n = out->text.size();
    // Both arrays run parallel to the text; characters that do not start a cluster keep 0 in each.
    out->advances.assign(n, 0.0f);
    out->clusterStart.assign(n, 0);
    if (n == 0) {
        out->rightToLeft = direction == TextDirection::RightToLeft;
        return out;
    }
    ResolveLevels(*out, direction);
    SplitRuns(*out, preferred);
    for (ShapedRun& run : out->runs) ShapeRun(*out, run);
    return out;
}

void TextShaper::ResolveLevels(ShapedParagraph& out, TextDirection direction) {
    Scratch& s = *scratch_;
    const size_t n = out.text.size();
    // Level 0 throughout means plain left to right, which is what the early returns below rely on.
    s.levels.assign(n, 0);
    // Only Auto guesses at visual text; an explicit LeftToRight or RightToLeft goes on to the
    // checks below.
    if (direction == TextDirection::Visual || (direction == TextDirection::Auto && LooksShapedVisual(out.text))) {
        out.rightToLeft = false;
        return;
    }
    // A right-to-left base needs the algorithm even for pure Latin text: the letters then get
    // level 2 and a closing full stop level 1, which moves it to the left end.
    bool needBidi = direction == TextDirection::RightToLeft;
    for (size_t i = 0; i < n && !needBidi; ++i) needBidi = MayBeRightToLeft(out.text[i]);
    if (!needBidi) {
        out.rightToLeft = false;
        return;
    }
    static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
    const auto* chars = reinterpret_cast<const FriBidiChar*>(out.text.data());
    const auto len = static_cast<FriBidiStrIndex>(n);
    s.types.resize(n);
    s.brackets.resize(n);
    fribidi_get_bidi_types(chars, len, s.types.data());
    // Bracket lookup takes the bidi types as input, so they must be filled first.
    fribidi_get_bracket_types(chars, len, s.types.data(), s.brackets.data());
    FriBidiParType base = direction == TextDirection::RightToLeft  ? FRIBIDI_PAR_RTL
                          : direction == TextDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                                                    : FRIBIDI_PAR_ON;
    // Returns 0 on failure. The base goes in as a request and comes back resolved, which is how
    // Auto learns the paragraph's direction.
    if (!fribidi_get_par_embedding_levels_ex(s.types.data(), s.brackets.data(), len, &base, s.levels.data())) {
        Debug::LogWarning("Text: bidi analysis failed; laying the paragraph out left to right");
        s.levels.assign(n, 0);
        base = FRIBIDI_PAR_LTR;
    }
    out.rightToLeft = FRIBIDI_IS_RTL(base);
}

void TextShaper::SplitRuns(ShapedParagraph& out, Font* preferred) {
    Scratch& s = *scratch_;
    const std::u32string& text = out.text;
    const size_t n = text.size();

    // Scripts: spaces, digits and marks take the script of the text before them (or after, at the start).
    s.scripts.resize(n);
    // Common here means that no character with a script of its own has been seen yet.
    TextScript previous = TextScript::Common;
    for (size_t i = 0; i < n; ++i) {
        TextScript raw = ScriptOfCodePoint(text[i]);
        if (raw == TextScript::Common || raw == TextScript::Inherited) {
            s.scripts[i] = previous;
        } else {
            // Backfills the leading neutrals, at most once per paragraph: in "12 ab" the first
            // three characters wait as Common until "a" makes them Latin.
            if (previous == TextScript::Common)
                for (size_t k = 0; k < i; ++k) s.scripts[k] = raw;
            s.scripts[i] = previous = raw;
        }
    }
    if (previous == TextScript::Common) std::fill(s.scripts.begin(), s.scripts.end(), TextScript::Latin);

    // Fonts: marks stay with their base; neutral characters stay with the font before them when it has them.
    s.charFonts.resize(n);
    // Choice order: the previous character's font for marks and neutrals, then the preferred font,
    // then the script's chain. A mark stays with its base's font even if that font lacks it, since
    // splitting the run would stop HarfBuzz from attaching it.
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        const TextScript raw = ScriptOfCodePoint(c);
        Font* font = nullptr;
        if (i > 0 && s.scripts[i] == s.scripts[i - 1] && s.charFonts[i - 1]) {
            if (raw == TextScript::Inherited || (raw == TextScript::Common && s.charFonts[i - 1]->HasGlyph(c)))
                font = s.charFonts[i - 1];
        }
        if (!font && preferred && raw != TextScript::Inherited && preferred->HasGlyph(c)) font = preferred;
        if (!font) font = fonts_.FontFor(c, s.scripts[i]);
        s.charFonts[i] = font;
    }
    // Warns once per shaper, not once per paragraph.
    if (!s.charFonts[0] && !warnedNoFont_) {
        Debug::LogWarning("Text: no font is loaded; text is not drawn");
        warnedNoFont_ = true;
    }

    out.runs.clear();
    size_t start = 0;
    // Goes one step past the end so that i == n closes the last run; the bounds test comes first
    // to keep that step from reading the arrays.
    for (size_t i = 1; i <= n; ++i) {
        if (i < n && s.levels[i] == s.levels[start] && s.scripts[i] == s.scripts[start] &&
            s.charFonts[i] == s.charFonts[start])
            continue;
        ShapedRun run;
        run.font = s.charFonts[start];
        run.script = s.scripts[start];
        run.level = static_cast<uint8_t>(s.levels[start]);
        run.start = static_cast<uint32_t>(start);
        run.end = static_cast<uint32_t>(i);
        out.runs.push_back(run);
        start = i;
    }
}

void TextShaper::ShapeRun(ShapedParagraph& out, ShapedRun& run) {
    run.glyphBegin = run.glyphEnd = static_cast<uint32_t>(out.glyphs.size());
    if (run.start < out.clusterStart.size()) out.clusterStart[run.start] = 1;  // runs never share a cluster
    // Without a font the run keeps an empty glyph range and zero advances, but still covers its
    // characters.
    if (!run.font) return;
    Scratch& s = *scratch_;
    hb_buffer_t* buffer = s.buffer;
    hb_buffer_clear_contents(buffer);
    // The whole paragraph goes in as context so joining and reordering see the neighbours of the run.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(out.text.data()), static_cast<int>(out.text.size()),
                        run.start, static_cast<int>(run.end - run.start));
    // Clearing the buffer also dropped its direction and language, so they are set for each run.
    // Odd levels are right-to-left.
    hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer, s.languages[static_cast<int>(run.script)]);
    // Fills in only what is still unset, here the script, from the run's characters.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(run.font->harfBuzzFont(), buffer, nullptr, 0);

    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    // Converts font units to ems: with 2048 units per em, an advance of 1024 becomes 0.5.
    const float perUnit = 1.0f / static_cast<float>(run.font->unitsPerEm());
    out.glyphs.reserve(out.glyphs.size() + count);
    for (unsigned int g = 0; g < count; ++g) {
        ShapedGlyph glyph;
        glyph.glyph = infos[g].codepoint;
        glyph.cluster = infos[g].cluster;
        glyph.advance = static_cast<float>(positions[g].x_advance) * perUnit;
        glyph.offsetX = static_cast<float>(positions[g].x_offset) * perUnit;
        glyph.offsetY = static_cast<float>(positions[g].y_offset) * perUnit;
        out.glyphs.push_back(glyph);
        if (glyph.cluster < out.text.size()) {
            // Added up because one cluster may yield several glyphs. In the opposite case, a
            // ligature, the whole advance sits on its first character and the others stay at 0
            // with no break allowed before them.
            out.advances[glyph.cluster] += glyph.advance;
            out.clusterStart[glyph.cluster] = 1;
        }
    }
    run.glyphEnd = static_cast<uint32_t>(out.glyphs.size());
}
