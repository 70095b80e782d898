#pragma once
// TerrainRenderer: low-poly ground from a grid of heights, split into chunks that are culled one by
// one and drawn coarser with distance; faceted, coloured by height and slope (sand, grass, rock).
// The chunks a camera sees are drawn as one mesh, rebuilt only when that set or a level changes.
// A chunk's mesh at a level is made the first time it is needed, so a ground nobody draws (headless
// runs) holds only its heights.
#include <functional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

class TerrainRenderer : public Renderer {
public:
    TerrainRenderer();

    /// Colour of a triangle from its centre's height (metres, local) and steepness (0 flat .. 1
    /// vertical). Null uses the bands below.
    std::function<Color(float height, float steepness)> colorFunction;
    Color sandColor{0.86f, 0.80f, 0.58f, 1.0f};
    Color grassColor{0.36f, 0.58f, 0.26f, 1.0f};
    Color rockColor{0.48f, 0.46f, 0.44f, 1.0f};
    /// Below this height the ground is sand; steeper than rockSteepness it is rock.
    float sandHeight = 1.5f;
    float rockSteepness = 0.3f;
    /// Cells per chunk side.
    int chunkCells = 32;
    /// Distances (metres, camera to chunk) from which a chunk is drawn with every 2nd, 4th and 8th
    /// sample; nearer chunks use every sample. Coarse chunks hang skirts below their edges so that
    /// no gap shows where two levels meet.
    float lodDistances[3] = {160.0f, 360.0f, 720.0f};

    /// Builds the ground: samplesX * samplesZ heights (x varies fastest), cellSize metres apart,
    /// from the object's position along +x and +z. Bad sizes log an error and leave it empty.
    void SetHeights(int samplesX, int samplesZ, float cellSize, std::vector<float> heights);
    /// World height of the ground under a world point (bilinear); the object's height outside.
    float SampleHeight(const Vector3& worldPosition) const;
    int samplesX() const { return samplesX_; }
    int samplesZ() const { return samplesZ_; }
    float cellSize() const { return cellSize_; }
    /// The full-detail chunk meshes.
    std::vector<MeshPtr> chunks() const;
    /// One chunk's surface at a detail level (0 full .. 3 coarsest), without its skirts.
    const Mesh& chunkAt(size_t chunk, int level) const { return Surface(chunk, level); }
    /// Triangles of the skirt below one edge (0 near z, 1 far z, 2 near x, 3 far x) of a chunk at
    /// a coarse level (0 at level 0, which has none).
    int skirtTriangles(size_t chunk, int level, int edge) const {
        return level > 0 ? Skirt(chunk, level, edge).triangleCount() : 0;
    }
    /// Chunk meshes made so far (surfaces and skirts).
    int builtMeshes() const { return built_; }
    /// Detail level (0 full .. 3 coarsest) a chunk at this distance is drawn with.
    int LevelFor(float distance) const;
    /// Per chunk (in chunks() order), the level the last Submit drew it with; -1 when culled.
    const std::vector<int>& drawnLevels() const { return drawn_; }
    /// The mesh the last Submit drew: the drawn chunks at their levels, nearest first.
    const Mesh& drawnMesh() const { return *merged_[last_].mesh; }

    Bounds bounds() const override;
    bool HasContent() const override { return !chunks_.empty(); }
    void Submit(const CameraView& view, DrawList& out) override;

private:
    Color ColorFor(float height, float steepness) const;
    float HeightAt(int x, int z) const { return heights_[static_cast<size_t>(z) * samplesX_ + x]; }
    void Build();
    void ClearMerged();
    /// The chunk's surface at this step (skirtEdge -1) or the skirt below one of its edges.
    MeshPtr BuildChunk(int cx, int cz, int ex, int ez, int step, int skirtEdge) const;
    const Mesh& Surface(size_t chunk, int level) const;
    const Mesh& Skirt(size_t chunk, int level, int edge) const;
    void Merge(Mesh& into, const std::vector<std::pair<float, size_t>>& order) const;

    static constexpr int kLevels = 4;
    struct Chunk {
        int cx = 0, cz = 0, ex = 0, ez = 0;  // the cells it covers
        Bounds bounds;                       // local, from its heights
        mutable MeshPtr level[kLevels];      // made on first use
        mutable MeshPtr skirt[kLevels][4];   // coarse levels: below the near-z, far-z, near-x, far-x edge
    };

    int samplesX_ = 0;
    int samplesZ_ = 0;
    float cellSize_ = 1.0f;
    std::vector<float> heights_;
    std::vector<Chunk> chunks_;
    mutable int built_ = 0;
    int chunksX_ = 1;
    Bounds localBounds_;
    // Two merged meshes, so that two cameras (the sight's near one) do not rebuild each other's.
    struct Merged {
        std::vector<int> levels;
        MeshPtr mesh;
        uint64_t used = 0;
    };
    Merged merged_[2];
    int last_ = 0;
    uint64_t submits_ = 0;
    std::vector<int> drawn_;
    std::vector<std::pair<float, size_t>> order_;
};
