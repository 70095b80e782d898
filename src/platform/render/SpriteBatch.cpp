#include "platform/render/SpriteBatch.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/GpuDevice.h"

namespace {
float PolygonArea(const Vector2 c[4]) {
    float twice = 0.0f;
    for (int i = 0; i < 4; ++i) twice += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y;
    return std::fabs(twice) * 0.5f;
}
}  // namespace

void SpriteBatch::Begin(int width, int height) {
    vertices_.clear();
    runs_.clear();
    lastRunHasLargePlain_ = false;
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
    clipped_ = false;
    begun_ = true;
}

void SpriteBatch::Quad(const Rect& r, const Rect& uv, const Texture* texture, const Color& color) {
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    Push(corners, uv, texture, color);
}

void SpriteBatch::Quad(const Vector2 corners[4], const Rect& uv, const Texture* texture, const Color& color) {
    Push(corners, uv, texture, color);
}

void SpriteBatch::Push(const Vector2 c[4], const Rect& uv, const Texture* texture, const Color& color) {
    if (!begun_) {
        if (!warned_) Debug::LogWarning("SpriteBatch: quads outside Begin/End are ignored");
        warned_ = true;
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(c[i].x) || !std::isfinite(c[i].y)) return;
    // A small plain-colour quad needs no texture of its own (the program skips sampling for it), so
    // it joins whatever run it follows, and a textured quad may take over a run of small plain ones:
    // frames and bars between text and icons then cost no extra draw calls. Large plain quads
    // (panels, screen dimmers) keep runs of their own, drawn by a program that samples nothing.
    const bool large = !texture && PolygonArea(c) >= kLargePlainArea;
    const bool sameClip = !runs_.empty() && runs_.back().clipped == clipped_ &&
                          (!clipped_ || (runs_.back().clip.x == clip_.x && runs_.back().clip.y == clip_.y &&
                                         runs_.back().clip.width == clip_.width &&
                                         runs_.back().clip.height == clip_.height));
    bool joins = false;
    if (sameClip) {
        const Texture* current = runs_.back().texture;
        if (!texture) joins = large ? current == nullptr : true;
        else joins = current == texture || (current == nullptr && !lastRunHasLargePlain_);
    }
    if (!joins) {
        Run run;
        run.texture = texture;
        run.firstVertex = static_cast<uint32_t>(vertices_.size());
        run.clipped = clipped_;
        run.clip = clip_;
        runs_.push_back(run);
        lastRunHasLargePlain_ = false;
    } else if (texture) {
        runs_.back().texture = texture;
    }
    lastRunHasLargePlain_ = lastRunHasLargePlain_ || large;
    const uint8_t r = color.byte(0), g = color.byte(1), b = color.byte(2), a = color.byte(3);
    const Rect shown = texture ? uv : Rect(kPlainUv, kPlainUv, 0.0f, 0.0f);
    const Vector2 t[4] = {{shown.x, shown.y},
                          {shown.x, shown.y + shown.height},
                          {shown.x + shown.width, shown.y + shown.height},
                          {shown.x + shown.width, shown.y}};
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({c[i].x, c[i].y, t[i].x, t[i].y, r, g, b, a});
    runs_.back().vertexCount += 6;
}

void SpriteBatch::SetClip(const Rect& rect) {
    clipped_ = true;
    clip_ = rect;
}

void SpriteBatch::ClearClip() { clipped_ = false; }

void SpriteBatch::End() {
    lastDrawCalls_ = 0;
    if (begun_ && !vertices_.empty())
        if (GpuDevice* device = GpuDevice::current()) lastDrawCalls_ = device->DrawSprites(*this);
    vertices_.clear();
    runs_.clear();
    begun_ = false;
}
