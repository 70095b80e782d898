// Text layout speed: glyphs laid out per second for a menu label and a long wrapped paragraph in
// Latin, Hindi and Arabic, with the shaping cache warm (a label redrawn every frame) and cold (text
// that changes every frame). Also the Arabic presentation-form shaper used by the language tables.
// Prints "BENCH <name> <value> <unit>" lines.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/text/ArabicShaper.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextShaper.h"
#include "platform/text/Utf8.h"

namespace {

constexpr double kMinSeconds = 0.3;
constexpr int kLabelSize = 28;
constexpr int kParagraphSize = 18;
constexpr float kParagraphWidth = 520.0f;

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Sample {
    const char* name;
    std::string text;
    bool paragraph;
};

using Clock = std::chrono::steady_clock;

/// Runs `step` until kMinSeconds have passed; returns the calls per second.
template <class F>
double Rate(F&& step) {
    step();  // warm-up: atlas glyphs, allocations
    // The count and the clock start after the warm-up call, so neither includes it.
    long calls = 0;
    const auto start = Clock::now();
    double elapsed = 0.0;
    do {
        // Reading the clock once per 16 calls keeps its cost small beside the work. The loop can
        // only stop after a whole batch, so a slow step overshoots: at 50 ms a call, one batch
        // takes 0.8 s.
        for (int i = 0; i < 16; ++i) step();
        calls += 16;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < kMinSeconds);
    // Divides by the time really spent, not by kMinSeconds, so overshoot does not inflate the
    // rate: 16 calls in 0.8 s give 20 per second.
    return static_cast<double>(calls) / elapsed;
}

}  // namespace

int main() {
    Log::SetLevel(LogLevel::Warning);
    FontLibrary fonts;
    if (!fonts.LoadDefaultFonts()) {
        std::fprintf(stderr, "bench_text: no fonts\n");
        return 1;
    }
    GlyphAtlas atlas;
    TextLayout layout(fonts, atlas);

    const Sample samples[] = {
        {"latin_label", "Start Match", false},
        {"latin_paragraph",
         Repeat("Capture the lighthouse before the storm closes in, then hold the ridge until the supply drop "
                "lands. Squads that stay together earn a bonus for every revive. ", 4),
         true},
        {"hindi_label", "मैच शुरू करें", false},
        {"hindi_paragraph",
         Repeat("तूफ़ान आने से पहले प्रकाशस्तंभ पर कब्ज़ा करें, फिर सामान गिरने तक पहाड़ी को संभाले रखें। "
                "साथ रहने वाली टीमों को हर पुनर्जीवन पर बोनस मिलता है। ", 4),
         true},
        {"arabic_label", "ابدأ المباراة", false},
        {"arabic_paragraph",
         Repeat("استولِ على المنارة قبل أن تقترب العاصفة، ثم احتفظ بالتلة حتى تهبط الإمدادات. "
                "الفرق التي تبقى معاً تكسب مكافأة عن كل إنعاش 25 مرة. ", 4),
         true},
    };

    TextLayoutResult result;
    for (const Sample& s : samples) {
        TextLayoutSettings settings;
        settings.fontSize = s.paragraph ? kParagraphSize : kLabelSize;
        settings.boxSize = s.paragraph ? Vector2(kParagraphWidth, 0.0f) : Vector2(300.0f, 60.0f);
        settings.horizontal = s.paragraph ? HorizontalAlign::Left : HorizontalAlign::Center;
        settings.vertical = VerticalAlign::Middle;
        layout.Layout(s.text, settings, result);
        // Text and settings stay the same for the rest of this pass, so one count serves both
        // runs: 11 quads at 1000 layouts per second are reported as 11000 glyphs/s.
        const double glyphs = static_cast<double>(result.quads.size());

        const double warm = Rate([&] { layout.Layout(s.text, settings, result); });
        // The clear sits inside the timed step, so each call has to shape again and the cost of
        // clearing counts towards the cold figure. The atlas object is shared with the warm run.
        const double cold = Rate([&] {
            layout.shaper().ClearCache();
            layout.Layout(s.text, settings, result);
        });
        std::printf("BENCH text_layout_%s_cached %.0f glyphs/s\n", s.name, warm * glyphs);
        std::printf("BENCH text_layout_%s_uncached %.0f glyphs/s\n", s.name, cold * glyphs);
        // Turns calls per second into microseconds per call: 4000 layouts per second print as 250
        // us.
        std::printf("BENCH text_layout_%s_uncached_time %.2f us\n", s.name, 1e6 / cold);
        if (s.paragraph) std::printf("BENCH text_layout_%s_lines %zu lines\n", s.name, result.lines.size());
    }

    // Index 5 is arabic_paragraph. Adding or reordering samples ahead of it changes which text the
    // shaper is measured on.
    const std::string arabic = samples[5].text;
    const double shapes = Rate([&] { (void)ArabicShaper::Shape(std::string_view(arabic)); });
    // The rate is scaled by the decoded length because Arabic letters take two bytes each in
    // UTF-8; arabic.size() would nearly double it.
    std::printf("BENCH arabic_shaper_paragraph %.0f chars/s\n", shapes * static_cast<double>(Utf8::Decode(arabic).size()));
    // One atlas serves all six samples, so this covers every script at both font sizes.
    std::printf("BENCH text_atlas_pages %d pages\n", atlas.pageCount());
    return 0;
}
