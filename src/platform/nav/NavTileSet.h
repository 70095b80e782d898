#pragma once
// NavTileSet: baked navigation tiles as plain bytes, with the tile grid they belong to. This is
// what the bake produces and what the cache file stores.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

struct NavTile {
    int x = 0;  // grid column (along x)
    int y = 0;  // grid row (along z)
    std::vector<uint8_t> data;
};

struct NavTileSet {
    /// World position of the grid's minimum corner.
    Vector3 origin;
    /// Tile side in metres.
    float tileWorldSize = 0.0f;
    /// Capacity of the grid and of one tile (powers of two sharing the 32-bit polygon ids).
    int maxTiles = 0;
    int maxPolysPerTile = 0;
    /// Tiles with walkable polygons, ordered by row then column.
    std::vector<NavTile> tiles;

    /// Whether the grid is one the navigation library can take: a finite origin and tile size in
    /// sane ranges, power-of-two capacities whose ids fit 22 bits, and no more tiles than the grid
    /// holds, each at a position inside it.
    bool GridIsSound() const {
        constexpr float kMaxCoordinate = 1.0e6f;
        constexpr float kMinTileSize = 0.01f, kMaxTileSize = 1.0e5f;
        constexpr int kIdBits = 22;
        auto bitsOf = [](int n) {
            int bits = 0;
            while ((1 << bits) < n) ++bits;
            return (1 << bits) == n ? bits : -1;
        };
        if (!origin.IsFinite() || std::fabs(origin.x) > kMaxCoordinate || std::fabs(origin.y) > kMaxCoordinate ||
            std::fabs(origin.z) > kMaxCoordinate)
            return false;
        if (!(tileWorldSize >= kMinTileSize && tileWorldSize <= kMaxTileSize)) return false;
        if (maxTiles <= 0 || maxTiles > (1 << kIdBits) || maxPolysPerTile <= 0 || maxPolysPerTile > (1 << kIdBits))
            return false;
        const int tileBits = bitsOf(maxTiles), polyBits = bitsOf(maxPolysPerTile);
        if (tileBits < 0 || polyBits < 0 || tileBits + polyBits > kIdBits) return false;
        if (tiles.size() > static_cast<size_t>(maxTiles)) return false;
        for (const NavTile& t : tiles)
            if (t.x < 0 || t.y < 0 || t.x >= maxTiles || t.y >= maxTiles) return false;
        return true;
    }
};
