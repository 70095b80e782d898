#pragma once
// Text: a label of the interface, laid out in its rectangle by the text module (shaping for every
// script the fonts cover, right-to-left paragraphs reordered), with alignment, wrapping, overflow
// and optional best fit.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/text/TextScript.h"
#include "platform/ui/Graphic.h"

class Font;
struct TextLayoutResult;

/// Where the text block sits in the rectangle.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    /// Wrap breaks lines at the rectangle's width; Overflow keeps each paragraph on one line.
    enum class HorizontalOverflow { Wrap, Overflow };
    /// Truncate drops the lines after the first that do not fit wholly in the rectangle; Overflow
    /// draws them beyond it.
    enum class VerticalOverflow { Truncate, Overflow };

    Text();
    ~Text() override;

    /// UTF-8 content; "\n" starts a new line.
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    /// Pixels per em in canvas units (scaled with the canvas).
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    /// Multiplies the distance between baselines.
    float lineSpacing = 1.0f;
    /// Base direction of the paragraphs; Auto follows the first strong letter (Arabic reads
    /// right-to-left).
    TextDirection direction = TextDirection::Auto;
    /// The label's own font, tried first for every character it has (null: the default fonts of
    /// each script). Fonts come from the interface's FontLibrary (UiFonts) and live for the run.
    Font* font = nullptr;
    /// Picks the largest size in [resizeTextMinSize, resizeTextMaxSize] that fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    /// The font size used at the last layout (differs from fontSize with best fit).
    int usedFontSize() const { return usedFontSize_; }
    /// Width of the text on one line per paragraph, in canvas units.
    float preferredWidth() const;
    /// Height of the text wrapped at the rectangle's width, in canvas units.
    float preferredHeight() const;
    /// Lays the text out now for the current rectangle at one pixel per canvas unit and returns the
    /// result (tests, measuring); glyph rectangles have their origin at the rectangle's lower-left
    /// corner.
    const TextLayoutResult& Layout();

    void Populate(UiDrawList& out, const Rect& rect) override;

private:
    /// Lays out for a box of `box` canvas units drawn at `scale` pixels per unit; the result is in
    /// pixels.
    const TextLayoutResult& LayoutFor(Vector2 box, float scale);
    int BestFitSize(Vector2 box) const;
    bool LineFits(int line, float boxHeight) const;

    std::string text_;
    std::unique_ptr<TextLayoutResult> layout_;
    std::string laidText_;
    uint64_t laidKey_ = 0;
    uint64_t laidGeneration_ = ~0ull;
    int usedFontSize_ = 0;
};
