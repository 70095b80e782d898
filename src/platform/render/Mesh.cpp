/*
 * Holds triangle geometry on the CPU and keeps a bounding box, an id and a version counter in step
 * with it. The setters and other editing methods replace or extend the arrays and then raise the
 * version, which is how other code notices a change. Setters accept arrays of differing lengths;
 * Validate is the separate check that they fit together. Append merges transformed copies of other
 * meshes into one, and destruction releases the GPU resources held under the id.
 */
#include "platform/render/Mesh.h"

#include <atomic>

#include "platform/core/Log.h"
#include "platform/render/GpuResources.h"

namespace {
// Atomic, so meshes built on several threads still get distinct ids. The first id is 1.
std::atomic<uint64_t> gNextMeshId{1};
}

Mesh::Mesh() : id_(gNextMeshId++) {}
Mesh::Mesh(std::string n) : name(std::move(n)), id_(gNextMeshId++) {}
Mesh::~Mesh() { GpuResources::ReleaseMesh(id_); }

// The copy draws a fresh id, and version_ is left to its initialiser, so it restarts at 1 whatever
// the source had reached.
Mesh::Mesh(const Mesh& o)
    : name(o.name), flatAttributes(o.flatAttributes), vertices_(o.vertices_), normals_(o.normals_), colors_(o.colors_), uv_(o.uv_),
      triangles_(o.triangles_), bounds_(o.bounds_), id_(gNextMeshId++) {}

// The target keeps its own id and raises its own version. Taking over the source's version could
// give the number the target already had, and the change would go unnoticed.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    flatAttributes = o.flatAttributes;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    colors_ = o.colors_;
    uv_ = o.uv_;
    triangles_ = o.triangles_;
    bounds_ = o.bounds_;
    MarkModified();
    return *this;
}

// The other arrays keep their old length, so after a change of vertex count they must be set again
// too.
void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    MarkModified();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    MarkModified();
}
void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    MarkModified();
}
void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    MarkModified();
}
void Mesh::SetTriangles(std::vector<uint32_t> t) {
    triangles_ = std::move(t);
    MarkModified();
}
// Sized from the current vertices, so SetVertices has to come first.
void Mesh::SetColor(const Color& color) {
    colors_.assign(vertices_.size(), color);
    MarkModified();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    MarkModified();
}

// Does not raise the version. Code that edits vertices directly must also call MarkModified, or
// caches keyed by the version keep the old box.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x values 5 and 7 give 5..7, not
    // 0..7.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3::zero());
    const size_t n = vertices_.size();
    // Leftover indices that make no whole triangle are ignored: with 7 indices the loop runs for t
    // = 0 and 3.
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Unnormalised: longer for bigger triangles, which is the weighting wanted.
        const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (Vector3& v : normals_) {
        v = v.normalized();
        // A vertex used by no triangle, or whose faces cancel out, has no direction to normalise
        // and falls back to up.
        if (v.sqrMagnitude() == 0.0f) v = Vector3::up();
    }
    MarkModified();
}

void Mesh::Append(const Mesh& other, const Matrix4x4& transform) {
    // Taken before any vertex is added, because the padding, the normals and the shifted indices
    // below all count from the old size.
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    const size_t count = other.vertices_.size();
    // Keep every attribute array one-per-vertex once either side has it.
    auto pad = [&](auto& mine, const auto& theirs, auto fill) {
        // Appending 3 coloured vertices to 4 uncoloured ones gives 4 white entries followed by the
        // 3 colours.
        if (mine.empty() && theirs.empty()) return;
        mine.resize(base, fill);
        if (theirs.size() == count) mine.insert(mine.end(), theirs.begin(), theirs.end());
        else mine.resize(base + count, fill);
    };
    vertices_.reserve(base + count);
    for (const Vector3& v : other.vertices_) vertices_.push_back(transform.MultiplyPoint3x4(v));
    pad(normals_, other.normals_, Vector3::up());
    if (other.normals_.size() == count) {
        // Normals go through the inverse transpose; with no shear that is the rotation with the
        // scale divided out twice.
        const Vector3 c0 = transform.GetColumn3(0), c1 = transform.GetColumn3(1), c2 = transform.GetColumn3(2);
        // Squared column lengths are the squared scales. With an x scale of 2, a component 1
        // becomes 1/4 here and 1/2 after the matrix, which is the inverse scale a normal needs. A
        // zero scale gives 0 instead of a division by zero.
        const Vector3 s2(c0.sqrMagnitude(), c1.sqrMagnitude(), c2.sqrMagnitude());
        for (size_t i = 0; i < count; ++i) {
            const Vector3 n = other.normals_[i];
            const Vector3 scaled(s2.x > 0 ? n.x / s2.x : 0, s2.y > 0 ? n.y / s2.y : 0, s2.z > 0 ? n.z / s2.z : 0);
            Vector3 w = transform.MultiplyVector(scaled).normalized();
            // Overwrites the untransformed normal that pad put in this slot.
            normals_[base + i] = w.sqrMagnitude() > 0 ? w : Vector3::up();
        }
    }
    pad(colors_, other.colors_, Color::white());
    pad(uv_, other.uv_, Vector2::zero());
    triangles_.reserve(triangles_.size() + other.triangles_.size());
    for (uint32_t t : other.triangles_) triangles_.push_back(base + t);
    RecalculateBounds();
    MarkModified();
}

void Mesh::Append(const Mesh& other, const Matrix4x4& transform, const Color& color) {
    const size_t base = vertices_.size();
    Append(other, transform);
    // When neither mesh had colours the array is still empty here, so it is filled with white
    // before the new part is recoloured.
    colors_.resize(vertices_.size(), Color::white());
    for (size_t i = base; i < colors_.size(); ++i) colors_[i] = color;
}

bool Mesh::Validate() const {
    const size_t n = vertices_.size();
    auto sized = [n](size_t s) { return s == 0 || s == n; };
    if (!sized(normals_.size()) || !sized(colors_.size()) || !sized(uv_.size())) {
        Debug::LogError("Mesh '", name, "': attribute arrays do not match its ", n, " vertices");
        return false;
    }
    if (triangles_.size() % 3 != 0) {
        Debug::LogError("Mesh '", name, "': ", triangles_.size(), " indices is not whole triangles");
        return false;
    }
    for (uint32_t t : triangles_)
        if (t >= n) {
            Debug::LogError("Mesh '", name, "': index ", t, " is out of range (", n, " vertices)");
            return false;
        }
    return true;
}
