#pragma once
// UiRenderer: draws the canvases. Each frame's interface pass walks the root canvases in drawing
// order, lets every graphic add its quads to a UiDrawList, puts the pictures and glyph pages they
// use into the sprite atlas (large ones into textures of their own) and hands the quads to a
// SpriteBatch, with masks turned into scissor rectangles. Headless runs have no pass, so nothing is drawn; Build still works for tests.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiDrawList.h"

class SpriteBatch;
class Texture;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Adds the interface pass to the renderer (done by the event system when it is installed).
    void Attach();
    void Detach();

    /// Collects the quads of every enabled root canvas, bottom canvas first.
    void Build(UiDrawList& out);
    /// Builds and draws into `batch` for a surface of width x height pixels.
    void Draw(SpriteBatch& batch, int width, int height);
    /// The quads of the last Draw.
    const UiDrawList& lastDrawList() const { return list_; }

private:
    /// Makes sure the quad's picture is in the atlas or a texture of its own.
    void Prepare(const UiQuad& quad);
    /// The texture the quad draws with and its texture coordinates there.
    const Texture* TextureFor(const UiQuad& quad, Rect& uv);
    void UploadGlyphPages();
    void ReleaseSprites();

    struct SpriteTexture {
        std::weak_ptr<Sprite> sprite;
        uint32_t version = 0;
        std::shared_ptr<Texture> texture;  // only when the atlas does not hold it
        uint64_t key = 0;
        bool inAtlas = false;
    };
    SpriteAtlas atlas_;
    std::vector<bool> glyphPageInAtlas_;
    std::unordered_map<const Sprite*, SpriteTexture> sprites_;
    std::vector<std::shared_ptr<Texture>> glyphPages_;
    std::vector<uint64_t> glyphVersions_;
    std::unique_ptr<SpriteBatch> batch_;
    UiDrawList list_;
    int passId_ = 0;
};
