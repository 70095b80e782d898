/*
 * Turns the canvases into batched quads once per interface pass. Draw runs the steps in a fixed
 * order: Build fills the list, glyph pages are uploaded, entries of dead sprites are dropped,
 * Prepare places each picture, and only then does TextureFor map each quad to a texture. The
 * sprite and glyph caches last across frames and are refreshed by version number, so unchanged
 * pictures are not uploaded again.
 */
#include "platform/ui/UiRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/Texture.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFonts.h"

namespace {
constexpr int kMaxBuildPasses = 2;  // a build that grew the glyph atlas is redone once with fresh uvs
constexpr float kUvSlack = 1e-4f;
// Atlas keys of the glyph pages (picture keys are content hashes).
uint64_t GlyphPageKey(int page) { return 0x9e3779b97f4a7c15ull + static_cast<uint64_t>(page); }
}  // namespace

UiRenderer::UiRenderer() : batch_(std::make_unique<SpriteBatch>()) {}

// The registered pass captures this object, so it must be removed before the members go.
UiRenderer::~UiRenderer() { Detach(); }

void UiRenderer::Attach() {
    // A second Attach would register a second pass and draw the interface twice.
    if (passId_) return;
    passId_ = Graphics::AddUiPass([this](int width, int height) { Draw(*batch_, width, height); });
}

void UiRenderer::Detach() {
    if (passId_) Graphics::RemoveUiPass(passId_);
    passId_ = 0;
}

// Runs at most twice. The atlas generation is noted before the first text populates; if it differs
// after the walk, quads added earlier may point at old glyph positions, so the list is cleared and
// rebuilt. The result of the second pass is kept either way.
void UiRenderer::Build(UiDrawList& out) {
    for (int pass = 0; pass < kMaxBuildPasses; ++pass) {
        out.Clear();
        bool usedText = false;
        uint64_t generation = 0;
        for (Canvas* canvas : Canvas::RootCanvases()) {
            canvas->Walk([&](const CanvasNode& n) {
                if (n.alpha <= 0.0f) return;
                if (n.clipped && (n.clip.width <= 0 || n.clip.height <= 0)) return;
                // An object wholly outside its clip rectangle would show nothing, so its graphics
                // are not asked for quads.
                if (n.clipped && !n.frame.ScreenBounds().Overlaps(n.clip)) return;
                const Mask* mask = n.gameObject->GetComponent<Mask>();
                // With the mask graphic hidden, no graphic on this object adds quads.
                if (mask && mask->enabled() && !mask->showMaskGraphic) return;
                for (Graphic* g : n.gameObject->GetComponents<Graphic>()) {
                    if (!g->isActiveAndEnabled()) continue;
                    // UiFonts is asked only once a text turns up, so an interface without text
                    // does not load fonts here.
                    if (!usedText && dynamic_cast<const Text*>(g)) {
                        usedText = true;
                        generation = UiFonts::Get().atlas().generation();
                    }
                    const Color& t = g->tint();
                    // Tint alpha 0.8 on a node of alpha 0.5 gives 0.4, which Push then multiplies
                    // into the graphic's own colour.
                    out.SetContext(n.frame, Color(t.r, t.g, t.b, t.a * n.alpha), n.clipped, n.clip);
                    g->Populate(out, n.frame.rect);
                }
            });
        }
        // Texts laid out after the atlas grew hold fresh uvs, but earlier ones may be stale.
        if (!usedText || UiFonts::Get().atlas().generation() == generation) return;
    }
}

void UiRenderer::UploadGlyphPages() {
    GlyphAtlas& atlas = UiFonts::Get().atlas();
    if (atlas.bytesPerPixel() != 4) return;
    // Growing the three arrays keeps the entries of known pages; new pages start with no texture
    // and get one below.
    glyphPages_.resize(atlas.pageCount());
    glyphVersions_.resize(atlas.pageCount(), ~0ull);
    glyphPageInAtlas_.resize(atlas.pageCount(), false);
    for (int i = 0; i < atlas.pageCount(); ++i) {
        const AtlasPage& page = atlas.page(i);
        if (glyphPages_[i] && glyphVersions_[i] == page.version) continue;
        if (!glyphPages_[i]) {
            // The page gets a texture of its own even when the atlas also takes it, because
            // TextureFor falls back to it.
            glyphPages_[i] = Texture::FromPixels(page.width, page.height, page.pixels);
            glyphPages_[i]->name = "ui glyphs";
            glyphPages_[i]->wrapMode = WrapMode::Clamp;
            glyphPageInAtlas_[i] = atlas_.Acquire(GlyphPageKey(i), page.width, page.height, page.pixels);
        } else {
            glyphPages_[i]->SetPixels(page.width, page.height, page.pixels);
            if (glyphPageInAtlas_[i]) atlas_.Update(GlyphPageKey(i), page.pixels);
        }
        glyphVersions_[i] = page.version;
        atlas.MarkClean(i);
    }
}

