// The island generator: a seeded heightfield, villages of enterable houses, roads, trees, rocks,
// cars, loot spawn points, off-mesh links, the flight ring, the jump area, the zone chain and the
// minimap. Deterministic: it uses its own generator, never the run's shared one.
#include <algorithm>
#include <cmath>

#include "content/world/IslandLayout.h"

namespace content {

namespace {

// Terrain shaping.
constexpr float kCoastRadius = 0.40f;      // share of the map size where the coast lies (on average)
constexpr float kCoastWobble = 0.07f;      // how much the coast line wanders
constexpr float kBeachHeight = 3.0f;       // metres of beach above the sea
constexpr float kLowlandHeight = 14.0f;    // plains above the beach
// Houses.
constexpr float kFloorHeight = 3.0f;
constexpr float kWallThickness = 0.2f;
constexpr float kSlabThickness = 0.2f;
constexpr float kDoorWidth = 2.0f;   // wide enough for the agent once the 0.3 m voxels have kept it off the jambs
constexpr float kDoorHeight = 2.2f;
constexpr float kWindowWidth = 1.2f;
constexpr float kWindowBottom = 1.0f;
constexpr float kWindowTop = 2.1f;
constexpr float kHouseSpacing = 24.0f;
constexpr float kVillageSpacing = 260.0f;
constexpr float kMaxBuildSlope = 14.0f;    // degrees
constexpr float kFenceHeight = 1.0f;
constexpr float kMaxLootSlope = 25.0f;    // degrees: loot and fence crossings stay on walkable ground
constexpr int kLootTries = 6;             // places tried for a point before it is left out
// Stairs run along the left wall; the navigation keeps the agent clear of the wall and of the open
// side, so the flight is wider than a real one.
constexpr float kStairWidth = 2.4f;
constexpr float kStairHoleWidth = 2.6f;   // opening in the floor above, across the house
constexpr float kStairHoleDepth = 6.4f;   // along the house: the flight, the landing and a margin
// 15 cm steps: the navigation voxels are 15 cm high, and a stair whose cells see more than the
// agent's climb between the step below and the step above counts as too steep to walk.
constexpr float kStairRun = 4.8f;
constexpr int kStairSteps = 20;
constexpr float kStairLanding = 1.2f;     // level platform at the top, against the back wall
constexpr float kLootWallMargin = 1.0f;   // loot inside keeps this far from the walls

// A small deterministic generator (splitmix64) so the layout never depends on the run's seed use.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }  // [0, 1)
    float Range(float a, float b) { return a + (b - a) * Value(); }
    int Range(int a, int b) { return b <= a ? a : a + static_cast<int>(Next() % static_cast<uint64_t>(b - a)); }
};

// Value noise on an integer lattice, smoothly interpolated.
struct Noise {
    uint32_t seed;
    float Lattice(int x, int z) const {
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + seed * 2654435761u;
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
    }
    float At(float x, float z) const {
        const int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
        const float fx = x - x0, fz = z - z0;
        const float sx = fx * fx * (3 - 2 * fx), sz = fz * fz * (3 - 2 * fz);
        const float a = Lattice(x0, z0), b = Lattice(x0 + 1, z0);
        const float c = Lattice(x0, z0 + 1), d = Lattice(x0 + 1, z0 + 1);
        return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz;
    }
    float Fractal(float x, float z, int octaves) const {
        float sum = 0, amp = 0.5f, freq = 1, norm = 0;
        for (int o = 0; o < octaves; ++o) {
            sum += amp * At(x * freq + o * 17.3f, z * freq - o * 9.1f);
            norm += amp;
            amp *= 0.5f;
            freq *= 2.03f;
        }
        return sum / norm;
    }
};

float Smooth(float e0, float e1, float x) {
    const float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

Vector3 RotateYaw(const Vector3& v, float yawDeg) { return Quaternion::AngleAxis(yawDeg, Vector3::up()) * v; }

void GenerateTerrain(IslandLayout& L, uint32_t seed) {
    const IslandSettings& s = L.settings;
    L.resolution = std::max(17, s.resolution);
    L.cellSize = s.size / static_cast<float>(L.resolution - 1);
    L.origin = Vector3(-s.size * 0.5f, 0.0f, -s.size * 0.5f);
    L.heights.assign(static_cast<size_t>(L.resolution) * L.resolution, s.seaLevel);
    const Noise coast{seed * 7u + 1u}, hills{seed * 13u + 5u}, detail{seed * 29u + 11u};
    const float half = s.size * 0.5f;
    for (int iz = 0; iz < L.resolution; ++iz)
        for (int ix = 0; ix < L.resolution; ++ix) {
            const float x = L.origin.x + ix * L.cellSize, z = L.origin.z + iz * L.cellSize;
            const float r = std::sqrt(x * x + z * z) / half;  // 0 centre .. ~1.41 corners
            const float angle = std::atan2(z, x);
            const float wobble = (coast.Fractal(std::cos(angle) * 2.0f + 5.0f, std::sin(angle) * 2.0f + 5.0f, 3) - 0.5f);
            const float coastR = kCoastRadius * 2.0f + wobble * kCoastWobble * 2.0f * 2.0f;
            // land: 1 in the interior, 0 beyond the coast
            const float land = 1.0f - Smooth(coastR - 0.08f, coastR + 0.04f, r);
            const float hill = hills.Fractal(x / 260.0f + 11.0f, z / 260.0f - 3.0f, 4);
            const float ridge = Smooth(0.45f, 0.85f, hill);  // hills rise where the noise is high
            const float bumps = detail.Fractal(x / 45.0f, z / 45.0f, 3) - 0.5f;
            float h;
            if (land <= 0.0f) {
                h = s.seabed + (s.seaLevel - 2.0f - s.seabed) * (1.0f - Smooth(coastR + 0.04f, coastR + 0.35f, r));
            } else {
                const float interior = Smooth(0.0f, 1.0f, land);
                h = s.seaLevel - 2.0f + (kBeachHeight + 2.0f) * Smooth(0.0f, 0.25f, land) +
                    kLowlandHeight * Smooth(0.2f, 0.9f, land) +
                    (s.maxHill - s.seaLevel - kBeachHeight - kLowlandHeight - 4.0f) * ridge * interior +
                    bumps * 3.0f * interior;
            }
            L.heights[static_cast<size_t>(iz) * L.resolution + ix] = std::min(h, s.maxHill);
        }
    auto [mn, mx] = std::minmax_element(L.heights.begin(), L.heights.end());
    L.minHeight = *mn;
    L.maxHeight = *mx;
}

// Flattens the terrain under a footprint to `height` (with a soft rim) so houses sit on level ground.
void Flatten(IslandLayout& L, const Vector3& center, float radius, float height) {
    const int r = static_cast<int>(std::ceil((radius + 6.0f) / L.cellSize));
    const int cx = static_cast<int>(std::lround((center.x - L.origin.x) / L.cellSize));
    const int cz = static_cast<int>(std::lround((center.z - L.origin.z) / L.cellSize));
    for (int iz = std::max(0, cz - r); iz <= std::min(L.resolution - 1, cz + r); ++iz)
        for (int ix = std::max(0, cx - r); ix <= std::min(L.resolution - 1, cx + r); ++ix) {
            const Vector3 p = L.SamplePosition(ix, iz);
            const float d = std::sqrt((p.x - center.x) * (p.x - center.x) + (p.z - center.z) * (p.z - center.z));
            const float w = 1.0f - Smooth(radius, radius + 6.0f, d);
            float& h = L.heights[static_cast<size_t>(iz) * L.resolution + ix];
            h = h + (height - h) * w;
        }
}

void AddBox(std::vector<LayoutBox>& out, LayoutBox::Kind kind, const Vector3& houseOrigin, float yaw,
            const Vector3& localCenter, const Vector3& size, const Color& color) {
    out.push_back({kind, houseOrigin + RotateYaw(localCenter, yaw), size, yaw, color});
}

// A wall along local x (or z when alongZ) from a to b at height range, with optional openings
// (each opening: centre along the wall, width, bottom, top).
struct Opening {
    float at, width, bottom, top;
};
void AddWall(LayoutHouse& house, bool alongZ, float fixed, float from, float to, float y0, float y1,
             const std::vector<Opening>& openings, const Color& color) {
    // Split the wall into pieces around the openings.
    std::vector<Opening> ops = openings;
    std::sort(ops.begin(), ops.end(), [](const Opening& a, const Opening& b) { return a.at < b.at; });
    auto piece = [&](float a, float b, float lo, float hi) {
        if (b - a < 0.05f || hi - lo < 0.05f) return;
        const float mid = (a + b) * 0.5f, len = b - a, ymid = (lo + hi) * 0.5f;
        const Vector3 c = alongZ ? Vector3(fixed, ymid, mid) : Vector3(mid, ymid, fixed);
        const Vector3 sz = alongZ ? Vector3(kWallThickness, hi - lo, len) : Vector3(len, hi - lo, kWallThickness);
        AddBox(house.boxes, LayoutBox::Kind::Wall, house.position, house.yaw, c, sz, color);
    };
    float cursor = from;
    for (const Opening& o : ops) {
        const float a = o.at - o.width * 0.5f, b = o.at + o.width * 0.5f;
        piece(cursor, a, y0, y1);
        piece(a, b, y0, y0 + o.bottom);  // below the opening (window sill)
        piece(a, b, y0 + o.top, y1);     // above the opening (lintel)
        cursor = b;
    }
    piece(cursor, to, y0, y1);
}

void BuildHouse(IslandLayout& L, LayoutHouse& house, Rng& rng) {
    const float w = house.width, d = house.depth;
    const float hw = w * 0.5f, hd = d * 0.5f;
    const Color wallColor = Color(rng.Range(0.62f, 0.82f), rng.Range(0.55f, 0.72f), rng.Range(0.45f, 0.6f));
    const Color roofColor = Color(rng.Range(0.45f, 0.6f), rng.Range(0.2f, 0.3f), rng.Range(0.15f, 0.22f));
    const Color floorColor = Color(0.5f, 0.42f, 0.33f);
    // Foundation below the ground floor down into the terrain.
    AddBox(house.boxes, LayoutBox::Kind::Foundation, house.position, house.yaw, Vector3(0, -1.0f, 0),
           Vector3(w, 2.0f, d), Color(0.4f, 0.4f, 0.4f));
    for (int f = 0; f < house.floors; ++f) {
        const float y0 = f * kFloorHeight;
        const float y1 = y0 + kFloorHeight;
        // Floor slab (the upper floors leave a stair hole at the back left corner).
        if (f == 0) {
            AddBox(house.boxes, LayoutBox::Kind::Floor, house.position, house.yaw, Vector3(0, -kSlabThickness * 0.5f, 0),
                   Vector3(w, kSlabThickness, d), floorColor);
        } else {
            const float holeX = kStairHoleWidth, holeZ = kStairHoleDepth;
            AddBox(house.boxes, LayoutBox::Kind::Floor, house.position, house.yaw,
                   Vector3(holeX * 0.5f, y0 - kSlabThickness * 0.5f, 0), Vector3(w - holeX, kSlabThickness, d), floorColor);
            AddBox(house.boxes, LayoutBox::Kind::Floor, house.position, house.yaw,
                   Vector3(-hw + holeX * 0.5f, y0 - kSlabThickness * 0.5f, -holeZ * 0.5f),
                   Vector3(holeX, kSlabThickness, d - holeZ), floorColor);
        }
        // Front wall (-z) with the door on the ground floor, a window above; back wall with a window.
        std::vector<Opening> front, back, left, right;
        if (f == 0) front.push_back({0.0f, kDoorWidth, 0.0f, kDoorHeight});
        else front.push_back({0.0f, kWindowWidth, kWindowBottom, kWindowTop});
        back.push_back({1.5f, kWindowWidth, kWindowBottom, kWindowTop});
        left.push_back({0.0f, kWindowWidth, kWindowBottom, kWindowTop});
        right.push_back({-1.0f, kWindowWidth, kWindowBottom, kWindowTop});
        right.push_back({2.5f, kWindowWidth, kWindowBottom, kWindowTop});
        AddWall(house, false, -hd + kWallThickness * 0.5f, -hw, hw, y0, y1, front, wallColor);
        AddWall(house, false, hd - kWallThickness * 0.5f, -hw, hw, y0, y1, back, wallColor);
        AddWall(house, true, -hw + kWallThickness * 0.5f, -hd + kWallThickness, hd - kWallThickness, y0, y1, left,
                wallColor);
        AddWall(house, true, hw - kWallThickness * 0.5f, -hd + kWallThickness, hd - kWallThickness, y0, y1, right,
                wallColor);
        // Stairs up to the next floor: steps along the left wall, rising towards the back.
        if (f + 1 < house.floors) {
            const float stepRise = kFloorHeight / kStairSteps, stepRun = kStairRun / kStairSteps;
            const float x = -hw + kWallThickness + kStairWidth * 0.5f;
            const float landing = hd - kWallThickness - kStairLanding;
            const float start = landing - kStairRun;
            for (int k = 0; k < kStairSteps; ++k) {
                const float top = y0 + (k + 1) * stepRise;
                AddBox(house.boxes, LayoutBox::Kind::Stair, house.position, house.yaw,
                       Vector3(x, (y0 + top) * 0.5f, start + (k + 0.5f) * stepRun), Vector3(kStairWidth, top - y0, stepRun),
                       floorColor);
            }
            // The landing meets the floor above sideways, clear of the back wall.
            AddBox(house.boxes, LayoutBox::Kind::Stair, house.position, house.yaw,
                   Vector3(x, y0 + kFloorHeight * 0.5f, landing + kStairLanding * 0.5f),
                   Vector3(kStairWidth, kFloorHeight, kStairLanding), floorColor);
        }
        // Loot inside: a few points on this floor, away from the walls and the stairs' strip.
        const int points = 5 + (f == 0 ? 1 : 0);
        const float minX = -hw + kWallThickness + kStairHoleWidth + 0.6f;
        for (int k = 0; k < points; ++k) {
            const Vector3 local(rng.Range(minX, hw - kLootWallMargin), y0 + 0.05f,
                                rng.Range(-hd + kLootWallMargin, hd - kLootWallMargin));
            L.lootSpawnPoints.push_back(house.position + RotateYaw(local, house.yaw));
        }
        // A drop from an upper window to the ground outside (off-mesh link, one way).
        if (f > 0) {
            const Vector3 sill = RotateYaw(Vector3(hw - 0.6f, y0, 2.5f), house.yaw) + house.position;
            const Vector3 out = RotateYaw(Vector3(hw + 1.5f, 0, 2.5f), house.yaw) + house.position;
            L.links.push_back({sill, Vector3(out.x, L.HeightAt(out.x, out.z), out.z), false, LayoutLink::Kind::Drop});
        }
    }
    // Flat roof.
    const float roofY = house.floors * kFloorHeight;
    AddBox(house.boxes, LayoutBox::Kind::Roof, house.position, house.yaw, Vector3(0, roofY + 0.15f, 0),
           Vector3(w + 0.6f, 0.3f, d + 0.6f), roofColor);
    // Loot around the house, on ground that is not too steep.
    for (int k = 0; k < 2; ++k)
        for (int tries = 0; tries < kLootTries; ++tries) {
            const Vector3 local(rng.Range(-hw, hw), 0, (k == 0 ? -1.0f : 1.0f) * (hd + rng.Range(1.5f, 3.0f)));
            Vector3 p = house.position + RotateYaw(local, house.yaw);
            if (L.SlopeAt(p.x, p.z) > kMaxLootSlope) continue;
            p.y = L.HeightAt(p.x, p.z) + 0.05f;
            L.lootSpawnPoints.push_back(p);
            break;
        }
}

void PlaceVillages(IslandLayout& L, Rng& rng) {
    static const char* kNames[] = {"Harbor", "Millbrook", "Pinecrest", "Redcliff", "Saltmarsh", "Stonebridge",
                                   "Westfield", "Ashford", "Brightwater", "Oakridge", "Foxhollow", "Greyhaven"};
    const IslandSettings& s = L.settings;
    const float half = s.size * 0.5f;
    int attempts = 0;
    while (static_cast<int>(L.villages.size()) < s.villages && attempts < 20000) {
        ++attempts;
        const float x = rng.Range(-half * 0.75f, half * 0.75f), z = rng.Range(-half * 0.75f, half * 0.75f);
        const float h = L.HeightAt(x, z);
        // Relax the rules slowly so that a difficult seed still gets its villages.
        const float relax = std::min(1.0f, attempts / 8000.0f);
        if (h < s.seaLevel + 4.0f || h > s.seaLevel + 45.0f + relax * 40.0f) continue;
        if (L.SlopeAt(x, z) > kMaxBuildSlope + relax * 10.0f) continue;
        bool farEnough = true;
        for (const auto& v : L.villages)
            if (Vector2::Distance(Vector2(v.center.x, v.center.z), Vector2(x, z)) < kVillageSpacing * (1.0f - 0.4f * relax))
                farEnough = false;
        if (!farEnough) continue;
        LayoutVillage v;
        v.name = kNames[L.villages.size() % (sizeof kNames / sizeof kNames[0])];
        v.center = Vector3(x, h, z);
        L.villages.push_back(v);
    }
    for (size_t vi = 0; vi < L.villages.size(); ++vi) {
        LayoutVillage& v = L.villages[vi];
        const int count = rng.Range(s.minHousesPerVillage, s.maxHousesPerVillage + 1);
        const float villageYaw = rng.Range(0.0f, 90.0f);
        // Houses on a loose grid around the centre.
        std::vector<Vector2> slots;
        for (int gx = -2; gx <= 2; ++gx)
            for (int gz = -2; gz <= 2; ++gz) slots.push_back(Vector2(gx * kHouseSpacing, gz * kHouseSpacing));
        std::sort(slots.begin(), slots.end(), [](Vector2 a, Vector2 b) { return a.sqrMagnitude() < b.sqrMagnitude(); });
        int placed = 0;
        for (const Vector2& slot : slots) {
            if (placed >= count) break;
            const Vector3 off = RotateYaw(Vector3(slot.x + rng.Range(-2.0f, 2.0f), 0, slot.y + rng.Range(-2.0f, 2.0f)),
                                          villageYaw);
            const float x = v.center.x + off.x, z = v.center.z + off.z;
            const float h = L.HeightAt(x, z);
            if (h < s.seaLevel + 2.5f || L.SlopeAt(x, z) > kMaxBuildSlope + 8.0f) continue;
            LayoutHouse house;
            house.width = rng.Range(7.0f, 9.0f);
            house.depth = rng.Range(9.0f, 11.0f);
            house.floors = rng.Value() < 0.45f ? 2 : 1;
            house.yaw = villageYaw + 90.0f * rng.Range(0, 4);
            house.village = static_cast<int>(vi);
            const float base = h + 0.3f;
            Flatten(L, Vector3(x, base, z), std::max(house.width, house.depth) * 0.75f, h);
            house.position = Vector3(x, base, z);
            v.houses.push_back(static_cast<int>(L.houses.size()));
            L.houses.push_back(house);
            ++placed;
        }
        v.radius = 2.5f * kHouseSpacing;
    }
    // Terrain is final now; build the houses (loot points and drops read the final heights).
    for (LayoutHouse& house : L.houses) BuildHouse(L, house, rng);
    // Low fences with bidirectional links over them beside some houses.
    for (size_t hi = 0; hi < L.houses.size(); hi += 3) {
        const LayoutHouse& house = L.houses[hi];
        const float x0 = house.width * 0.5f + 4.0f;
        const Vector3 local(x0, 0, 0);
        Vector3 c = house.position + RotateYaw(local, house.yaw);
        Vector3 a = house.position + RotateYaw(Vector3(x0 - 1.2f, 0, 0), house.yaw);
        Vector3 b = house.position + RotateYaw(Vector3(x0 + 1.2f, 0, 0), house.yaw);
        // The crossing needs walkable ground on both sides; no fence goes on a steep rim.
        if (L.SlopeAt(a.x, a.z) > kMaxLootSlope || L.SlopeAt(b.x, b.z) > kMaxLootSlope) continue;
        c.y = L.HeightAt(c.x, c.z) + kFenceHeight * 0.5f;
        L.fences.push_back({LayoutBox::Kind::Fence, c, Vector3(0.15f, kFenceHeight, 8.0f), house.yaw, Color(0.45f, 0.32f, 0.2f)});
        a.y = L.HeightAt(a.x, a.z);
        b.y = L.HeightAt(b.x, b.z);
        L.links.push_back({a, b, true, LayoutLink::Kind::Fence});
    }
}

// Roads: a minimum spanning tree over the villages, each edge a polyline on the terrain.
void PlaceRoads(IslandLayout& L) {
    const size_t n = L.villages.size();
    if (n < 2) return;
    std::vector<bool> in(n, false);
    in[0] = true;
    for (size_t added = 1; added < n; ++added) {
        float best = Mathf::Infinity;
        size_t ba = 0, bb = 0;
        for (size_t a = 0; a < n; ++a)
            if (in[a])
                for (size_t b = 0; b < n; ++b)
                    if (!in[b]) {
                        const float d = Vector3::Distance(L.villages[a].center, L.villages[b].center);
                        if (d < best) best = d, ba = a, bb = b;
                    }
        in[bb] = true;
        LayoutRoad road;
        const Vector3 A = L.villages[ba].center, B = L.villages[bb].center;
        const int steps = std::max(2, static_cast<int>(best / 20.0f));
        for (int k = 0; k <= steps; ++k) {
            Vector3 p = Vector3::Lerp(A, B, static_cast<float>(k) / steps);
            p.y = L.HeightAt(p.x, p.z);
            road.points.push_back(p);
        }
        L.roads.push_back(road);
    }
}

bool NearBuildings(const IslandLayout& L, float x, float z, float margin) {
    for (const auto& v : L.villages)
        if (Vector2::Distance(Vector2(v.center.x, v.center.z), Vector2(x, z)) < v.radius + margin) return true;
    return false;
}

// Distance on the ground plane from (x, z) to the segment a-b.
float SegmentDistance(const Vector3& a, const Vector3& b, float x, float z) {
    const Vector2 A(a.x, a.z), B(b.x, b.z), P(x, z);
    const Vector2 ab = B - A;
    const float len2 = ab.sqrMagnitude();
    const float t = len2 > 0.0f ? Mathf::Clamp01(Vector2::Dot(P - A, ab) / len2) : 0.0f;
    return Vector2::Distance(P, A + ab * t);
}

bool NearRoad(const IslandLayout& L, float x, float z, float margin) {
    for (const auto& r : L.roads)
        for (size_t k = 0; k + 1 < r.points.size(); ++k)
            if (SegmentDistance(r.points[k], r.points[k + 1], x, z) < r.width * 0.5f + margin) return true;
    return false;
}

void PlaceCars(IslandLayout& L, Rng& rng) {
    static const Color kColors[] = {Color(0.75f, 0.1f, 0.1f), Color(0.1f, 0.3f, 0.7f), Color(0.9f, 0.85f, 0.2f),
                                    Color(0.15f, 0.55f, 0.2f), Color(0.85f, 0.85f, 0.85f)};
    for (const auto& road : L.roads) {
        if (road.points.size() < 4) continue;
        for (int k = 0; k < 3; ++k) {
            const size_t i = static_cast<size_t>(rng.Range(1, static_cast<int>(road.points.size()) - 2));
            const Vector3 dir = (road.points[i + 1] - road.points[i]).normalized();
            const Vector3 side = Vector3::Cross(Vector3::up(), dir).normalized();
            Vector3 p = road.points[i] + side * (road.width * 0.5f + 1.5f);
            if (!L.IsLand(p.x, p.z) || L.SlopeAt(p.x, p.z) > 12.0f) continue;
            p.y = L.HeightAt(p.x, p.z) + 0.6f;
            const float yaw = std::atan2(dir.x, dir.z) * Mathf::Rad2Deg;
            L.cars.push_back({p, yaw, kColors[rng.Range(0, 5)]});
        }
    }
}

void PlaceNature(IslandLayout& L, Rng& rng) {
    const IslandSettings& s = L.settings;
    const float half = s.size * 0.5f;
    for (int attempts = 0; static_cast<int>(L.trees.size()) < s.trees && attempts < s.trees * 20; ++attempts) {
        const float x = rng.Range(-half, half), z = rng.Range(-half, half);
        const float h = L.HeightAt(x, z);
        if (h < s.seaLevel + kBeachHeight + 1.0f || L.SlopeAt(x, z) > 30.0f) continue;
        if (NearBuildings(L, x, z, 8.0f) || NearRoad(L, x, z, 3.0f)) continue;
        LayoutTree t;
        t.position = Vector3(x, h, z);
        t.height = rng.Range(6.0f, 12.0f);
        t.trunkRadius = rng.Range(0.25f, 0.45f);
        t.crownRadius = rng.Range(1.8f, 3.2f);
        L.trees.push_back(t);
    }
    for (int attempts = 0; static_cast<int>(L.rocks.size()) < s.rocks && attempts < s.rocks * 20; ++attempts) {
        const float x = rng.Range(-half, half), z = rng.Range(-half, half);
        const float h = L.HeightAt(x, z);
        if (h < s.seaLevel + 0.5f || NearBuildings(L, x, z, 6.0f) || NearRoad(L, x, z, 2.0f)) continue;
        const Vector3 size(rng.Range(1.0f, 4.0f), rng.Range(0.8f, 2.5f), rng.Range(1.0f, 4.0f));
        const float g = rng.Range(0.45f, 0.6f);
        L.rocks.push_back({LayoutBox::Kind::Rock, Vector3(x, h + size.y * 0.3f, z), size, rng.Range(0.0f, 360.0f),
                           Color(g, g, g * 0.95f)});
    }
}

// Loot along the roads (roadside crates) until the island has its minimum of spawn points.
void TopUpLoot(IslandLayout& L, Rng& rng) {
    const size_t minLoot = static_cast<size_t>(std::max(0, L.settings.minLootPoints));
    for (int attempts = 0; L.lootSpawnPoints.size() < minLoot && attempts < 5000 && !L.roads.empty(); ++attempts) {
        const LayoutRoad& road = L.roads[static_cast<size_t>(rng.Range(0, static_cast<int>(L.roads.size())))];
        if (road.points.size() < 2) continue;
        const size_t i = static_cast<size_t>(rng.Range(0, static_cast<int>(road.points.size()) - 1));
        const Vector3 dir = (road.points[i + 1] - road.points[i]).normalized();
        const Vector3 side = Vector3::Cross(Vector3::up(), dir).normalized() * (rng.Value() < 0.5f ? -1.0f : 1.0f);
        Vector3 p = road.points[i] + side * (road.width * 0.5f + rng.Range(2.0f, 5.0f));
        if (!L.IsLand(p.x, p.z) || NearBuildings(L, p.x, p.z, -20.0f) || L.SlopeAt(p.x, p.z) > kMaxLootSlope) continue;
        p.y = L.HeightAt(p.x, p.z) + 0.05f;
        L.lootSpawnPoints.push_back(p);
    }
}

void PlaceFlightAndZones(IslandLayout& L, Rng& rng) {
    const IslandSettings& s = L.settings;
    const float half = s.size * 0.5f;
    // Flight start points on a ring outside the map, at cruising height.
    const float ring = half * 1.35f;
    for (int k = 0; k < s.aircraftStarts; ++k) {
        const float a = (k + 0.5f) / s.aircraftStarts * 2.0f * Mathf::PI;
        L.aircraftStarts.push_back(Vector3(std::cos(a) * ring, s.maxHill + 320.0f, std::sin(a) * ring));
    }
    L.jumpCenter = Vector3(0, 0, 0);
    L.jumpRadius = half * s.jumpShare;
    // Nested safe-zone circles: each lies inside the previous one and over land where possible.
    float radius = half * s.firstZoneShare;
    Vector2 center(0, 0);
    for (int k = 0; k < s.zoneMarkers; ++k) {
        L.zones.push_back({center, radius});
        const float next = radius * (k < 2 ? 0.6f : 0.5f);
        Vector2 best = center;
        for (int tries = 0; tries < 40; ++tries) {
            const float a = rng.Range(0.0f, 2.0f * Mathf::PI), d = rng.Range(0.0f, (radius - next) * 0.9f);
            const Vector2 c = center + Vector2(std::cos(a), std::sin(a)) * d;
            if (L.IsLand(c.x, c.y)) {
                best = c;
                break;
            }
        }
        center = best;
        radius = next;
    }
}

void DrawMinimap(IslandLayout& L) {
    const int n = L.settings.minimapSize;
    L.minimapSize = n;
    L.minimap.assign(static_cast<size_t>(n) * n * 4, 255);
    const float half = L.settings.size * 0.5f;
    auto put = [&](int px, int py, const Color& c) {
        if (px < 0 || py < 0 || px >= n || py >= n) return;
        uint8_t* p = &L.minimap[(static_cast<size_t>(py) * n + px) * 4];
        p[0] = c.byte(0);
        p[1] = c.byte(1);
        p[2] = c.byte(2);
        p[3] = 255;
    };
    const Color deep(0.08f, 0.22f, 0.45f), shallow(0.2f, 0.5f, 0.7f), sand(0.85f, 0.78f, 0.55f);
    const Color grass(0.33f, 0.55f, 0.25f), hill(0.45f, 0.45f, 0.32f), peak(0.6f, 0.58f, 0.5f);
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            const float x = -half + (px + 0.5f) * L.settings.size / n;
            const float z = half - (py + 0.5f) * L.settings.size / n;  // north up
            const float h = L.HeightAt(x, z);
            const float sea = L.settings.seaLevel;
            Color c;
            if (h < sea) c = Color::Lerp(deep, shallow, Mathf::InverseLerp(L.settings.seabed, sea, h));
            else if (h < sea + kBeachHeight) c = sand;
            else if (h < sea + 30.0f) c = Color::Lerp(grass, hill, Mathf::InverseLerp(sea + kBeachHeight, sea + 30.0f, h));
            else c = Color::Lerp(hill, peak, Mathf::InverseLerp(sea + 30.0f, L.settings.maxHill, h));
            // Hill shading from the west.
            const float shade = Mathf::Clamp(1.0f + (L.HeightAt(x - 4.0f, z) - h) * 0.03f, 0.8f, 1.15f);
            put(px, py, c * shade);
        }
    auto toPixel = [&](float x, float z, int& px, int& py) {
        px = static_cast<int>((x + half) / L.settings.size * n);
        py = static_cast<int>((half - z) / L.settings.size * n);
    };
    const Color road(0.78f, 0.74f, 0.64f);
    for (const auto& r : L.roads)
        for (size_t k = 0; k + 1 < r.points.size(); ++k)
            for (int t = 0; t <= 8; ++t) {
                const Vector3 p = Vector3::Lerp(r.points[k], r.points[k + 1], t / 8.0f);
                int px, py;
                toPixel(p.x, p.z, px, py);
                put(px, py, road);
                put(px + 1, py, road);
            }
    const Color roof(0.35f, 0.2f, 0.18f);
    for (const auto& h : L.houses) {
        int px, py;
        toPixel(h.position.x, h.position.z, px, py);
        const int r = std::max(1, static_cast<int>(h.width / L.settings.size * n * 0.5f));
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) put(px + dx, py + dy, roof);
    }
}

}  // namespace

