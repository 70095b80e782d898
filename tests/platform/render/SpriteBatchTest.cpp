// Screen-space quads for the interface and the overlay, without a GPU.
#include "RenderTestSupport.h"
#include "platform/render/Graphics.h"
#include "platform/render/Overlay.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/Texture.h"

using namespace rendertest;

namespace {

// Walks one batch from Begin to End. A run is a stretch of vertices sharing one texture and one
// clip, so the test changes one of the two at a time and counts the runs, then checks the corners
// of a single quad and the state after End.
TEST(SpriteBatchTest, QuadsBecomeTrianglesGroupedByTextureAndClip) {
    // The pixels are never looked at here; the two textures only have to be different pointers.
    // The batch is handed raw pointers, so these owners stay in scope for the whole test.
    TexturePtr atlas = Texture::Solid(4, 4, Color::white());
    TexturePtr icon = Texture::Solid(2, 2, Color::red());
    SpriteBatch batch;
    batch.Begin(800, 600);
    batch.Quad({10, 20, 100, 50}, {0, 0, 1, 1}, atlas.get(), Color::red());
    batch.Quad({0, 0, 5, 5}, {0.5f, 0.5f, 0.5f, 0.5f}, atlas.get(), Color::white());
    batch.Quad({0, 0, 5, 5}, {0, 0, 1, 1}, icon.get(), Color::white());
    // Same texture as the quad before, so the clip alone has to split the run.
    batch.SetClip({0, 0, 100, 100});
    batch.Quad({0, 0, 5, 5}, {0, 0, 1, 1}, icon.get(), Color::white());
    batch.ClearClip();
    batch.Quad({0, 0, 5, 5}, {0, 0, 1, 1}, nullptr, Color::white());

    EXPECT_EQ(batch.quadCount(), 5);
    // Two triangles per quad with no shared vertices: 5 quads * 6 = 30.
    ASSERT_EQ(batch.vertices().size(), 30u);
    ASSERT_EQ(batch.runs().size(), 4u) << "atlas x2, icon, clipped icon, plain colour";
    EXPECT_EQ(batch.runs()[0].vertexCount, 12u);
    EXPECT_TRUE(batch.runs()[2].clipped);
    EXPECT_EQ(batch.runs()[3].texture, nullptr);

    // The first quad: corners from the lower left, uv 0..1, colour in bytes.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Takes the bounds over all six vertices instead of naming corners, so the order of vertices
    // inside a quad is left free. The rect is x, y, width, height: x runs from 10 to 10 + 100 =
    // 110 and y from 20 to 20 + 50 = 70.
    for (int i = 0; i < 6; ++i) {
        const SpriteBatch::Vertex& v = batch.vertices()[i];
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        EXPECT_EQ(v.r, 255);
        EXPECT_EQ(v.g, 0);
        // The uv corner matches the position corner.
        EXPECT_FLOAT_EQ(v.u, (v.x - 10.0f) / 100.0f);
        EXPECT_FLOAT_EQ(v.v, (v.y - 20.0f) / 50.0f);
    }
    EXPECT_EQ(minX, 10.0f);
    EXPECT_EQ(maxX, 110.0f);
    EXPECT_EQ(minY, 20.0f);
    EXPECT_EQ(maxY, 70.0f);
    // Vertex 6 opens the second quad. Its uv rect starts at 0.5 and is 0.5 wide, so the left edge
    // has u = 0.5.
    EXPECT_FLOAT_EQ(batch.vertices()[6].u, 0.5f);

    batch.End();
    EXPECT_EQ(batch.quadCount(), 0);
    EXPECT_EQ(batch.lastDrawCalls(), 0) << "no GPU here";
    LogCapture cap;
    // After End a quad is refused with a log message, and the count stays at zero.
    batch.Quad({0, 0, 1, 1}, {0, 0, 1, 1}, nullptr, Color::white());
    EXPECT_TRUE(cap.Contains("outside Begin/End"));
    EXPECT_EQ(batch.quadCount(), 0);
}

// Emits five quads: one for the line, then four for the sides of the frame. The overlay test reads
// the first six vertices as the line, so the line has to be drawn first.
class Crosshair : public Behaviour {
public:
    void OnOverlay() override {
        const float cx = Overlay::width() * 0.5f, cy = Overlay::height() * 0.5f;
        Overlay::DrawLine({cx - 10, cy}, {cx + 10, cy}, Color::white(), 2.0f);
        Overlay::DrawFrame({cx - 4, cy - 4, 8, 8}, Color::green(), 1.0f);
    }
};

TEST(SpriteBatchTest, PlainColourQuadsJoinTheTexturedRunsAroundThem) {
    // A panel behind text, a glyph, another panel, another glyph: one run of the atlas. A new
    // texture or a new clip still starts a run, and plain quads carry no texture coordinates.
    TexturePtr atlas = Texture::Solid(4, 4, Color::white());
    TexturePtr icon = Texture::Solid(2, 2, Color::red());
    SpriteBatch batch;
    batch.Begin(800, 600);
    // The run opens without a texture and takes the atlas from the next quad, which is why run 0
    // reports the atlas although a plain quad started it.
    batch.Quad({0, 0, 50, 20}, {0, 0, 1, 1}, nullptr, Color::black());
    batch.Quad({2, 2, 8, 8}, {0, 0, 0.5f, 0.5f}, atlas.get(), Color::white());
    batch.Quad({0, 30, 50, 20}, {0, 0, 1, 1}, nullptr, Color::gray());
    batch.Quad({2, 32, 8, 8}, {0.5f, 0.5f, 0.5f, 0.5f}, atlas.get(), Color::white());
    batch.Quad({60, 0, 8, 8}, {0, 0, 1, 1}, icon.get(), Color::white());
    batch.Quad({60, 10, 8, 8}, {0, 0, 1, 1}, nullptr, Color::white());
    batch.SetClip({0, 0, 10, 10});
    batch.Quad({0, 0, 5, 5}, {0, 0, 1, 1}, nullptr, Color::white());
    batch.ClearClip();

    // Quads 0 to 3 share the atlas run (4 * 6 = 24 vertices), 4 and 5 the icon run (12), and the
    // clipped quad 6 stands alone with no texture to adopt.
    ASSERT_EQ(batch.runs().size(), 3u);
    EXPECT_EQ(batch.runs()[0].texture, atlas.get());
    EXPECT_EQ(batch.runs()[0].vertexCount, 24u);
    EXPECT_EQ(batch.runs()[1].texture, icon.get());
    EXPECT_EQ(batch.runs()[1].vertexCount, 12u);
    EXPECT_TRUE(batch.runs()[2].clipped);
    EXPECT_EQ(batch.runs()[2].texture, nullptr);
    // These are the indices of the plain quads in the order they were added. The marker in both
    // coordinates tells them apart from textured quads within a shared run.
    for (int quad : {0, 2, 5, 6})
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(batch.vertices()[quad * 6 + i].u, SpriteBatch::kPlainUv) << quad;
            EXPECT_EQ(batch.vertices()[quad * 6 + i].v, SpriteBatch::kPlainUv) << quad;
        }
    // Textured quads keep theirs.
    EXPECT_FLOAT_EQ(batch.vertices()[3 * 6].u, 0.5f);
    batch.End();

