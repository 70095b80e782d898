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
}  // namespace

TerrainRenderer::TerrainRenderer() { sharedMaterial = std::make_shared<Material>(); }

void TerrainRenderer::SetHeights(int samplesX, int samplesZ, float cellSize, std::vector<float> heights) {
    if (samplesX < 2 || samplesZ < 2 || samplesX > kMaxSamples || samplesZ > kMaxSamples || !(cellSize > 0.0f) ||
        heights.size() != static_cast<size_t>(samplesX) * samplesZ) {
        Debug::LogError("TerrainRenderer '", name(), "': ", heights.size(), " heights do not make a ", samplesX, "x",
                        samplesZ, " grid with cells of ", cellSize, " m");
        samplesX_ = samplesZ_ = 0;
        heights_.clear();
        chunks_.clear();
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
    const int cells = std::clamp(chunkCells, kMinChunkCells, kMaxChunkCells);
    const int cellsX = samplesX_ - 1, cellsZ = samplesZ_ - 1;
    float lo = heights_[0], hi = heights_[0];
    for (float h : heights_) {
        lo = Mathf::Min(lo, h);
        hi = Mathf::Max(hi, h);
    }
    localBounds_ = Bounds::FromMinMax({0, lo, 0}, {cellsX * cellSize_, hi, cellsZ * cellSize_});
    for (int cz = 0; cz < cellsZ; cz += cells)
        for (int cx = 0; cx < cellsX; cx += cells) {
            auto mesh = std::make_shared<Mesh>("TerrainChunk");
            auto& v = mesh->EditVertices();
            auto& n = mesh->EditNormals();
            auto& c = mesh->EditColors();
            auto& t = mesh->EditTriangles();
            const int ex = std::min(cx + cells, cellsX), ez = std::min(cz + cells, cellsZ);
            const size_t tris = static_cast<size_t>(ex - cx) * (ez - cz) * 2;
            v.reserve(tris * 3);
            n.reserve(tris * 3);
            c.reserve(tris * 3);
            t.reserve(tris * 3);
            auto P = [&](int x, int z) { return Vector3(x * cellSize_, HeightAt(x, z), z * cellSize_); };
            auto tri = [&](const Vector3& a, const Vector3& b, const Vector3& d) {
                const Vector3 normal = Vector3::Cross(b - a, d - a).normalized();
                const float steep = 1.0f - Mathf::Clamp01(normal.y);
                const Color col = ColorFor((a.y + b.y + d.y) / 3.0f, steep);
                for (const Vector3& p : {a, b, d}) {
                    t.push_back(static_cast<uint32_t>(v.size()));
                    v.push_back(p);
                    n.push_back(normal);
                    c.push_back(col);
                }
            };
            for (int z = cz; z < ez; ++z)
                for (int x = cx; x < ex; ++x) {
                    const Vector3 p00 = P(x, z), p10 = P(x + 1, z), p01 = P(x, z + 1), p11 = P(x + 1, z + 1);
                    // Alternate the diagonal for a less regular look.
                    if (((x + z) & 1) == 0) {
                        tri(p00, p01, p11);
                        tri(p00, p11, p10);
                    } else {
                        tri(p00, p01, p10);
                        tri(p10, p01, p11);
                    }
                }
            mesh->RecalculateBounds();
            mesh->MarkModified();
            chunks_.push_back(std::move(mesh));
        }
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
    const Material* material = DrawMaterial();
    for (const MeshPtr& chunk : chunks_) {
        const Bounds b = MeshRenderer::TransformBounds(chunk->bounds(), m);
        if (!view.frustum.Intersects(b)) continue;
        const float distance = std::sqrt(b.SqrDistance(view.position));
        if (distance > view.farClip + b.extents.magnitude()) continue;
        out.Add(chunk.get(), material, m, Vector3::Distance(b.center, view.position), this);
    }
}