Vector3 IslandLayout::SamplePosition(int ix, int iz) const {
    return Vector3(origin.x + ix * cellSize, heights[static_cast<size_t>(iz) * resolution + ix], origin.z + iz * cellSize);
}

float IslandLayout::HeightAt(float x, float z) const {
    if (heights.empty()) return 0.0f;
    const float fx = Mathf::Clamp((x - origin.x) / cellSize, 0.0f, resolution - 1.001f);
    const float fz = Mathf::Clamp((z - origin.z) / cellSize, 0.0f, resolution - 1.001f);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    const float tx = fx - ix, tz = fz - iz;
    const float* row0 = &heights[static_cast<size_t>(iz) * resolution];
    const float* row1 = row0 + resolution;
    // The cell's two triangles, split along the (x, z + 1) - (x + 1, z) diagonal as the terrain
    // collider does, so that points put on the ground are on the physics surface.
    const float h00 = row0[ix], h10 = row0[ix + 1], h01 = row1[ix], h11 = row1[ix + 1];
    return tx + tz <= 1.0f ? h00 + (h10 - h00) * tx + (h01 - h00) * tz
                           : h11 + (h01 - h11) * (1.0f - tx) + (h10 - h11) * (1.0f - tz);
}

Vector3 IslandLayout::NormalAt(float x, float z) const {
    const float e = cellSize;
    const float dx = HeightAt(x + e, z) - HeightAt(x - e, z);
    const float dz = HeightAt(x, z + e) - HeightAt(x, z - e);
    return Vector3(-dx, 2.0f * e, -dz).normalized();
}

float IslandLayout::SlopeAt(float x, float z) const { return Vector3::Angle(NormalAt(x, z), Vector3::up()); }

IslandLayout GenerateIsland(const IslandSettings& settings) {
    IslandLayout L;
    L.settings = settings;
    Rng rng(settings.seed);
    GenerateTerrain(L, settings.seed);
    PlaceVillages(L, rng);
    PlaceRoads(L);
    PlaceCars(L, rng);
    PlaceNature(L, rng);
    TopUpLoot(L, rng);
    PlaceFlightAndZones(L, rng);
    DrawMinimap(L);
    return L;
}

}  // namespace content