    // A large panel keeps a run of its own (drawn without sampling), and text after it does not
    // take that run over.
    batch.Begin(800, 600);
    batch.Quad({2, 2, 8, 8}, {0, 0, 0.5f, 0.5f}, atlas.get(), Color::white());
    batch.Quad({0, 0, 300, 200}, {0, 0, 1, 1}, nullptr, Color::black());
    // This small plain quad joins the panel's run, giving it 12 vertices; the glyph after it must
    // open a third run instead of turning the panel's run into an atlas one.
    batch.Quad({10, 10, 20, 4}, {0, 0, 1, 1}, nullptr, Color::white());
    batch.Quad({12, 12, 8, 8}, {0, 0, 0.5f, 0.5f}, atlas.get(), Color::white());
    ASSERT_EQ(batch.runs().size(), 3u);
    EXPECT_EQ(batch.runs()[0].texture, atlas.get());
    EXPECT_EQ(batch.runs()[1].texture, nullptr);
    EXPECT_EQ(batch.runs()[1].vertexCount, 12u);
    EXPECT_EQ(batch.runs()[2].texture, atlas.get());
    batch.End();
}

TEST(SpriteBatchTest, RunsThatCoverNothingBetweenThemJoinAndOverlapsKeepTheirOrder) {
    // Icon buttons with labels: icon, text, icon, text... Side by side they become two runs;
    // a quad drawn over an earlier one of another texture is never moved below it.
    TexturePtr glyphs = Texture::Solid(4, 4, Color::white());
    TexturePtr icon = Texture::Solid(2, 2, Color::red());
    struct Q {
        Rect rect;
        const Texture* texture;
        bool clipped = false;
    };
    struct Case {
        const char* what;
        std::vector<Q> quads;
        std::vector<std::pair<const Texture*, int>> runs;  // texture and quad count, in order
    };
    const Texture* G = glyphs.get();
    const Texture* I = icon.get();
    // In the first case the second icon spans x 100 to 140 and the label before it 5 to 35, so the
    // icon can move back to the first run. In the second case the label reaches 135, overlaps that
    // icon and blocks the move. In the last case the final icon lies on the glyph quad at 0, so it
    // stays behind the glyph run.
    const Case cases[] = {
        {"buttons side by side",
         {{{0, 0, 40, 40}, I}, {{5, 5, 30, 10}, G}, {{100, 0, 40, 40}, I}, {{105, 5, 30, 10}, G}, {{200, 0, 40, 40}, I}},
         {{I, 3}, {G, 2}}},
        {"a label over both icons stays over the second",
         {{{0, 0, 40, 40}, I}, {{5, 5, 130, 10}, G}, {{100, 0, 40, 40}, I}},
         {{I, 1}, {G, 1}, {I, 1}}},
        {"touching edges do not overlap",
         {{{0, 0, 40, 40}, I}, {{40, 0, 40, 40}, G}, {{80, 0, 40, 40}, I}},
         {{I, 2}, {G, 1}}},
        {"a clip keeps a run apart",
         {{{0, 0, 40, 40}, I}, {{5, 5, 30, 10}, G}, {{100, 0, 40, 40}, I, true}},
         {{I, 1}, {G, 1}, {I, 1}}},
        {"a run goes back only as far as the last thing under it",
         {{{0, 0, 10, 10}, I}, {{0, 0, 10, 10}, G}, {{50, 0, 10, 10}, I}, {{50, 0, 10, 10}, G}, {{0, 0, 10, 10}, I}},
         {{I, 2}, {G, 2}, {I, 1}}},
    };
    SpriteBatch batch;
    for (const Case& c : cases) {
        batch.Begin(800, 600);
        for (const Q& q : c.quads) {
            // The clip rect contains every quad in the table, so it matters only as a different
            // state. Clearing it otherwise keeps one quad's clip from reaching the next.
            if (q.clipped) batch.SetClip({0, 0, 400, 400});
            else batch.ClearClip();
            batch.Quad(q.rect, {0, 0, 1, 1}, q.texture, Color::white());
        }
        std::vector<float> xsBefore;
        for (const SpriteBatch::Vertex& v : batch.vertices()) xsBefore.push_back(v.x);
        // Called while the batch is still open, because End empties it and leaves nothing to
        // inspect.
        batch.Reorder();
        ASSERT_EQ(batch.runs().size(), c.runs.size()) << c.what;
        uint32_t next = 0;
        for (size_t r = 0; r < c.runs.size(); ++r) {
            EXPECT_EQ(batch.runs()[r].texture, c.runs[r].first) << c.what << " run " << r;
            EXPECT_EQ(batch.runs()[r].vertexCount, static_cast<uint32_t>(c.runs[r].second * 6)) << c.what << " run " << r;
            // Runs must follow each other in the vertex buffer without gaps: for counts of 18 and
            // 12 the starts are 0 and 18.
            EXPECT_EQ(batch.runs()[r].firstVertex, next) << c.what;
            next += batch.runs()[r].vertexCount;
        }
        // Every quad is still there, once.
        std::vector<float> xsAfter;
        for (const SpriteBatch::Vertex& v : batch.vertices()) xsAfter.push_back(v.x);
        // Reordering moves whole quads, so the x values are compared as sorted lists. They are
        // moved, not recomputed, which makes exact equality fair.
        std::sort(xsBefore.begin(), xsBefore.end());
        std::sort(xsAfter.begin(), xsAfter.end());
        EXPECT_EQ(xsAfter, xsBefore) << c.what;
        batch.End();
    }
}