void UiRenderer::Prepare(const UiQuad& q) {
    if (q.glyphPage >= 0 || !q.sprite || !q.sprite->hasPixels()) return;
    // A first lookup creates an empty entry, whose expired weak pointer differs from the sprite
    // and so takes the reset branch.
    SpriteTexture& e = sprites_[q.sprite.get()];
    if (e.sprite.lock() != q.sprite) {  // a new sprite, or one at a freed sprite's address
        // The atlas place belongs to the previous sprite and must be given back before the reset
        // forgets its key.
        if (e.inAtlas) atlas_.Release(e.key);
        e = SpriteTexture{};
        e.sprite = q.sprite;
    } else if (e.version == q.sprite->version && (e.inAtlas || e.texture)) {
        return;
    }
    // After a reset inAtlas is false, so this releases only a known sprite whose version changed.
    // It has to come before the key is overwritten, since the key is made from the pixels.
    if (e.inAtlas) atlas_.Release(e.key);
    e.version = q.sprite->version;
    e.key = SpriteAtlas::KeyOf(q.sprite->width, q.sprite->height, q.sprite->pixels);
    e.inAtlas = atlas_.Acquire(e.key, q.sprite->width, q.sprite->height, q.sprite->pixels);
    if (e.inAtlas) {
        // A texture made earlier would hold the old pixels; TextureFor makes a new one if it needs
        // it.
        e.texture.reset();
    } else if (!e.texture) {
        e.texture = Texture::FromPixels(q.sprite->width, q.sprite->height, q.sprite->pixels);
        e.texture->name = q.sprite->name;
        e.texture->wrapMode = WrapMode::Clamp;
    } else {
        e.texture->SetPixels(q.sprite->width, q.sprite->height, q.sprite->pixels);
    }
}

const Texture* UiRenderer::TextureFor(const UiQuad& q, Rect& uv) {
    uv = q.uv;
    // The atlas holds a picture's own pixels only: coordinates reaching past its edges (clamped
    // on a texture of its own) keep that texture.
    const float u0 = std::min(q.uv.x, q.uv.x + q.uv.width), u1 = std::max(q.uv.x, q.uv.x + q.uv.width);
    // The min and max handle mirrored rectangles: x = 1 with width -0.5 spans 0.5 to 1.
    const float v0 = std::min(q.uv.y, q.uv.y + q.uv.height), v1 = std::max(q.uv.y, q.uv.y + q.uv.height);
    // The slack lets rounding errors such as -0.00005 pass, while a range of 0 to 2 counts as
    // outside.
    const bool inside = u0 >= -kUvSlack && v0 >= -kUvSlack && u1 <= 1.0f + kUvSlack && v1 <= 1.0f + kUvSlack;
    const Texture* page = nullptr;
    if (q.glyphPage >= 0) {
        if (q.glyphPage >= static_cast<int>(glyphPages_.size())) return nullptr;
        if (inside && glyphPageInAtlas_[q.glyphPage] && atlas_.Map(GlyphPageKey(q.glyphPage), q.uv, page, uv)) return page;
        return glyphPages_[q.glyphPage].get();
    }
    if (!q.sprite || !q.sprite->hasPixels()) return nullptr;
    SpriteTexture& e = sprites_[q.sprite.get()];
    if (e.inAtlas && inside && atlas_.Map(e.key, q.uv, page, uv)) return page;
    // Reached by an atlas picture too when its coordinates run past the edges, so the texture is
    // made on demand and kept.
    if (!e.texture) {
        e.texture = Texture::FromPixels(q.sprite->width, q.sprite->height, q.sprite->pixels);
        e.texture->name = q.sprite->name;
        e.texture->wrapMode = WrapMode::Clamp;
    }
    return e.texture.get();
}

// The map holds sprites weakly, so it does not keep them alive. Call it after Build: the new list
// has let go of the last frame's sprites and holds those of this frame.
void UiRenderer::ReleaseSprites() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (!it->second.sprite.expired()) {
            ++it;
            continue;
        }
        if (it->second.inAtlas) atlas_.Release(it->second.key);
        it = sprites_.erase(it);
    }
}

void UiRenderer::Draw(SpriteBatch& batch, int width, int height) {
    Build(list_);
    bool anyGlyphs = false;
    // Without glyph quads the font atlas is left alone.
    for (const UiQuad& q : list_.quads()) anyGlyphs = anyGlyphs || q.glyphPage >= 0;
    if (anyGlyphs) UploadGlyphPages();
    ReleaseSprites();
    // Every picture is placed before any quad is mapped: placing one may move the others.
    for (const UiQuad& q : list_.quads()) Prepare(q);
    atlas_.Flush();
    batch.Begin(width, height);
    Rect uv;
    for (const UiQuad& q : list_.quads()) {
        if (q.clipped) batch.SetClip(q.clip);
        else batch.ClearClip();
        const Texture* texture = TextureFor(q, uv);
        if (q.cornerUvs) {
            // uv is where the whole picture landed (its own texture or an atlas page).
            Vector2 t[4];
            // If the picture landed at x 0.25 with width 0.5, a corner at 0.2 samples 0.35.
            for (int i = 0; i < 4; ++i) t[i] = {uv.x + q.uvs[i].x * uv.width, uv.y + q.uvs[i].y * uv.height};
            batch.Quad(q.corners, t, texture, q.color);
        } else {
            batch.Quad(q.corners, uv, texture, q.color);
        }
    }
    batch.End();
}
