/*
 * Caches GL buffers and textures under the id of the CPU object they copy. A lookup compares the
 * stored version with the object's and uploads only when they differ, packing the data through the
 * shared scratch_ bytes. Destroyed objects just queue their ids through gLive, and FlushReleases
 * later deletes the GL names. Instance matrices live in one buffer that the mesh VAOs share:
 * UploadInstances fills it and PointInstances re-aims the VAO bound at that moment, so Mesh has to
 * bind one first.
 */
#include "platform/render/GpuResources.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace {
// A plain pointer (no destructor): safe to read from destructors running at exit.
GpuResources* gLive = nullptr;

// Interleaved vertex with offsets 0, 12, 24 and 28 and a stride of 36 bytes. Mesh passes these
// offsets to GL, so a new field also needs an attribute there and a new size in the assertion.
struct PackedVertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(PackedVertex) == 36, "vertex layout");
constexpr GLsizei kMatrixBytes = 16 * sizeof(float);
}  // namespace

GpuResources::GpuResources() {
    gLive = this;
    glGenBuffers(1, &instanceBuffer_);
}

GpuResources::~GpuResources() {
    // These are GL calls, so the context must still be current when this object is destroyed.
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    glDeleteBuffers(1, &instanceBuffer_);
    // A newer instance may have taken over gLive, and its pointer must survive this destructor.
    if (gLive == this) gLive = nullptr;
}

void GpuResources::ReleaseMesh(uint64_t id) {
    // Only queues the id and makes no GL call; the entry stays in meshes_ until FlushReleases.
    if (gLive) gLive->releasedMeshes_.push_back(id);
}

void GpuResources::ReleaseTexture(uint64_t id) {
    if (gLive) gLive->releasedTextures_.push_back(id);
}

void GpuResources::FlushReleases() {
    for (uint64_t id : releasedMeshes_) {
        auto it = meshes_.find(id);
        // An object that was never uploaded has no entry, so its id is passed over.
        if (it == meshes_.end()) continue;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vertexBuffer);
        glDeleteBuffers(1, &it->second.indexBuffer);
        meshes_.erase(it);
    }
    releasedMeshes_.clear();
    for (uint64_t id : releasedTextures_) {
        auto it = textures_.find(id);
        if (it == textures_.end()) continue;
        glDeleteTextures(1, &it->second.name);
        textures_.erase(it);
    }
    releasedTextures_.clear();
}

const GpuResources::MeshBuffers* GpuResources::Mesh(const ::Mesh& mesh) {
    // The fresh flag, not the version, decides the first upload, so a mesh whose version equals
    // the default 0 is still uploaded. References into an unordered_map survive rehashing, so the
    // returned pointer holds until FlushReleases erases the entry.
    auto [it, fresh] = meshes_.try_emplace(mesh.id());
    MeshBuffers& b = it->second;
    if (fresh) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vertexBuffer);
        glGenBuffers(1, &b.indexBuffer);
        glBindVertexArray(b.vao);
        // Each glVertexAttribPointer call records the buffer bound here, so the vertex buffer must
        // be bound before attributes 0 to 3 and the instance buffer before 4 to 7.
        glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
        const GLsizei stride = sizeof(PackedVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
        glEnableVertexAttribArray(2);
        // Normalised bytes: 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
        // The index buffer binding is part of the VAO's state, so binding the VAO alone brings it
        // back.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // A matrix fills four vec4 attributes at byte offsets 0, 16, 32 and 48. The divisor of 1
        // advances them once per instance instead of once per vertex.
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, kMatrixBytes, reinterpret_cast<void*>(sizeof(float) * 4 * i));
            glVertexAttribDivisor(4 + i, 1);
        }
    } else if (b.version == mesh.version()) {
        glBindVertexArray(b.vao);
        // An undrawable mesh is remembered as such, so it is not validated again until its version
        // changes.
        return b.valid ? &b : nullptr;
    }
    glBindVertexArray(b.vao);
    b.version = mesh.version();
    b.valid = mesh.Validate() && mesh.triangleCount() > 0;
    if (!b.valid) return nullptr;

    const size_t n = mesh.vertices().size();
    const bool hasNormals = mesh.normals().size() == n;
    std::vector<Vector3> computed;
    // The mesh is const, so missing or miscounted normals are computed on a temporary copy.
    if (!hasNormals) {
        ::Mesh copy(mesh);
        copy.RecalculateNormals();
        computed = copy.normals();
    }
    const auto& normals = hasNormals ? mesh.normals() : computed;
    // Colours or UVs whose count differs from the vertex count are ignored as a whole, giving
    // white and (0, 0).
    const bool hasColors = mesh.colors().size() == n, hasUV = mesh.uv().size() == n;
    scratch_.resize(n * sizeof(PackedVertex));
    auto* out = reinterpret_cast<PackedVertex*>(scratch_.data());
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh.vertices()[i];
        const Vector3& nn = normals[i];
        PackedVertex& v = out[i];
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        v.normal[0] = nn.x;
        v.normal[1] = nn.y;
        v.normal[2] = nn.z;
        const Color c = hasColors ? mesh.colors()[i] : Color::white();
        for (int k = 0; k < 4; ++k) v.color[k] = c.byte(k);
        v.uv[0] = hasUV ? mesh.uv()[i].x : 0.0f;
        v.uv[1] = hasUV ? mesh.uv()[i].y : 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size()), scratch_.data(), GL_DYNAMIC_DRAW);
    // No index buffer is bound here because the VAO bound above supplies it; with another VAO
    // bound, the indices would land in that one's buffer.
    const auto& tris = mesh.triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(uint32_t)), tris.data(),
                 GL_DYNAMIC_DRAW);
    b.indexCount = static_cast<int>(tris.size());
    return &b;
}

void GpuResources::UploadInstances(const std::vector<float>& matrices) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = matrices.size() * sizeof(float);
    // Growth doubles the need: 10 matrices are 640 bytes and reserve 1280, so up to 20 fit before
    // the next growth. The capacity never shrinks.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), matrices.data());
}

void GpuResources::PointInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // With first = 3 the base is 192, and the four attributes start at 192, 208, 224 and 240.
    const size_t base = first * kMatrixBytes;
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, kMatrixBytes,
                              reinterpret_cast<void*>(base + sizeof(float) * 4 * i));
}

unsigned GpuResources::Texture(const ::Texture* texture) {
    if (!texture) texture = ::Texture::white().get();
    auto [it, fresh] = textures_.try_emplace(texture->id());
    TextureEntry& e = it->second;
    // This path returns the name without binding the texture, while an upload leaves it bound.
    if (!fresh && e.version == texture->version()) return e.name;
    if (fresh) glGenTextures(1, &e.name);
    e.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, e.name);
    const int w = texture->width(), h = texture->height();
    // Rows go bottom first so that v = 0 is the picture's bottom.
    scratch_.resize(static_cast<size_t>(w) * h * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    // In a picture 4 rows high, source row 0 is copied to row 3 and row 3 to row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(scratch_.data() + row * (h - 1 - y), texture->pixels().data() + row * y, row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    const bool mips = texture->filterMode == FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    const GLint mag = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Without mipmaps the minifying filter must be one that needs none; GL's default expects them
    // and would leave the texture incomplete.
    const GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return e.name;
}
