// What the canvases would draw, read from the draw list headless: hierarchy and canvas order,
// group alpha, mask clip rectangles, image fills (radial ones included), and text quads for Latin,
// Devanagari and Arabic inside their rectangles.
#include <array>
#include <cmath>

#include "platform/text/TextLayout.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiTestSupport.h"

using namespace uitest;

class DrawListTest : public UiFixture {
protected:
    // Rebuilds the shared list from the current state of the canvases, so a test changes a
    // component and calls this again. The returned reference leads to contents that the next call
    // replaces: check one result before asking for another.
    const std::vector<UiQuad>& Build() {
        EventSystem::Install()->renderer().Build(list);
        return list.quads();
    }
    UiDrawList list;
};

TEST_F(DrawListTest, DrawsInHierarchyAndCanvasOrder) {
    // Top is created first but has the higher order, so creation order alone would put its red
    // image at the front of the list.
    Canvas* top = MakeCanvas("Top", 1);
    Canvas* bottom = MakeCanvas("Bottom", 0);
    MakeImage(top->transform(), "T", 0, 0, 10, 10)->color = Color(1, 0, 0);
    Image* parent = MakeImage(bottom->transform(), "P", 0, 0, 10, 10);
    parent->color = Color(0, 1, 0);
    MakeImage(parent->transform(), "C", 0, 0, 10, 10)->color = Color(0, 0, 1);
    MakeImage(bottom->transform(), "S", 0, 0, 10, 10)->color = Color(1, 1, 0);
    const auto& q = Build();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].color, Color(0, 1, 0));  // P
    EXPECT_EQ(q[1].color, Color(0, 0, 1));  // its child
    EXPECT_EQ(q[2].color, Color(1, 1, 0));  // the later sibling
    EXPECT_EQ(q[3].color, Color(1, 0, 0));  // the canvas with the higher order
}

TEST_F(DrawListTest, GroupAlphaMasksAndHiddenMaskGraphics) {
    Canvas* canvas = MakeCanvas();
    GameObject* panel = MakeRect(canvas->transform(), "Panel", 100, 100, 200, 100);
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = MakeRect(panel->transform(), "Inner", 0, 0, 200, 100);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* faded = inner->AddComponent<Image>();
    faded->color = Color(1, 1, 1, 0.8f);
    const auto& q = Build();
    ASSERT_EQ(q.size(), 1u);
    // Nested group alphas multiply with the image's own: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_NEAR(q[0].color.a, 0.2f, 1e-5f);

    GameObject* view = MakeRect(canvas->transform(), "View", 400, 400, 100, 100);
    view->AddComponent<Image>();
    Mask* mask = view->AddComponent<Mask>();
    GameObject* sub = MakeRect(view->transform(), "Sub", 10, 10, 50, 50);
    // Nested masks intersect: View spans 400 to 500 on both axes, and Sub, placed 10 units inside
    // it, spans 410 to 460, which becomes the clip for Deep. Deep itself runs from x = 310 to 710,
    // so it sticks out on both sides.
    sub->AddComponent<RectMask2D>();
    MakeImage(sub->transform(), "Deep", -100, 0, 400, 20);
    MakeImage(view->transform(), "Outside", 500, 0, 10, 10);  // entirely clipped away: culled
    const auto& q2 = Build();
    ASSERT_EQ(q2.size(), 3u);
    EXPECT_FALSE(q2[1].clipped);  // the mask's own graphic
    const UiQuad& deep = q2[2];
    ASSERT_TRUE(deep.clipped);
    EXPECT_EQ(deep.clip.x, 410);
    EXPECT_EQ(deep.clip.y, 410);
    EXPECT_EQ(deep.clip.width, 50);
    mask->showMaskGraphic = false;
    EXPECT_EQ(Build().size(), 2u);
}

TEST_F(DrawListTest, HorizontalAndVerticalFills) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage(canvas->transform(), "Bar", 0, 0, 200, 100);
    img->type = Image::Type::Filled;
    img->fillAmount = 0.25f;
    struct Case {
        Image::FillMethod method;
        int origin;
        Rect screen, uv;
    };
    // Each entry gives the screen rectangle and the matching part of the picture for a quarter
    // fill: of 200 units in width 50 remain, starting at 0 from the left or at 200 - 50 = 150 from
    // the right, where u starts at 0.75.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::kOriginLeft, {0, 0, 50, 100}, {0, 0, 0.25f, 1}},
        {Image::FillMethod::Horizontal, Image::kOriginRight, {150, 0, 50, 100}, {0.75f, 0, 0.25f, 1}},
        {Image::FillMethod::Vertical, Image::kOriginBottom, {0, 0, 200, 25}, {0, 0, 1, 0.25f}},
        {Image::FillMethod::Vertical, Image::kOriginTop, {0, 75, 200, 25}, {0, 0.75f, 1, 0.25f}},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        const auto& q = Build();
        ASSERT_EQ(q.size(), 1u);
        // corners[0] is the lower-left and corners[2] the upper-right corner of the piece.
        EXPECT_EQ(q[0].corners[0], Vector2(c.screen.x, c.screen.y));
        EXPECT_EQ(q[0].corners[2], Vector2(c.screen.xMax(), c.screen.yMax()));
        EXPECT_NEAR(q[0].uv.x, c.uv.x, 1e-6f);
        EXPECT_NEAR(q[0].uv.width, c.uv.width, 1e-6f);
        EXPECT_NEAR(q[0].uv.height, c.uv.height, 1e-6f);
    }
    img->fillAmount = 0.0f;
    EXPECT_TRUE(Build().empty());
}

