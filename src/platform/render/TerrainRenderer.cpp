#include "platform/render/TerrainRenderer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr int kMaxSamples = 4097;
constexpr int kMinChunkCells = 4;
constexpr int kMaxChunkCells = 128;
constexpr float kSkirtShare = 0.6f;  // skirt depth per coarse cell length
}  // namespace

TerrainRenderer::TerrainRenderer() {
    sharedMaterial = std::make_shared<Material>();
    for (Merged& m : merged_) m.mesh = std::make_shared<Mesh>("Terrain");
}

void TerrainRenderer::ClearMerged() {
    drawn_.clear();
    for (Merged& m : merged_) {
        m.levels.clear();
        m.mesh->Clear();
    }
}

void TerrainRenderer::SetHeights(int samplesX, int samplesZ, float cellSize, std::vector<float> heights) {
    if (samplesX < 2 || samplesZ < 2 || samplesX > kMaxSamples || samplesZ > kMaxSamples || !(cellSize > 0.0f) ||
        heights.size() != static_cast<size_t>(samplesX) * samplesZ) {
        Debug::LogError("TerrainRenderer '", name(), "': ", heights.size(), " heights do not make a ", samplesX, "x",
                        samplesZ, " grid with cells of ", cellSize, " m");
        samplesX_ = samplesZ_ = 0;
        heights_.clear();
        chunks_.clear();
        ClearMerged();
        return;
    }
    for (float& h : heights)
        if (!std::isfinite(h)) h = 0.0f;
    samplesX_ = samplesX;
    samplesZ_ = samplesZ;
    cellSize_ = cellSize;
    heights_ = std::move(heights);
    Build();
}

Color TerrainRenderer::ColorFor(float height, float steepness) const {
    if (colorFunction) return colorFunction(height, steepness);
    if (steepness > rockSteepness) return rockColor;
    if (height < sandHeight) return sandColor;
    // A little variation by height keeps large flat areas from looking painted.
    const float shade = 0.92f + 0.08f * Mathf::Sin(height * 0.7f);
    return {grassColor.r * shade, grassColor.g * shade, grassColor.b * shade, 1.0f};
}

void TerrainRenderer::Build() {
    chunks_.clear();
    ClearMerged();
    const int cells = std::clamp(chunkCells, kMinChunkCells, kMaxChunkCells);
    const int cellsX = samplesX_ - 1, cellsZ = samplesZ_ - 1;
    float lo = heights_[0], hi = heights_[0];
    for (float h : heights_) {
        lo = Mathf::Min(lo, h);
        hi = Mathf::Max(hi, h);
    }
    localBounds_ = Bounds::FromMinMax({0, lo, 0}, {cellsX * cellSize_, hi, cellsZ * cellSize_});
    chunksX_ = (cellsX + cells - 1) / cells;
    built_ = 0;
    for (int cz = 0; cz < cellsZ; cz += cells)
        for (int cx = 0; cx < cellsX; cx += cells) {
            Chunk chunk;
            chunk.cx = cx;
            chunk.cz = cz;
            chunk.ex = std::min(cx + cells, cellsX);
            chunk.ez = std::min(cz + cells, cellsZ);
            // The full-detail surface passes through every sample: its box is the samples' box.
            float clo = HeightAt(cx, cz), chi = clo;
            for (int z = cz; z <= chunk.ez; ++z)
                for (int x = cx; x <= chunk.ex; ++x) {
                    clo = Mathf::Min(clo, HeightAt(x, z));
                    chi = Mathf::Max(chi, HeightAt(x, z));
                }
            chunk.bounds = Bounds::FromMinMax({cx * cellSize_, clo, cz * cellSize_},
                                              {chunk.ex * cellSize_, chi, chunk.ez * cellSize_});
            chunks_.push_back(std::move(chunk));
        }
}

const Mesh& TerrainRenderer::Surface(size_t i, int level) const {
    const Chunk& c = chunks_[i];
    if (!c.level[level]) {
        c.level[level] = BuildChunk(c.cx, c.cz, c.ex, c.ez, 1 << level, -1);
        ++built_;
    }
    return *c.level[level];
}

