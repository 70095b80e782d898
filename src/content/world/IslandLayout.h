#pragma once
// IslandLayout: everything the island generator decides, as plain data (no scene objects): the
// terrain heights, villages of houses as boxes, roads, trees, rocks, parked cars, loot spawn points,
// off-mesh links, the aircraft's start points, the jump area, the safe-zone chain and the minimap.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/math/Quaternion.h"

namespace content {

struct IslandSettings {
    uint32_t seed = 1;
    float size = 1600.0f;         // metres across (square)
    int resolution = 401;         // height samples per side (cell = size / (resolution - 1))
    float seaLevel = 290.0f;      // height of "WaterMain"
    float seabed = 262.0f;        // height far out at sea
    float maxHill = 380.0f;       // highest hills
    int villages = 8;             // at least six
    int minHousesPerVillage = 6;
    int maxHousesPerVillage = 10;
    int trees = 1400;
    int rocks = 260;
    int zoneMarkers = 7;          // at least six
    int aircraftStarts = 16;
    int minimapSize = 512;        // pixels per side
    int minLootPoints = 620;      // roadside points top the houses' ones up to this many
    float firstZoneShare = 0.78f; // radius of the first safe circle as a share of half the size
    float jumpShare = 0.85f;      // radius of the jump area as a share of half the size

    bool operator==(const IslandSettings&) const = default;
};

/// A solid box of a building, a fence or a rock (centre, full size, yaw about the up axis).
struct LayoutBox {
    enum class Kind : uint8_t { Foundation, Floor, Wall, Roof, Stair, Fence, Rock };
    Kind kind = Kind::Wall;
    Vector3 center;
    Vector3 size;
    float yaw = 0.0f;  // degrees
    Color color = Color::gray();
};

struct LayoutHouse {
    Vector3 position;  // centre of the ground floor's top surface
    float yaw = 0.0f;
    float width = 8.0f, depth = 10.0f;
    int floors = 1;
    std::vector<LayoutBox> boxes;
    int village = -1;
};

struct LayoutVillage {
    std::string name;
    Vector3 center;
    float radius = 60.0f;
    std::vector<int> houses;
};

struct LayoutRoad {
    std::vector<Vector3> points;  // on the terrain
    float width = 6.0f;
};

struct LayoutTree {
    Vector3 position;  // base, on the terrain
    float height = 8.0f;
    float trunkRadius = 0.3f;
    float crownRadius = 2.5f;
};

struct LayoutCar {
    Vector3 position;
    float yaw = 0.0f;
    Color color = Color::red();
};

struct LayoutLink {
    Vector3 start, end;
    bool bidirectional = false;
    enum class Kind : uint8_t { Drop, Fence } kind = Kind::Drop;
};

struct LayoutZone {
    Vector2 center;  // world x, z
    float radius = 0.0f;
};

struct IslandLayout {
    IslandSettings settings;
    // Terrain: resolution x resolution absolute heights, row-major by z then x; sample (0, 0) is at
    // world (origin.x, _, origin.z).
    int resolution = 0;
    float cellSize = 0.0f;
    Vector3 origin;
    std::vector<float> heights;

    std::vector<LayoutVillage> villages;
    std::vector<LayoutHouse> houses;
    std::vector<LayoutBox> fences;
    std::vector<LayoutBox> rocks;
    std::vector<LayoutRoad> roads;
    std::vector<LayoutTree> trees;
    std::vector<LayoutCar> cars;
    std::vector<Vector3> lootSpawnPoints;
    std::vector<LayoutLink> links;
    std::vector<Vector3> aircraftStarts;
    Vector3 jumpCenter;
    float jumpRadius = 0.0f;
    std::vector<LayoutZone> zones;
    int minimapSize = 0;
    std::vector<uint8_t> minimap;  // RGBA, rows from the north (+z) edge

    float minHeight = 0.0f, maxHeight = 0.0f;

    /// Terrain height at a world point, on the same triangles as the terrain collider (clamped at
    /// the edges).
    float HeightAt(float x, float z) const;
    /// Terrain normal at a world point.
    Vector3 NormalAt(float x, float z) const;
    /// Slope in degrees at a world point.
    float SlopeAt(float x, float z) const;
    bool IsLand(float x, float z) const { return HeightAt(x, z) > settings.seaLevel + 1.0f; }
    /// World position of a height sample.
    Vector3 SamplePosition(int ix, int iz) const;
};

/// Builds the island for the settings' seed; the same settings always give the same layout.
IslandLayout GenerateIsland(const IslandSettings& settings);

}  // namespace content
