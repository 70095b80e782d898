#include "platform/render/SpriteBatch.h"

#include <algorithm>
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
    Quad(corners, uv, texture, color);
}

void SpriteBatch::Quad(const Vector2 corners[4], const Rect& uv, const Texture* texture, const Color& color) {
    const Vector2 t[4] = {{uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}};
    Push(corners, t, texture, color);
}

void SpriteBatch::Quad(const Vector2 corners[4], const Vector2 uvs[4], const Texture* texture, const Color& color) {
    Push(corners, uvs, texture, color);
}

void SpriteBatch::Push(const Vector2 c[4], const Vector2 uvs[4], const Texture* texture, const Color& color) {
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
    const Vector2 plain(kPlainUv, kPlainUv);
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const Vector2 t = texture ? uvs[i] : plain;
        vertices_.push_back({c[i].x, c[i].y, t.x, t.y, r, g, b, a});
    }
    runs_.back().vertexCount += 6;
}

void SpriteBatch::SetClip(const Rect& rect) {
    clipped_ = true;
    clip_ = rect;
}

void SpriteBatch::ClearClip() { clipped_ = false; }

namespace {
bool SameTarget(const SpriteBatch::Run& a, const SpriteBatch::Run& b) {
    if (a.texture != b.texture || a.clipped != b.clipped) return false;
    return !a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.width == b.clip.width &&
                          a.clip.height == b.clip.height);
}

// Strict: rectangles that only share an edge cover no pixel centre in common.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

void SpriteBatch::Reorder() {
    if (runs_.size() < 3) return;
    // What each run can touch: its quads' box, cut to its clip rectangle.
    bounds_.resize(runs_.size());
    for (size_t r = 0; r < runs_.size(); ++r) {
        const Run& run = runs_[r];
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (uint32_t i = run.firstVertex; i < run.firstVertex + run.vertexCount; ++i) {
            x0 = std::min(x0, vertices_[i].x);
            y0 = std::min(y0, vertices_[i].y);
            x1 = std::max(x1, vertices_[i].x);
            y1 = std::max(y1, vertices_[i].y);
        }
        if (run.clipped) {
            x0 = std::max(x0, run.clip.x);
            y0 = std::max(y0, run.clip.y);
            x1 = std::min(x1, run.clip.x + run.clip.width);
            y1 = std::min(y1, run.clip.y + run.clip.height);
        }
        bounds_[r] = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    // Each run goes to the first group of its texture and clip that is not before the last group
    // holding a run it overlaps; later runs that overlap it then land after it in turn.
    size_t used = 0;
    for (size_t r = 0; r < runs_.size(); ++r) {
        size_t from = 0;
        bool found = false;
        for (size_t g = used; g-- > 0 && !found;)
            for (size_t member : groups_[g])
                if (Overlap(bounds_[member], bounds_[r])) {
                    from = g;
                    found = true;
                    break;
                }
        size_t to = from;
        while (to < used && !SameTarget(runs_[groups_[to].front()], runs_[r])) ++to;
        if (to == used) {
            if (used == groups_.size()) groups_.emplace_back();
            groups_[used++].clear();
        }
        groups_[to].push_back(r);
    }
    if (used == runs_.size()) return;
    reordered_.clear();
    std::vector<Run> merged;
    merged.reserve(used);
    for (size_t g = 0; g < used; ++g) {
        Run run = runs_[groups_[g].front()];
        run.firstVertex = static_cast<uint32_t>(reordered_.size());
        run.vertexCount = 0;
        for (size_t member : groups_[g]) {
            const Run& m = runs_[member];
            reordered_.insert(reordered_.end(), vertices_.begin() + m.firstVertex,
                              vertices_.begin() + m.firstVertex + m.vertexCount);
            run.vertexCount += m.vertexCount;
        }
        merged.push_back(run);
    }
    vertices_.swap(reordered_);
    runs_.swap(merged);
}

void SpriteBatch::End() {
    lastDrawCalls_ = 0;
    Reorder();
    if (begun_ && !vertices_.empty())
        if (GpuDevice* device = GpuDevice::current()) lastDrawCalls_ = device->DrawSprites(*this);
    vertices_.clear();
    runs_.clear();
    begun_ = false;
}