TEST_F(DrawListTest, RadialFillCoversTheSweptAngle) {
    Canvas* canvas = MakeCanvas();
    // 200x200 image centred at (200, 200); probes 60 px from the centre at clock positions.
    Image* img = MakeImage(canvas->transform(), "Cooldown", 100, 100, 200, 200);
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = Image::kRadialTop;
    // Turns a clock angle into a point. Clock angles run clockwise from the top, cos and sin
    // counterclockwise from the right, hence 90 minus the angle: clock 0 gives (200, 260) and
    // clock 90 gives (260, 200).
    const auto probe = [](float clockDegrees) {
        const float a = (90.0f - clockDegrees) * Mathf::Deg2Rad;
        return Vector2(200 + 60 * std::cos(a), 200 + 60 * std::sin(a));
    };
    struct Case {
        float fill;
        bool clockwise;
        std::vector<float> covered, uncovered;  // clock angles, 0 at the top, clockwise
    };
    // The swept angle is fill * 360: 0.1 ends at 36 degrees, 0.3 at 108, 0.6 at 216 and 0.99 at
    // 356.4, with probes on both sides of that edge. Counterclockwise, 0.3 sweeps from 360 down to
    // 252, so 260 is covered and 200 is not.
    const Case cases[] = {
        {0.1f, true, {10, 30}, {45, 300, 180}},
        {0.3f, true, {10, 80, 100}, {120, 200, 350}},
        {0.6f, true, {170, 200}, {230, 300}},
        {0.99f, true, {10, 180, 350}, {358.9f}},
        {0.3f, false, {350, 280, 260}, {10, 200}},
    };
    for (const Case& c : cases) {
        img->fillAmount = c.fill;
        img->fillClockwise = c.clockwise;
        const auto& q = Build();
        for (float a : c.covered) EXPECT_TRUE(Covered(q, probe(a))) << "fill " << c.fill << " at " << a;
        for (float a : c.uncovered) EXPECT_FALSE(Covered(q, probe(a))) << "fill " << c.fill << " at " << a;
    }
    // Each piece shows the part of the picture under it: texture coordinates follow position.
    img->fillAmount = 0.3f;
    img->fillClockwise = true;
    for (const UiQuad& q : Build())
        for (int i = 0; i < 3; ++i) {
            // Spells out the uv rectangle in corner order, clockwise from the lower left. The
            // image starts at (100, 100) and measures 200, so a piece corner at the centre (200,
            // 200) must carry uv (0.5, 0.5).
            const Vector2 uvCorner[4] = {{q.uv.x, q.uv.y}, {q.uv.x, q.uv.yMax()}, {q.uv.xMax(), q.uv.yMax()}, {q.uv.xMax(), q.uv.y}};
            EXPECT_NEAR(uvCorner[i].x, (q.corners[i].x - 100) / 200, 1e-4f);
            EXPECT_NEAR(uvCorner[i].y, (q.corners[i].y - 100) / 200, 1e-4f);
        }
}

TEST_F(DrawListTest, SlicedImagesKeepTheirBorders) {
    Canvas* canvas = MakeCanvas();
    SpritePtr frame = Sprite::FromPixels("frame", 32, 32, std::vector<uint8_t>(32 * 32 * 4, 255));
    frame->border = SpriteBorder{8, 8, 8, 8};
    Image* img = MakeImage(canvas->transform(), "Panel", 0, 0, 300, 100);
    img->sprite = frame;
    img->type = Image::Type::Sliced;
    const auto& q = Build();
    // Borders of 8 cut the image into three columns and three rows. Index 0 is the lower-left
    // piece and index 4 the middle one, whose upper-right corner is at (300 - 8, 100 - 8).
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q[0].corners[2], Vector2(8, 8));          // lower-left corner piece stays 8x8
    EXPECT_NEAR(q[0].uv.width, 8.0f / 32.0f, 1e-6f);
    EXPECT_EQ(q[4].corners[2], Vector2(292, 92));       // the middle stretches
    img->fillCenter = false;
    EXPECT_EQ(Build().size(), 8u);
}