const Mesh& TerrainRenderer::Skirt(size_t i, int level, int edge) const {
    const Chunk& c = chunks_[i];
    if (!c.skirt[level][edge]) {
        c.skirt[level][edge] = BuildChunk(c.cx, c.cz, c.ex, c.ez, 1 << level, edge);
        ++built_;
    }
    return *c.skirt[level][edge];
}

MeshPtr TerrainRenderer::BuildChunk(int cx, int cz, int ex, int ez, int step, int skirtEdge) const {
    auto mesh = std::make_shared<Mesh>("TerrainChunk");
    auto& v = mesh->EditVertices();
    auto& n = mesh->EditNormals();
    auto& c = mesh->EditColors();
    auto& t = mesh->EditTriangles();
    auto P = [&](int x, int z) { return Vector3(x * cellSize_, HeightAt(x, z), z * cellSize_); };
    auto tri = [&](const Vector3& a, const Vector3& b, const Vector3& d, const Color* forced = nullptr) {
        const Vector3 normal = Vector3::Cross(b - a, d - a).normalized();
        const float steep = 1.0f - Mathf::Clamp01(normal.y);
        const Color col = forced ? *forced : ColorFor((a.y + b.y + d.y) / 3.0f, steep);
        for (const Vector3& p : {a, b, d}) {
            t.push_back(static_cast<uint32_t>(v.size()));
            v.push_back(p);
            n.push_back(normal);
            c.push_back(col);
        }
        return col;
    };
    // Grid lines of this level: every `step`th sample, always including the chunk's far edges.
    std::vector<int> xs, zs;
    for (int x = cx; x < ex; x += step) xs.push_back(x);
    xs.push_back(ex);
    for (int z = cz; z < ez; z += step) zs.push_back(z);
    zs.push_back(ez);
    // A surface has two triangles per cell of this level; a skirt four per segment of its edge.
    const size_t tris = skirtEdge < 0 ? (xs.size() - 1) * (zs.size() - 1) * 2
                                      : (skirtEdge < 2 ? xs.size() - 1 : zs.size() - 1) * 4;
    v.reserve(tris * 3);
    n.reserve(tris * 3);
    c.reserve(tris * 3);
    t.reserve(tris * 3);
    if (skirtEdge < 0) {
        // The surface: each triangle owns one vertex, its last, with its normal and colour (drawn
        // flat); its other corners use whichever vertex sits at that grid point. Of a cell's two
        // triangles one owns its near corner and the other the corner across z, so every grid
        // point but the far x column has a vertex of its own.
        mesh->flatAttributes = true;
        const size_t across = xs.size();
        std::vector<uint32_t> at(across * zs.size(), UINT32_MAX);
        struct Owned {
            size_t first, second;  // grid points of the corners the triangle does not own
            uint32_t own;
        };
        std::vector<Owned> owned;
        owned.reserve(tris);
        auto face = [&](const Vector3& a, const Vector3& b, const Vector3& d, const Vector3& p, size_t point,
                        size_t first, size_t second) {
            const Vector3 normal = Vector3::Cross(b - a, d - a).normalized();
            const float steep = 1.0f - Mathf::Clamp01(normal.y);
            const auto index = static_cast<uint32_t>(v.size());
            v.push_back(p);
            n.push_back(normal);
            c.push_back(ColorFor((a.y + b.y + d.y) / 3.0f, steep));
            if (at[point] == UINT32_MAX) at[point] = index;
            owned.push_back({first, second, index});
        };
        for (size_t j = 0; j + 1 < zs.size(); ++j)
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                const int x0 = xs[i], x1 = xs[i + 1], z0 = zs[j], z1 = zs[j + 1];
                const Vector3 p00 = P(x0, z0), p10 = P(x1, z0), p01 = P(x0, z1), p11 = P(x1, z1);
                const size_t g00 = j * across + i, g10 = g00 + 1, g01 = g00 + across, g11 = g01 + 1;
                // Alternate the diagonal for a less regular look (on the full grid: the cell's
                // parity). The corners turn round so that the owner comes last; the winding stays.
                if ((((x0 / step) + (z0 / step)) & 1) == 0) {
                    face(p00, p01, p11, p01, g01, g11, g00);  // (p11, p00, p01)
                    face(p00, p11, p10, p00, g00, g11, g10);  // (p11, p10, p00)
                } else {
                    face(p00, p01, p10, p00, g00, g01, g10);  // (p01, p10, p00)
                    face(p10, p01, p11, p01, g01, g11, g10);  // (p11, p10, p01)
                }
            }
        // Grid points no triangle owns (the far x column) get a vertex of their position only.
        for (size_t j = 0; j < zs.size(); ++j)
            for (size_t i = 0; i < across; ++i)
                if (at[j * across + i] == UINT32_MAX) {
                    at[j * across + i] = static_cast<uint32_t>(v.size());
                    v.push_back(P(xs[i], zs[j]));
                    n.push_back(Vector3::up());
                    c.push_back(Color::white());
                }
        for (const Owned& o : owned) {
            t.push_back(at[o.first]);
            t.push_back(at[o.second]);
            t.push_back(o.own);
        }
    }
    if (step > 1 && skirtEdge >= 0) {
        // Skirts: walls hanging below the chunk's edges hide the cracks next to finer chunks. One
        // mesh per edge (0 near z, 1 far z, 2 near x, 3 far x): only edges next to a finer chunk
        // or the ground's border are drawn.
        const float drop = cellSize_ * static_cast<float>(step) * kSkirtShare;
        const Color skirt = ColorFor(P((cx + ex) / 2, (cz + ez) / 2).y, 1.0f);
        auto wall = [&](const Vector3& a, const Vector3& b) {
            const Vector3 a2 = a - Vector3(0, drop, 0), b2 = b - Vector3(0, drop, 0);
            tri(a, b, b2, &skirt);
            tri(a, b2, a2, &skirt);
            tri(b, a, a2, &skirt);  // both faces: the skirt may be seen from either side
            tri(b, a2, b2, &skirt);
        };
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            if (skirtEdge == 0) wall(P(xs[i], cz), P(xs[i + 1], cz));
            if (skirtEdge == 1) wall(P(xs[i + 1], ez), P(xs[i], ez));
        }
        for (size_t j = 0; j + 1 < zs.size(); ++j) {
            if (skirtEdge == 2) wall(P(cx, zs[j + 1]), P(cx, zs[j]));
            if (skirtEdge == 3) wall(P(ex, zs[j]), P(ex, zs[j + 1]));
        }
    }
    mesh->RecalculateBounds();
    mesh->MarkModified();
    return mesh;
}

