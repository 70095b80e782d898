#pragma once
// NavMeshBuilder: bakes the tiles of a navigation mesh from world triangles, one tile per job on a
// pool of threads. The result does not depend on the number of threads.
#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/nav/NavTileSet.h"

class NavMeshBuilder {
public:
    struct Stats {
        int tilesBuilt = 0;
        /// Tiles that failed or had more polygons than a tile can address (logged).
        int tilesDropped = 0;
        int trianglesSkipped = 0;
        int linksStored = 0;
        int linksDropped = 0;
        int threadsUsed = 0;
    };

    /// Bakes the input; `threads` 0 uses every core the process may run on. False (with a log line) when the input holds
    /// nothing to bake or the settings are unusable; `out` then has no tiles. A bake that finds no
    /// walkable surface returns true with no tiles.
    static bool Bake(const NavBuildInput& input, const NavMeshBuildSettings& settings, int threads,
                     NavTileSet& out, Stats* stats = nullptr);
};
