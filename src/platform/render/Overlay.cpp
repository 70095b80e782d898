/*
 * Forwards 2D drawing calls to a sprite batch that is reachable only while Run is calling the
 * OnOverlay hooks. Run publishes the batch in gBatch and clears it afterwards; outside that span
 * the drawing calls do nothing.
 */
#include "platform/render/Overlay.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteBatch.h"

namespace {
SpriteBatch* gBatch = nullptr;
// Limits the warning to one per process, since a misplaced call may repeat every frame.
bool gWarned = false;

SpriteBatch* Target() {
    if (gBatch) return gBatch;
    if (!gWarned) Debug::LogWarning("Overlay: drawing outside OnOverlay is ignored");
    gWarned = true;
    return nullptr;
}
}  // namespace

bool Overlay::active() { return gBatch != nullptr; }
int Overlay::width() { return gBatch ? gBatch->width() : 0; }
int Overlay::height() { return gBatch ? gBatch->height() : 0; }

void Overlay::DrawRect(const Rect& rect, const Color& color) {
    if (SpriteBatch* b = Target()) b->Quad(rect, Rect(0, 0, 1, 1), nullptr, color);
}

void Overlay::DrawFrame(const Rect& r, const Color& color, float t) {
    if (!Target()) return;
    // Half the shorter side is where opposite bars meet: a 10 by 4 frame is at most 2 thick.
    t = Mathf::Clamp(t, 0.0f, Mathf::Min(r.width, r.height) * 0.5f);
    DrawRect({r.x, r.y, r.width, t}, color);
    DrawRect({r.x, r.y + r.height - t, r.width, t}, color);
    // The side bars stop short of the horizontal ones, so a translucent colour is not blended
    // twice at the corners.
    DrawRect({r.x, r.y + t, t, r.height - 2 * t}, color);
    DrawRect({r.x + r.width - t, r.y + t, t, r.height - 2 * t}, color);
}

void Overlay::DrawLine(const Vector2& from, const Vector2& to, const Color& color, float width) {
    SpriteBatch* b = Target();
    if (!b) return;
    const Vector2 d = to - from;
    const float len = d.magnitude();
    // So short a line has no usable direction, and len is a divisor below.
    if (len < 1e-4f) return;
    // Perpendicular of half the width: d = (3, 4) with width 2 gives (-0.8, 0.6), of length 1.
    const Vector2 n = Vector2(-d.y, d.x) * (0.5f * width / len);
    const Vector2 corners[4] = {from - n, to - n, to + n, from + n};
    b->Quad(corners, Rect(0, 0, 1, 1), nullptr, color);
}

void Overlay::DrawTexture(const Rect& rect, const Texture* texture, const Color& tint, const Rect& uv) {
    if (SpriteBatch* b = Target()) b->Quad(rect, uv, texture, tint);
}

void Overlay::Run(SpriteBatch& batch, int width, int height) {
    // Begun before the engine check, so the caller can end the batch in either case.
    batch.Begin(width, height);
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    gBatch = &batch;
    engine->ForEachInPhase(Phase::Overlay, [](Behaviour& b) { b.OnOverlay(); });
    gBatch = nullptr;
}