TEST_F(DrawListTest, TextsInEveryScriptLandInTheirRectangles) {
    Canvas* canvas = MakeCanvas();
    struct Case {
        const char* text;
        TextAnchor align;
    };
    const Case cases[] = {
        {"Hello world", TextAnchor::MiddleLeft},
        {"नमस्ते दुनिया", TextAnchor::MiddleCenter},
        {"مرحبا بالعالم", TextAnchor::MiddleRight},
    };
    std::vector<Text*> texts;
    for (int i = 0; i < 3; ++i) {
        Text* t = MakeRect(canvas->transform(), "Text" + std::to_string(i), 100, 100 + 100.0f * i, 400, 60)->AddComponent<Text>();
        t->SetText(cases[i].text);
        t->alignment = cases[i].align;
        t->fontSize = 32;
        texts.push_back(t);
    }
    const auto& q = Build();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].text);
        const Rect box(100, 100 + 100.0f * i, 400, 60);
        int glyphs = 0;
        float minX = 1e9f, maxX = -1e9f;
        for (const UiQuad& g : q) {
            // Picks this text's glyphs out of the shared list by their lower edge, skipping quads
            // without a glyph page. The 20 units under the box leave room for descenders and
            // marks; the bands 80 to 160, 180 to 260 and 280 to 360 do not meet, so no glyph is
            // counted for two texts.
            if (g.glyphPage < 0 || g.corners[0].y < box.y - 20 || g.corners[0].y > box.yMax()) continue;
            ++glyphs;
            minX = Mathf::Min(minX, g.corners[0].x);
            maxX = Mathf::Max(maxX, g.corners[2].x);
            EXPECT_GE(g.corners[0].x, box.x - 2);
            EXPECT_LE(g.corners[2].x, box.xMax() + 2);
            EXPECT_LE(g.corners[2].y, box.yMax() + 2);
        }
        EXPECT_GE(glyphs, 5);
        // Alignment: left text starts at the left edge, right text ends at the right edge.
        if (cases[i].align == TextAnchor::MiddleLeft) {
            EXPECT_LT(minX - box.x, 6);
        } else if (cases[i].align == TextAnchor::MiddleRight) {
            EXPECT_LT(box.xMax() - maxX, 6);
        } else {
            EXPECT_NEAR((minX + maxX) * 0.5f, box.center().x, 8);
        }
    }
    // The Arabic line is laid out right to left.
    const TextLayoutResult& arabic = texts[2]->Layout();
    ASSERT_FALSE(arabic.lines.empty());
    EXPECT_TRUE(arabic.lines[0].rightToLeft);

    // Wrapping and truncation: a long line wraps inside 120 units; lines below the box are dropped.
    Text* narrow = MakeRect(canvas->transform(), "Narrow", 700, 100, 120, 40)->AddComponent<Text>();
    narrow->SetText("one two three four five six seven");
    narrow->fontSize = 16;
    EXPECT_GT(narrow->Layout().lines.size(), 2u);
    // Counts glyphs whose lower-left corner, moved in by half a unit, lies in r. It builds the
    // list anew on each call, so a changed setting on the text takes effect without any other
    // step.
    const auto countIn = [&](const Rect& r) {
        int n = 0;
        for (const UiQuad& g : Build())
            if (g.glyphPage >= 0 && r.Contains(g.corners[0] + Vector2(0.5f, 0.5f))) ++n;
        return n;
    };
    // The strip directly under the narrow box, whose lower edge is at y = 100. The other texts lie
    // far to the left of x = 700 and add no glyphs here.
    const Rect below(700, 0, 200, 100);
    EXPECT_EQ(countIn(below), 0);
    narrow->verticalOverflow = Text::VerticalOverflow::Overflow;
    EXPECT_GT(countIn(below), 0);

    // Best fit picks the largest size that fits.
    Text* fit = MakeRect(canvas->transform(), "Fit", 700, 400, 300, 50)->AddComponent<Text>();
    fit->SetText("FIT");
    fit->resizeTextForBestFit = true;
    fit->resizeTextMinSize = 8;
    fit->resizeTextMaxSize = 200;
    // usedFontSize reports the outcome of a layout, so lay out first. Three letters leave much of
    // the 300 width unused, so the height of 50 limits the size, far below the maximum of 200.
    fit->Layout();
    EXPECT_GT(fit->usedFontSize(), 24);
    EXPECT_LT(fit->usedFontSize(), 60);
    EXPECT_LE(fit->Layout().size.y, 50.5f);
}

