#pragma once
// GpuResources: GL copies of meshes and textures, uploaded on first use and again when their
// version changes, and freed when the CPU object goes. Lives only while a GL context exists.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class Mesh;
class Texture;

class GpuResources {
public:
    struct MeshBuffers {
        unsigned vao = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
        uint32_t version = 0;
        bool valid = false;
    };

    GpuResources();
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    /// Called by Mesh and Texture destructors; does nothing when no context exists.
    static void ReleaseMesh(uint64_t id);
    static void ReleaseTexture(uint64_t id);

    /// The mesh's buffers, uploaded if needed; null when the mesh is not drawable. The returned VAO
    /// has the per-instance matrix attributes (4..7) reading from instanceBuffer().
    const MeshBuffers* Mesh(const ::Mesh& mesh);
    /// GL name of the texture's copy (the white picture for null).
    unsigned Texture(const ::Texture* texture);
    /// Points the bound VAO's instance attributes at matrix `first` of the instance buffer.
    void PointInstances(size_t first);
    /// Uploads the matrices (16 floats each) for this pass.
    void UploadInstances(const std::vector<float>& matrices);
    unsigned instanceBuffer() const { return instanceBuffer_; }
    /// Frees the copies of meshes and textures that were destroyed.
    void FlushReleases();

private:
    struct TextureEntry {
        unsigned name = 0;
        uint32_t version = 0;
    };
    std::unordered_map<uint64_t, MeshBuffers> meshes_;
    std::unordered_map<uint64_t, TextureEntry> textures_;
    std::vector<uint64_t> releasedMeshes_;
    std::vector<uint64_t> releasedTextures_;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<uint8_t> scratch_;
};
