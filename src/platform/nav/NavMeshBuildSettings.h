#pragma once
// NavMeshBuildSettings: the agent size and voxel resolution a navigation mesh is baked for.
// Every field is part of the cache key, so changing one rebakes.

struct NavMeshBuildSettings {
    /// Agent radius in metres: walls are kept this far from the walkable surface's edge.
    float agentRadius = 0.4f;
    /// Agent height in metres: lower ceilings are not walkable.
    float agentHeight = 1.8f;
    /// Highest step in metres the agent walks up or down.
    float agentClimb = 0.45f;
    /// Steepest walkable slope in degrees.
    float agentMaxSlope = 45.0f;
    /// Horizontal voxel size in metres.
    float cellSize = 0.3f;
    /// Vertical voxel size in metres.
    float cellHeight = 0.15f;
    /// Tile side in cells (192 x 0.3 m = 57.6 m tiles; 28 x 28 tiles cover a 1.6 km island).
    int tileSize = 192;
    /// Walkable patches smaller than this many cells are dropped (crate tops and the like).
    int minRegionCells = 64;
    /// Patches smaller than this many cells are merged into neighbours when possible.
    int mergeRegionCells = 400;
    /// Longest polygon edge along the mesh border, metres.
    float edgeMaxLength = 12.0f;
    /// How far the simplified border may stray from the voxel outline, in cells.
    float edgeMaxError = 1.3f;
    /// Spacing of height samples of the detail mesh, in cells (0: no extra samples).
    float detailSampleDistance = 6.0f;
    /// How far the detail surface may stray from the voxels, in cell heights (2 x 0.15 m: finer
    /// costs bake time and every height lookup on hilly ground).
    float detailSampleMaxError = 2.0f;
};
