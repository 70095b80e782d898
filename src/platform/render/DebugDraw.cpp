/*
 * Collects coloured lines in one shared list for a reader to fetch through lines(). Rays and boxes
 * are broken down into calls to Line, which does nothing without a running engine. Expired entries
 * are dropped at most once per frame, when a line is added or the list is read.
 */
#include "platform/render/DebugDraw.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {
constexpr size_t kMaxLines = 100000;

std::vector<DebugLine>& Lines() {
    static std::vector<DebugLine> lines;
    return lines;
}
int gPrunedFrame = -1;

void Prune() {
    if (!Engine::TryCurrent()) return;
    const int frame = Time::frameCount();
    if (frame == gPrunedFrame) return;
    gPrunedFrame = frame;
    const float now = Time::time();
    // A line outlives the frame that added it only through its duration: added at time 10 for 2
    // seconds, it stays until time passes 12.
    std::erase_if(Lines(), [&](const DebugLine& l) { return l.frame < frame && l.expiresAt < now; });
}
}  // namespace

void DebugDraw::Line(const Vector3& from, const Vector3& to, const Color& color, float duration, bool depthTest) {
    if (!Engine::TryCurrent()) return;
    Prune();
    auto& lines = Lines();
    // A full list loses its oldest 10000 lines at once, so the costly shift at the front is not
    // repeated for each new line.
    if (lines.size() >= kMaxLines) lines.erase(lines.begin(), lines.begin() + static_cast<long>(kMaxLines / 10));
    DebugLine l;
    l.from = from;
    l.to = to;
    l.color = color;
    l.frame = Time::frameCount();
    l.expiresAt = duration > 0.0f ? Time::time() + duration : -1.0f;
    l.depthTest = depthTest;
    lines.push_back(l);
}

void DebugDraw::Ray(const Vector3& origin, const Vector3& direction, const Color& color, float duration, bool depthTest) {
    Line(origin, origin + direction, color, duration, depthTest);
}

void DebugDraw::Box(const Bounds& box, const Color& color, float duration, bool depthTest) {
    const Vector3 mn = box.min(), mx = box.max();
    // Bits 1, 2 and 4 of the index pick the maximum in x, y and z. Joining corners only from a
    // clear bit to a set one draws each of the 12 edges once.
    auto corner = [&](int i) { return Vector3(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z); };
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) Line(corner(i), corner(i | bit), color, duration, depthTest);
}

void DebugDraw::Clear() { Lines().clear(); }

const std::vector<DebugLine>& DebugDraw::lines() {
    Prune();
    return Lines();
}
