#pragma once
// Mesh: triangle geometry in object space (positions, normals, colours, texture coordinates).
// Triangles are clockwise seen from their front, so Cross(b - a, c - a) points out of the face.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);
    ~Mesh();
    /// Copies the geometry; the copy is a new mesh with its own GPU copy.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    /// Normals and colours are read from each triangle's last vertex only (flat), so the other two
    /// corners may be any vertex at the right position: a grid needs about one vertex per
    /// triangle instead of three.
    bool flatAttributes = false;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    /// Three vertex indices per triangle.
    const std::vector<uint32_t>& triangles() const { return triangles_; }

    /// Setters keep the bounds up to date (vertices) and mark the mesh changed. Arrays other than
    /// vertices may be empty (normals are then computed, colours white, uv zero when drawn).
    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetColors(std::vector<Color> colors);
    void SetUV(std::vector<Vector2> uv);
    void SetTriangles(std::vector<uint32_t> triangles);
    /// Every vertex gets this colour.
    void SetColor(const Color& color);
    void Clear();

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    /// Object-space box around the vertices (zero-sized at the origin when empty).
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    /// Smooth normals: each vertex gets the area-weighted average of its triangles' normals.
    void RecalculateNormals();

    /// Appends another mesh moved by `transform` (normals follow), optionally recoloured.
    void Append(const Mesh& other, const Matrix4x4& transform);
    void Append(const Mesh& other, const Matrix4x4& transform, const Color& color);

    /// Indices in range and attribute arrays empty or one per vertex; logs the first problem.
    bool Validate() const;

    /// Unique for the life of the process; the GPU copy is keyed by it.
    uint64_t id() const { return id_; }
    /// Changes whenever the geometry changes.
    uint32_t version() const { return version_; }
    /// Tells the renderer the geometry changed (the setters do this themselves).
    void MarkModified() { ++version_; }

    /// Direct access for code that rebuilds a mesh every frame; call MarkModified and
    /// RecalculateBounds afterwards.
    std::vector<Vector3>& EditVertices() { return vertices_; }
    std::vector<Vector3>& EditNormals() { return normals_; }
    std::vector<Color>& EditColors() { return colors_; }
    std::vector<Vector2>& EditUV() { return uv_; }
    std::vector<uint32_t>& EditTriangles() { return triangles_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    uint64_t id_;
    uint32_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;
