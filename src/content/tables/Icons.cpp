/*
 * Paints the game's icons in code when they are first asked for. Icons::Get looks in a cache, then
 * in the painter table, runs the painter found on a square canvas and keeps the resulting sprite
 * under its name. The drawing functions lay shapes over one another in call order, so what comes
 * later covers what came before. The painter table and the list in Names are written separately
 * and must hold the same names.
 */
#include "content/tables/Icons.h"

#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/ui/SpritePainter.h"

namespace content {

namespace {
constexpr float S = static_cast<float>(Icons::kSize);  // drawing is laid out on a 128-pixel grid
// Given in canvas pixels without going through P, like the other plain stroke widths and corner
// radii below; these keep their size when kSize changes, while the layout scales.
constexpr float kStroke = 10.0f;
constexpr int kRankCount = 10;
constexpr Color kWhite = Color(1, 1, 1, 1);
constexpr Color kShade = Color(1, 1, 1, 0.45f);

Vector2 P(float x, float y) { return {x * S / 128.0f, y * S / 128.0f}; }

// Seven-segment digit inside the box (x, y, w, h), top-left origin.
void Digit(SpritePainter& p, int digit, float x, float y, float w, float h, float stroke, const Color& c) {
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // Wraps any int into 0..9, so the table index stays in range: 13 gives 3 and -3 gives 7.
    const int bits = kSegments[((digit % 10) + 10) % 10];
    const Vector2 tl(x, y), tr(x + w, y), ml(x, y + h / 2), mr(x + w, y + h / 2), bl(x, y + h), br(x + w, y + h);
    // Bit i of the mask lights seg[i], so this order is tied to the table: top, upper right, lower
    // right, bottom, lower left, upper left, middle.
    const std::pair<Vector2, Vector2> seg[7] = {{tl, tr}, {tr, mr}, {mr, br}, {bl, br}, {ml, bl}, {tl, ml}, {ml, mr}};
    for (int i = 0; i < 7; ++i)
        if (bits & (1 << i)) p.Line(seg[i].first, seg[i].second, stroke, c);
}

// Alternates outer and inner corners around the centre. Starting at -90 degrees puts the first tip
// at the top, since y grows downwards; with 5 points the step is 36 degrees, so -90 is a tip, -54
// a notch and -18 the next tip.
std::vector<Vector2> Star(Vector2 c, float outer, float inner, int points) {
    std::vector<Vector2> out;
    for (int i = 0; i < points * 2; ++i) {
        const float a = (-90.0f + 180.0f / points * i) * Mathf::Deg2Rad;
        const float r = i % 2 == 0 ? outer : inner;
        out.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return out;
}

void DrawFire(SpritePainter& p) {
    // A round standing upright: tip, body and rim.
    p.FillRect(Rect(P(48, 40).x, P(48, 40).y, P(32, 0).x, P(0, 58).y), kWhite);
    // As wide as the body and centred on its top edge, the circle rounds the shoulder on both
    // sides of the tip.
    p.FillCircle(P(64, 40), P(16, 0).x, kWhite);
    p.FillTriangle(P(48, 40), P(80, 40), P(64, 12), kWhite);
    p.FillRect(Rect(P(44, 100).x, P(44, 100).y, P(40, 0).x, P(0, 14).y), kWhite, 3);
    p.Line(P(48, 62), P(80, 62), 3, Color(0, 0, 0, 0.35f));
}

// The four ticks run from 8 to 36 units off the canvas edge and so cross the ring, which lies 24
// units in.
void DrawAim(SpritePainter& p) {
    p.Ring(P(64, 64), P(40, 0).x, 8, kWhite);
    for (const auto& [a, b] : {std::pair{P(64, 8), P(64, 36)}, std::pair{P(64, 92), P(64, 120)},
                               std::pair{P(8, 64), P(36, 64)}, std::pair{P(92, 64), P(120, 64)}})
        p.Line(a, b, 8, kWhite);
    p.FillCircle(P(64, 64), 7, kWhite);
}

void DrawJump(SpritePainter& p) {
    p.Arrow(P(64, 96), P(64, 16), kStroke + 4, 44, kWhite);
    p.Line(P(28, 112), P(100, 112), kStroke, kWhite);
}

// Two chevrons pointing down, the second 26 units below the first, press onto a ground line.
void DrawCrouch(SpritePainter& p) {
    p.Line(P(28, 112), P(100, 112), kStroke, kWhite);
    p.Line(P(30, 40), P(64, 70), kStroke + 2, kWhite);
    p.Line(P(98, 40), P(64, 70), kStroke + 2, kWhite);
    p.Line(P(30, 66), P(64, 96), kStroke + 2, kWhite);
    p.Line(P(98, 66), P(64, 96), kStroke + 2, kWhite);
}

void DrawReload(SpritePainter& p) {
    // The arc covers 260 degrees and leaves a gap of 100 for the arrow head.
    p.Arc(P(64, 64), P(46, 0).x, kStroke + 2, -60.0f, 200.0f, kWhite);
    // Arrow head at the arc's end, pointing along the turn.
    const float a = -60.0f * Mathf::Deg2Rad, r = P(40, 0).x;
    // The radius r is 40, the arc's 46 less half of its 12-pixel stroke. At -60 degrees the end
    // lies at the upper right, near (84, 29) on the grid.
    const Vector2 end = P(64, 64) + Vector2(std::cos(a), std::sin(a)) * r;
    p.FillTriangle(end + Vector2(-22, -8), end + Vector2(16, -14), end + Vector2(4, 22), kWhite);
}

void DrawSlot(SpritePainter& p, int slot) {
    p.StrokeRect(Rect(8, 8, S - 16, S - 16), 8, kWhite, 18);
    // The digit's box spans 44..84 by 30..98, which centres it on (64, 64).
    Digit(p, slot, P(44, 0).x, P(0, 30).y, P(40, 0).x, P(0, 68).y, 11, kWhite);
}

void DrawAidKit(SpritePainter& p) {
    p.StrokeRect(Rect(P(44, 14).x, P(44, 14).y, P(40, 0).x, P(0, 26).y), 8, kWhite, 8);  // handle
    p.FillRect(Rect(P(12, 32).x, P(12, 32).y, P(104, 0).x, P(0, 84).y), kWhite, 14);
    const Color cut(0.85f, 0.1f, 0.1f, 1);
    // Both bars of the cross centre on (64, 74), the middle of the case and not of the canvas,
    // because the handle takes up the top.
    p.FillRect(Rect(P(56, 44).x, P(56, 44).y, P(16, 0).x, P(0, 60).y), cut, 3);
    p.FillRect(Rect(P(34, 66).x, P(34, 66).y, P(60, 0).x, P(0, 16).y), cut, 3);
}

void DrawCamera(SpritePainter& p) {
    p.FillRect(Rect(P(40, 22).x, P(40, 22).y, P(48, 0).x, P(0, 20).y), kWhite, 6);
    p.FillRect(Rect(P(8, 34).x, P(8, 34).y, P(112, 0).x, P(0, 74).y), kWhite, 14);
    p.FillCircle(P(64, 71), P(28, 0).x, Color(0.1f, 0.1f, 0.1f, 1));
    // The white disc over the dark one leaves a dark ring 10 units wide as the lens.
    p.FillCircle(P(64, 71), P(18, 0).x, kWhite);
    p.FillCircle(P(98, 48), 5, Color(0.1f, 0.1f, 0.1f, 1));
}

void DrawPause(SpritePainter& p) {
    p.FillRect(Rect(P(32, 20).x, P(32, 20).y, P(22, 0).x, P(0, 88).y), kWhite, 5);
    p.FillRect(Rect(P(74, 20).x, P(74, 20).y, P(22, 0).x, P(0, 88).y), kWhite, 5);
}

void DrawCar(SpritePainter& p) {
    // Side view: body, cabin, wheels.
    p.FillPolygon({P(8, 84), P(8, 66), P(28, 62), P(42, 44), P(86, 44), P(102, 62), P(120, 66), P(120, 84)}, kWhite);
    p.FillPolygon({P(48, 50), P(62, 50), P(62, 62), P(38, 62)}, Color(0, 0, 0, 0.5f));
    p.FillPolygon({P(68, 50), P(82, 50), P(94, 62), P(68, 62)}, Color(0, 0, 0, 0.5f));
    // The wheels come after the body so that their dark discs cut into its lower edge.
    for (float x : {32.0f, 96.0f}) {
        p.FillCircle(P(x, 86), 15, Color(0.1f, 0.1f, 0.1f, 1));
        p.FillCircle(P(x, 86), 7, kWhite);
    }
}

// The car goes first and the arrow on top, its tip just above the roof at y 44. DrawCarExit turns
// the arrow round.
void DrawCarEnter(SpritePainter& p) {
    DrawCar(p);
    p.Arrow(P(64, 6), P(64, 40), 8, 18, Color(0.3f, 1.0f, 0.3f, 1));
}

void DrawCarExit(SpritePainter& p) {
    DrawCar(p);
    p.Arrow(P(64, 40), P(64, 4), 8, 18, Color(1.0f, 0.45f, 0.3f, 1));
}

void DrawAura(SpritePainter& p) {
    p.Ring(P(64, 64), P(58, 0).x, 4, kShade);
    p.Ring(P(64, 64), P(46, 0).x, 4, kShade);
    p.FillCircle(P(64, 42), 12, kWhite);  // head
    p.FillPolygon({P(46, 58), P(82, 58), P(76, 96), P(52, 96)}, kWhite);
    for (int i = 0; i < 8; ++i) {
        // The half-step offset of 22.5 degrees keeps the rays off the vertical and horizontal
        // axes.
        const float a = (22.5f + 45.0f * i) * Mathf::Deg2Rad;
        const Vector2 d(std::cos(a), std::sin(a));
        p.Line(P(64, 64) + d * P(50, 0).x, P(64, 64) + d * P(62, 0).x, 4, kWhite);
    }
}

// The outer ring has twelve dashes of 16 degrees, one every 30, leaving gaps of 14. The arrows run
// along the diagonals from radius 52 to 36, between the two rings.
void DrawZone(SpritePainter& p) {
    // A closing circle: dashed outer ring, solid inner ring, arrows pointing in.
    for (int i = 0; i < 12; ++i) p.Arc(P(64, 64), P(60, 0).x, 6, i * 30.0f, i * 30.0f + 16.0f, kWhite);
    p.Ring(P(64, 64), P(30, 0).x, 7, kWhite);
    for (int i = 0; i < 4; ++i) {
        const float a = (45.0f + 90.0f * i) * Mathf::Deg2Rad;
        const Vector2 d(std::cos(a), std::sin(a));
        p.Arrow(P(64, 64) + d * P(52, 0).x, P(64, 64) + d * P(36, 0).x, 5, 11, kWhite);
    }
}

// The five guns face left, with the muzzle at small x. Their parts overlap by a few units so that
// no seam shows between them.
void DrawPistol(SpritePainter& p) {
    p.FillRect(Rect(P(14, 38).x, P(14, 38).y, P(100, 0).x, P(0, 20).y), kWhite, 4);
    p.FillPolygon({P(70, 56), P(100, 56), P(92, 108), P(66, 108)}, kWhite);
    p.Ring(P(60, 66), 14, 5, kWhite);
    p.FillRect(Rect(P(14, 32).x, P(14, 32).y, P(8, 0).x, P(0, 6).y), kWhite);
}

void DrawSmg(SpritePainter& p) {
    p.FillRect(Rect(P(8, 50).x, P(8, 50).y, P(24, 0).x, P(0, 10).y), kWhite, 2);   // barrel
    p.FillRect(Rect(P(30, 40).x, P(30, 40).y, P(70, 0).x, P(0, 26).y), kWhite, 4);   // body
    p.FillRect(Rect(P(50, 66).x, P(50, 66).y, P(12, 0).x, P(0, 40).y), kWhite, 2);   // magazine
    p.FillPolygon({P(80, 64), P(96, 64), P(90, 96), P(76, 96)}, kWhite);             // grip
    p.FillRect(Rect(P(98, 44).x, P(98, 44).y, P(22, 0).x, P(0, 8).y), kWhite, 2);    // folded stock
}

void DrawRifle(SpritePainter& p) {
    p.FillRect(Rect(P(4, 50).x, P(4, 50).y, P(40, 0).x, P(0, 7).y), kWhite, 2);      // barrel
    p.FillRect(Rect(P(40, 44).x, P(40, 44).y, P(52, 0).x, P(0, 20).y), kWhite, 3);   // receiver
    p.FillPolygon({P(56, 64), P(70, 64), P(64, 96), P(50, 94)}, kWhite);             // curved magazine
    p.FillPolygon({P(78, 64), P(90, 64), P(86, 86), P(74, 86)}, kWhite);             // grip
    p.FillPolygon({P(92, 46), P(124, 52), P(124, 70), P(92, 62)}, kWhite);           // stock
    p.FillRect(Rect(P(56, 36).x, P(56, 36).y, P(24, 0).x, P(0, 8).y), kWhite, 2);    // sight rail
}

void DrawShotgun(SpritePainter& p) {
    p.FillRect(Rect(P(4, 48).x, P(4, 48).y, P(70, 0).x, P(0, 8).y), kWhite, 2);      // barrel
    p.FillRect(Rect(P(4, 58).x, P(4, 58).y, P(58, 0).x, P(0, 6).y), kWhite, 2);      // tube
    p.FillRect(Rect(P(24, 56).x, P(24, 56).y, P(26, 0).x, P(0, 12).y), kWhite, 4);   // pump
    p.FillRect(Rect(P(70, 44).x, P(70, 44).y, P(24, 0).x, P(0, 20).y), kWhite, 3);   // receiver
    p.FillPolygon({P(92, 48), P(124, 58), P(124, 76), P(90, 64)}, kWhite);           // stock
}

void DrawSniper(SpritePainter& p) {
    p.FillRect(Rect(P(2, 56).x, P(2, 56).y, P(58, 0).x, P(0, 6).y), kWhite, 2);      // long barrel
    p.FillRect(Rect(P(56, 52).x, P(56, 52).y, P(38, 0).x, P(0, 16).y), kWhite, 3);   // receiver
    p.FillRect(Rect(P(54, 34).x, P(54, 34).y, P(40, 0).x, P(0, 12).y), kWhite, 6);   // scope
    // Spans y 44 to 54 and so bridges the gap between the scope, which ends at 46, and the
    // receiver, which starts at 52.
    p.FillRect(Rect(P(66, 44).x, P(66, 44).y, P(6, 0).x, P(0, 10).y), kWhite);       // scope mount
    p.FillPolygon({P(80, 68), P(90, 68), P(86, 88), P(76, 88)}, kWhite);             // grip
    p.FillPolygon({P(94, 54), P(126, 58), P(126, 76), P(94, 68)}, kWhite);           // stock
    p.Line(P(22, 62), P(14, 84), 3, kWhite);                                          // bipod
    p.Line(P(22, 62), P(30, 84), 3, kWhite);
}

// Three ranks share a tier. There is no lower bound: anything up to 3 is bronze and anything above
// 9 is diamond.
Color TierColor(int rank) {
    if (rank <= 3) return Color(0.80f, 0.50f, 0.25f, 1);   // bronze
    if (rank <= 6) return Color(0.78f, 0.80f, 0.85f, 1);   // silver
    if (rank <= 9) return Color(1.00f, 0.80f, 0.20f, 1);   // gold
    return Color(0.45f, 0.85f, 1.00f, 1);                  // diamond
}

// Lays a smaller shield in the tier's colour over a dark one, then adds the mark: one to three
// chevrons within a tier, or a star for the top rank. Expects a rank from 1 to kRankCount, which
// is what Painters passes.
void DrawRank(SpritePainter& p, int rank) {
    const Color tier = TierColor(rank);
    const Color dark(tier.r * 0.45f, tier.g * 0.45f, tier.b * 0.45f, 1);
    const std::vector<Vector2> shield = {P(64, 6), P(116, 22), P(112, 74), P(64, 122), P(16, 74), P(12, 22)};
    p.FillPolygon(shield, dark);
    std::vector<Vector2> inner;
    // Shrinks the outline towards (64, 62), leaving a dark rim: the top corner moves from y 6 to
    // about 15.
    for (const Vector2& v : shield) inner.push_back(P(64, 62) + (v - P(64, 62)) * 0.84f);
    p.FillPolygon(inner, tier);
    if (rank >= kRankCount) {
        p.FillPolygon(Star(P(64, 60), 34, 14, 5), dark);
        return;
    }
    // Counts up within the tier and starts again with the next: rank 4 has one chevron, rank 5
    // two, rank 6 three.
    const int chevrons = (rank - 1) % 3 + 1;
    // Moves the start up by 12 for each extra chevron, so the group stays centred: one starts at
    // 62, two at 50 and 74, three at 38, 62 and 86.
    const float top = 62.0f - 12.0f * static_cast<float>(chevrons - 1);
    for (int i = 0; i < chevrons; ++i) {
        const float y = top + 24.0f * static_cast<float>(i);
        p.Line(P(36, y), P(64, y + 18), 9, dark);
        p.Line(P(92, y), P(64, y + 18), 9, dark);
    }
}

using Painter = std::function<void(SpritePainter&)>;

// Built once, on first use. The transparent std::less<> lets Get search with a string_view without
// making a string first.
const std::map<std::string, Painter, std::less<>>& Painters() {
    static const std::map<std::string, Painter, std::less<>> painters = [] {
        std::map<std::string, Painter, std::less<>> m;
        m["fire"] = DrawFire;
        m["aim"] = DrawAim;
        m["jump"] = DrawJump;
        m["crouch"] = DrawCrouch;
        m["reload"] = DrawReload;
        // The lambda must copy i, because it runs long after the loop has ended; the same goes for
        // r in the rank entries.
        for (int i = 1; i <= 3; ++i) m["slot" + std::to_string(i)] = [i](SpritePainter& p) { DrawSlot(p, i); };
        m["aidkit"] = DrawAidKit;
        m["camera"] = DrawCamera;
        m["pause"] = DrawPause;
        m["car_enter"] = DrawCarEnter;
        m["car_exit"] = DrawCarExit;
        m["aura"] = DrawAura;
        m["zone"] = DrawZone;
        m["pistol"] = DrawPistol;
        m["smg"] = DrawSmg;
        m["rifle"] = DrawRifle;
        m["shotgun"] = DrawShotgun;
        m["sniper"] = DrawSniper;
        for (int r = 1; r <= kRankCount; ++r) m["rank" + std::to_string(r)] = [r](SpritePainter& p) { DrawRank(p, r); };
        return m;
    }();
    return painters;
}
}  // namespace

SpritePtr Icons::Get(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, SpritePtr, std::less<>> made;
    // Held through the search, the painting and the insertion, so two threads asking for the same
    // new icon paint it once. A painter must not call Get, since this mutex is not recursive.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = made.find(name); it != made.end()) return it->second;
    const auto& painters = Painters();
    const auto p = painters.find(name);
    if (p == painters.end()) {
        Debug::LogWarning("Icons: no icon named '", name, "'; using a placeholder");
        // The placeholder is not put into the cache, so an unknown name warns again on each
        // request.
        return Sprite::Placeholder(std::string(name));
    }
    SpritePainter painter(kSize, kSize);
    p->second(painter);
    SpritePtr sprite = painter.ToSprite(std::string(name));
    made.emplace(std::string(name), sprite);
    return sprite;
}

// Written out by hand, apart from Painters: a name missing here can still be fetched, while one
// listed only here yields a placeholder.
const std::vector<std::string>& Icons::Names() {
    static const std::vector<std::string> names = {
        "fire", "aim", "jump", "crouch", "reload", "slot1", "slot2", "slot3", "aidkit", "camera", "pause",
        "car_enter", "car_exit", "aura", "zone", "pistol", "smg", "rifle", "shotgun", "sniper",
        "rank1", "rank2", "rank3", "rank4", "rank5", "rank6", "rank7", "rank8", "rank9", "rank10"};
    return names;
}

// Clamping keeps the name within the painted set: 0 gives the badge of rank 1 and 15 that of rank
// 10.
SpritePtr Icons::RankBadge(int rank) { return Get("rank" + std::to_string(Mathf::Clamp(rank, 1, kRankCount))); }

}  // namespace content
