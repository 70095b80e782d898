#pragma once
// NavTileSet: baked navigation tiles as plain bytes, with the tile grid they belong to. This is
// what the bake produces and what the cache file stores.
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
};