// A ring drawn large leaves out its clear middle: every point the segments cover shows the picture
// where the whole quad would have shown it, and every point left out would have sampled only clear
// texels. Drawn below its own size, or without a clear middle, it stays one quad.
TEST_F(DrawListTest, LargeRingsLeaveOutTheirClearMiddle) {
    // Makes a 64x64 white picture whose alpha forms a ring with edges that fade over one pixel.
    // The outer radius is 31; an innerShare of 0.9 puts the inner edge at 27.9, so alpha is 0 up
    // to 27.4 and full from 28.4. With 0 the centre stays solid: the nearest pixel centre is 0.71
    // away, and 0.71 + 0.5 clamps to 1.
    const auto round = [](const std::string& name, float innerShare) {
        constexpr int n = 64;
        std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 255);
        const float r = n * 0.5f - 1.0f, inner = r * innerShare;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float d = std::hypot(x + 0.5f - n * 0.5f, y + 0.5f - n * 0.5f);
                const float a = Mathf::Clamp01(r - d + 0.5f) * Mathf::Clamp01(d - inner + 0.5f);
                px[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f);
            }
        return Sprite::FromPixels(name, n, n, std::move(px));
    };
    const SpritePtr ring = round("ring", 0.9f), disc = round("disc", 0.0f);
    // Whether bilinear sampling at uv (v = 0 at the bottom row) reads any texel that shows.
    const auto seesAnything = [&ring](Vector2 uv) {
        // Texel centres lie at half positions: u = 0.5 gives 31.5, so columns 31 and 32 are read.
        // Rows count from the top, which is why v is flipped.
        const float tx = uv.x * ring->width - 0.5f, ty = (1.0f - uv.y) * ring->height - 0.5f;
        for (int y : {static_cast<int>(std::floor(ty)), static_cast<int>(std::floor(ty)) + 1})
            for (int x : {static_cast<int>(std::floor(tx)), static_cast<int>(std::floor(tx)) + 1})
                if (ring->GetPixel(x, y).a > 0.0f) return true;
        return false;
    };
    Canvas* canvas = MakeCanvas();
    const Rect at(100, 50, 300, 200);  // stretched: the ring is an ellipse
    Image* img = MakeImage(canvas->transform(), "Ring", at.x, at.y, at.width, at.height);
    img->sprite = ring;
    const auto& q = Build();
    ASSERT_GT(q.size(), 8u);
    int covered = 0, total = 0;
    // Samples the rectangle every 2 units, 150 by 100 points. The uv in whole is what one plain
    // quad would show at that point.
    for (float py = at.y + 0.3f; py < at.yMax(); py += 2.0f)
        for (float px = at.x + 0.3f; px < at.xMax(); px += 2.0f) {
            const Vector2 p(px, py), whole((px - at.x) / at.width, (py - at.y) / at.height);
            int hits = 0;
            for (const UiQuad& quad : q) {
                ASSERT_TRUE(quad.cornerUvs);
                for (const auto& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
                    const Vector2 a = quad.corners[t[0]], b = quad.corners[t[1]], c = quad.corners[t[2]];
                    // det is twice the signed area of the triangle; a degenerate one covers
                    // nothing and would cause a division by zero. Dividing by det also makes s and
                    // u, the weights of b and c, independent of winding, so the point is inside
                    // when neither is negative and their sum is at most 1.
                    const float det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
                    if (std::abs(det) < 1e-6f) continue;
                    const float s = ((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) / det;
                    const float u = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / det;
                    if (s < 0 || u < 0 || s + u > 1) continue;
                    ++hits;
                    const Vector2 uv = quad.uvs[t[0]] + (quad.uvs[t[1]] - quad.uvs[t[0]]) * s +
                                       (quad.uvs[t[2]] - quad.uvs[t[0]]) * u;
                    EXPECT_NEAR(uv.x, whole.x, 1e-4f);
                    EXPECT_NEAR(uv.y, whole.y, 1e-4f);
                }
            }
            EXPECT_LE(hits, 1) << "drawn twice at " << px << "," << py;
            if (hits == 0) {
                EXPECT_FALSE(seesAnything(whole)) << "left out a visible point at " << px << "," << py;
            }
            covered += hits;
            ++total;
        }
    // The visible band is about 14 percent of the picture, pi * (31^2 - 27.9^2) / 64^2, so
    // segments that follow it closely stay well below half.
    EXPECT_LT(covered, total / 2);  // most of the quad was clear middle

    img->rectTransform()->sizeDelta = Vector2(40, 40);  // smaller than the picture
    ASSERT_EQ(Build().size(), 1u);
    EXPECT_FALSE(Build()[0].cornerUvs);
    // 300 exceeds the picture's 64, so size alone would allow segments; it is the solid centre of
    // the disc that keeps it one quad.
    img->rectTransform()->sizeDelta = Vector2(300, 300);
    img->sprite = disc;
    ASSERT_EQ(Build().size(), 1u);
    EXPECT_FALSE(Build()[0].cornerUvs);
}