std::vector<MeshPtr> TerrainRenderer::chunks() const {
    std::vector<MeshPtr> out;
    for (size_t i = 0; i < chunks_.size(); ++i) {
        Surface(i, 0);
        out.push_back(chunks_[i].level[0]);
    }
    return out;
}

int TerrainRenderer::LevelFor(float distance) const {
    int level = 0;
    for (int k = 0; k < kLevels - 1; ++k)
        if (distance >= lodDistances[k]) level = k + 1;
    return level;
}

float TerrainRenderer::SampleHeight(const Vector3& world) const {
    const Vector3 origin = transform()->position();
    if (heights_.empty()) return origin.y;
    const Vector3 scale = transform()->lossyScale();
    const float fx = (world.x - origin.x) / (cellSize_ * (scale.x != 0 ? scale.x : 1.0f));
    const float fz = (world.z - origin.z) / (cellSize_ * (scale.z != 0 ? scale.z : 1.0f));
    if (fx < 0 || fz < 0 || fx > samplesX_ - 1 || fz > samplesZ_ - 1) return origin.y;
    const int x0 = std::min(static_cast<int>(fx), samplesX_ - 2), z0 = std::min(static_cast<int>(fz), samplesZ_ - 2);
    const float tx = fx - x0, tz = fz - z0;
    const float h0 = Mathf::LerpUnclamped(HeightAt(x0, z0), HeightAt(x0 + 1, z0), tx);
    const float h1 = Mathf::LerpUnclamped(HeightAt(x0, z0 + 1), HeightAt(x0 + 1, z0 + 1), tx);
    return origin.y + Mathf::LerpUnclamped(h0, h1, tz) * scale.y;
}

