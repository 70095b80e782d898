// Pictures: PNG files load (a broken or missing one gives the magenta placeholder and an error
// line), the painter's shapes cover what they should, and every icon is drawn.
#include <fstream>

#include "content/tables/Icons.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpritePainter.h"
#include "support/TempDir.h"

namespace {

void ExpectPlaceholder(const SpritePtr& s) {
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->hasPixels());
    EXPECT_EQ(s->GetPixel(0, 0), Sprite::kPlaceholderColor);
    EXPECT_EQ(s->GetPixel(s->width - 1, s->height - 1), Sprite::kPlaceholderColor);
}

}  // namespace

TEST(SpriteTest, LoadsPngAndFallsBackToThePlaceholder) {
    TempDir dir;
    // A 3x2 picture: red, green, blue on top; transparent, white, grey below.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                       0, 0, 0, 0, 255, 255, 255, 255, 128, 128, 128, 255};
    const std::string good = dir.path() + "/good.png";
    ASSERT_TRUE(Screenshot::WritePng(good, 3, 2, rgba));
    const SpritePtr s = Sprite::LoadPNG(good);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    EXPECT_EQ(s->pixels, rgba);
    EXPECT_EQ(s->GetPixel(2, 0), Color::blue());
    EXPECT_EQ(s->name, good);

    const std::string broken = dir.path() + "/broken.png";
    std::ofstream(broken) << "\x89PNG\r\n not really";
    LogCapture cap;
    ExpectPlaceholder(Sprite::LoadPNG(broken));
    EXPECT_TRUE(cap.Contains("broken.png"));
    EXPECT_TRUE(cap.Contains("placeholder"));
    cap.Clear();
    ExpectPlaceholder(Sprite::LoadPNG(dir.path() + "/missing.png"));
    EXPECT_TRUE(cap.Contains("missing.png"));
    cap.Clear();
    ExpectPlaceholder(Sprite::FromPixels("short", 4, 4, std::vector<uint8_t>(10)));
    EXPECT_TRUE(cap.Contains("short"));
}

TEST(SpriteTest, PainterShapesCoverTheirArea) {
    SpritePainter p(64, 64);
    p.FillCircle(Vector2(16, 16), 10, Color::red());
    p.Ring(Vector2(48, 16), 12, 3, Color::green());
    p.FillRect(Rect(4, 40, 20, 10), Color::blue());
    p.Line(Vector2(32, 60), Vector2(60, 60), 4, Color::white());
    p.FillTriangle(Vector2(40, 34), Vector2(60, 34), Vector2(50, 54), Color::yellow());
    struct Probe {
        int x, y;
        Color expect;
    };
    const Probe probes[] = {
        {16, 16, Color::red()},   {16, 3, Color::clear()},    // circle centre / outside
        {48, 5, Color::green()},  {48, 16, Color::clear()},   // on the ring / its hole
        {10, 45, Color::blue()},  {10, 52, Color::clear()},   // rectangle / below it
        {45, 59, Color::white()}, {45, 55, Color::clear()},   // line / beside it
        {50, 40, Color::yellow()}, {41, 52, Color::clear()},  // triangle / outside its slope
    };
    for (const Probe& pr : probes) {
        const Color c = pr.expect.a == 0 ? Color::clear() : pr.expect;
        const Color got = p.GetPixel(pr.x, pr.y);
        if (c.a == 0) EXPECT_EQ(got.a, 0.0f) << pr.x << "," << pr.y;
        else
            for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(got.byte(ch), c.byte(ch)) << pr.x << "," << pr.y;
    }
    // Edges are blended: the circle's rim is partly covered.
    const Color rim = p.GetPixel(22, 23);  // its centre lies 9.9 px from the circle's
    EXPECT_GT(rim.a, 0.0f);
    EXPECT_LT(rim.a, 1.0f);
}

TEST(SpriteTest, EveryIconIsDrawnAndShared) {
    for (const std::string& name : content::Icons::Names()) {
        const SpritePtr s = content::Icons::Get(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->width, content::Icons::kSize) << name;
        int opaque = 0;
        for (size_t i = 3; i < s->pixels.size(); i += 4) opaque += s->pixels[i] > 200;
        const int total = s->width * s->height;
        // Something is drawn, and it is a shape rather than a filled square.
        EXPECT_GT(opaque, total / 20) << name;
        EXPECT_LT(opaque, total * 9 / 10) << name;
        EXPECT_EQ(s.get(), content::Icons::Get(name).get()) << name;
    }
    EXPECT_NE(content::Icons::RankBadge(1)->pixels, content::Icons::RankBadge(2)->pixels);
    EXPECT_EQ(content::Icons::RankBadge(42).get(), content::Icons::RankBadge(10).get());
    LogCapture cap;
    const SpritePtr unknown = content::Icons::Get("no-such-icon");
    EXPECT_EQ(unknown->GetPixel(0, 0), Sprite::kPlaceholderColor);
    EXPECT_TRUE(cap.Contains("no-such-icon"));
}