TEST_F(RenderTest, OverlayHooksDrawOnlyDuringTheOverlayPass) {
    GameObject::Create("Hud")->AddComponent<Crosshair>();
    engine.RunFrame(0.01);  // Start runs; hooks only run for started behaviours
    SpriteBatch batch;
    // Run leaves the batch open with its quads in place, so the test can read them and has to call
    // End itself.
    Overlay::Run(batch, 1280, 720);
    EXPECT_FALSE(Overlay::active());
    ASSERT_EQ(batch.quadCount(), 5) << "a line and a four-sided frame";
    // The line is 20 px long and 2 px thick, centred on the screen.
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 6; ++i) {
        minX = std::min(minX, batch.vertices()[i].x);
        maxX = std::max(maxX, batch.vertices()[i].x);
        minY = std::min(minY, batch.vertices()[i].y);
        maxY = std::max(maxY, batch.vertices()[i].y);
    }
    // The centre is (640, 360). Ten pixels to each side give 630 to 650, and half the thickness of
    // 2 gives 359 to 361.
    EXPECT_FLOAT_EQ(minX, 630.0f);
    EXPECT_FLOAT_EQ(maxX, 650.0f);
    EXPECT_FLOAT_EQ(minY, 359.0f);
    EXPECT_FLOAT_EQ(maxY, 361.0f);
    batch.End();

    LogCapture cap;
    Overlay::DrawRect({0, 0, 1, 1}, Color::white());
    EXPECT_TRUE(cap.Contains("outside OnOverlay") || Overlay::width() == 0);
}

// The passes outlive each RunUiPasses call and capture the local list by reference, so both are
// removed before the test returns.
TEST(GraphicsTest, UiPassesRunInOrderAndCanBeRemoved) {
    std::vector<std::string> calls;
    const int a = Graphics::AddUiPass([&](int w, int h) { calls.push_back("a " + std::to_string(w) + "x" + std::to_string(h)); });
    const int b = Graphics::AddUiPass([&](int, int) { calls.push_back("b"); });
    // An empty callback gets id 0 and is not registered; the later runs would otherwise have to
    // call it.
    EXPECT_EQ(Graphics::AddUiPass(nullptr), 0);
    Graphics::RunUiPasses(640, 480);
    Graphics::RemoveUiPass(a);
    Graphics::RunUiPasses(640, 480);
    Graphics::RemoveUiPass(b);
    Graphics::RunUiPasses(640, 480);
    // The first run records a then b, the second only b, and the third nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"a 640x480", "b", "b"}));
}

}  // namespace