Bounds TerrainRenderer::bounds() const {
    return MeshRenderer::TransformBounds(localBounds_, transform()->localToWorldMatrix());
}

void TerrainRenderer::Submit(const CameraView& view, DrawList& out) {
    const Matrix4x4 m = transform()->localToWorldMatrix();
    drawn_.assign(chunks_.size(), -1);
    order_.clear();
    float nearest = -1.0f;
    for (size_t i = 0; i < chunks_.size(); ++i) {
        const Bounds b = MeshRenderer::TransformBounds(chunks_[i].bounds, m);
        if (!view.frustum.Intersects(b)) continue;
        const float distance = std::sqrt(b.SqrDistance(view.position));
        if (distance > view.farClip + b.extents.magnitude()) continue;
        drawn_[i] = LevelFor(distance);
        const float centre = Vector3::Distance(b.center, view.position);
        order_.emplace_back(centre, i);
        if (nearest < 0.0f || centre < nearest) nearest = centre;
    }
    if (order_.empty()) return;
    // One draw for the whole ground: a merged mesh changes only when a chunk comes into or out of
    // view or changes level, not every frame.
    ++submits_;
    int slot = merged_[0].levels == drawn_ ? 0 : merged_[1].levels == drawn_ ? 1 : -1;
    if (slot < 0) {
        slot = merged_[0].used <= merged_[1].used ? 0 : 1;
        merged_[slot].levels = drawn_;
        Merge(*merged_[slot].mesh, order_);
    }
    merged_[slot].used = submits_;
    last_ = slot;
    out.Add(merged_[slot].mesh.get(), DrawMaterial(), m, nearest, this);
}

void TerrainRenderer::Merge(Mesh& into, const std::vector<std::pair<float, size_t>>& order) const {
    std::vector<std::pair<float, size_t>> sorted = order;
    std::sort(sorted.begin(), sorted.end());  // nearest first: hidden ground fails the depth test
    size_t vertices = 0, indices = 0;
    std::vector<const Mesh*> parts;
    for (const auto& [d, i] : sorted) {
        const int level = drawn_[i];
        parts.push_back(&Surface(i, level));
        if (level == 0) continue;
        // Next to a chunk of the same or a coarser level the edges meet exactly; next to a finer
        // one (or at the border) the skirt hides the gap. Chunks out of view need none.
        const int col = static_cast<int>(i) % chunksX_, row = static_cast<int>(i) / chunksX_;
        const int rows = static_cast<int>(chunks_.size()) / chunksX_;
        const int neighbour[4][2] = {{col, row - 1}, {col, row + 1}, {col - 1, row}, {col + 1, row}};
        for (int edge = 0; edge < 4; ++edge) {
            const int nc = neighbour[edge][0], nr = neighbour[edge][1];
            const bool border = nc < 0 || nr < 0 || nc >= chunksX_ || nr >= rows;
            const int other = border ? -1 : drawn_[static_cast<size_t>(nr) * chunksX_ + nc];
            if (border || (other >= 0 && other < level)) parts.push_back(&Skirt(i, level, edge));
        }
    }
    for (const Mesh* c : parts) {
        vertices += c->vertices().size();
        indices += c->triangles().size();
    }
    auto& v = into.EditVertices();
    auto& n = into.EditNormals();
    auto& col = into.EditColors();
    auto& t = into.EditTriangles();
    into.EditUV().clear();
    v.clear();
    n.clear();
    col.clear();
    t.clear();
    v.reserve(vertices);
    n.reserve(vertices);
    col.reserve(vertices);
    t.reserve(indices);
    for (const Mesh* part : parts) {
        const Mesh& c = *part;
        const auto base = static_cast<uint32_t>(v.size());
        v.insert(v.end(), c.vertices().begin(), c.vertices().end());
        n.insert(n.end(), c.normals().begin(), c.normals().end());
        col.insert(col.end(), c.colors().begin(), c.colors().end());
        for (uint32_t index : c.triangles()) t.push_back(base + index);
    }
    // Skirt triangles carry the same normal and colour at all three corners: flat suits them too.
    into.flatAttributes = true;
    into.RecalculateBounds();
    into.MarkModified();
}
