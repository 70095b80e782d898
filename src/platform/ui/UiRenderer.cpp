#include "platform/ui/UiRenderer.h"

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
}  // namespace

UiRenderer::UiRenderer() : batch_(std::make_unique<SpriteBatch>()) {}

UiRenderer::~UiRenderer() { Detach(); }

void UiRenderer::Attach() {
    if (passId_) return;
    passId_ = Graphics::AddUiPass([this](int width, int height) { Draw(*batch_, width, height); });
}

void UiRenderer::Detach() {
    if (passId_) Graphics::RemoveUiPass(passId_);
    passId_ = 0;
}

void UiRenderer::Build(UiDrawList& out) {
    for (int pass = 0; pass < kMaxBuildPasses; ++pass) {
        out.Clear();
        bool usedText = false;
        uint64_t generation = 0;
        for (Canvas* canvas : Canvas::RootCanvases()) {
            canvas->Walk([&](const CanvasNode& n) {
                if (n.alpha <= 0.0f) return;
                if (n.clipped && (n.clip.width <= 0 || n.clip.height <= 0)) return;
                if (n.clipped && !n.frame.ScreenBounds().Overlaps(n.clip)) return;
                const Mask* mask = n.gameObject->GetComponent<Mask>();
                if (mask && mask->enabled() && !mask->showMaskGraphic) return;
                for (Graphic* g : n.gameObject->GetComponents<Graphic>()) {
                    if (!g->isActiveAndEnabled()) continue;
                    if (!usedText && dynamic_cast<const Text*>(g)) {
                        usedText = true;
                        generation = UiFonts::Get().atlas().generation();
                    }
                    const Color& t = g->tint();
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
    glyphPages_.resize(atlas.pageCount());
    glyphVersions_.resize(atlas.pageCount(), ~0ull);
    for (int i = 0; i < atlas.pageCount(); ++i) {
        const AtlasPage& page = atlas.page(i);
        if (glyphPages_[i] && glyphVersions_[i] == page.version) continue;
        if (!glyphPages_[i]) {
            glyphPages_[i] = Texture::FromPixels(page.width, page.height, page.pixels);
            glyphPages_[i]->name = "ui glyphs";
            glyphPages_[i]->wrapMode = WrapMode::Clamp;
        } else {
            glyphPages_[i]->SetPixels(page.width, page.height, page.pixels);
        }
        glyphVersions_[i] = page.version;
        atlas.MarkClean(i);
    }
}

const Texture* UiRenderer::TextureFor(const UiQuad& q) {
    if (q.glyphPage >= 0) return q.glyphPage < static_cast<int>(glyphPages_.size()) ? glyphPages_[q.glyphPage].get() : nullptr;
    if (!q.sprite || !q.sprite->hasPixels()) return nullptr;
    SpriteTexture& e = sprites_[q.sprite.get()];
    if (e.sprite.lock() != q.sprite) e = SpriteTexture{};  // a new sprite at a freed sprite's address
    if (!e.texture) {
        e.texture = Texture::FromPixels(q.sprite->width, q.sprite->height, q.sprite->pixels);
        e.texture->name = q.sprite->name;
        e.texture->wrapMode = WrapMode::Clamp;
        e.sprite = q.sprite;
        e.version = q.sprite->version;
    } else if (e.version != q.sprite->version) {
        e.texture->SetPixels(q.sprite->width, q.sprite->height, q.sprite->pixels);
        e.version = q.sprite->version;
    }
    return e.texture.get();
}

void UiRenderer::Draw(SpriteBatch& batch, int width, int height) {
    Build(list_);
    bool anyGlyphs = false;
    for (const UiQuad& q : list_.quads()) anyGlyphs = anyGlyphs || q.glyphPage >= 0;
    if (anyGlyphs) UploadGlyphPages();
    std::erase_if(sprites_, [](const auto& kv) { return kv.second.sprite.expired(); });
    batch.Begin(width, height);
    for (const UiQuad& q : list_.quads()) {
        if (q.clipped) batch.SetClip(q.clip);
        else batch.ClearClip();
        batch.Quad(q.corners, q.uv, TextureFor(q), q.color);
    }
    batch.End();
}
