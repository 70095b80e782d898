/*
 * Generates simple shapes by filling a Builder with vertices and indices and letting Finish move
 * them into a Mesh. Shapes that take segment counts clamp them first. Sphere and Capsule describe
 * themselves as rows of rings for Rings, Cube and Quad are made of Face calls, and Cylinder and
 * Plane index their own grids. Normals are supplied with the vertices, not computed from the
 * triangles, so the winding has to be kept in agreement with them: Cross(b - a, c - a) must point
 * outwards.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace {
// Fewer than three sides around an axis would enclose no volume.
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 256;

// Add grows v, n and uv together, so one index addresses all three. Finish empties the builder,
// which therefore serves for one mesh.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;

    uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& tex) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(tex);
        return static_cast<uint32_t>(v.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        t.push_back(a);
        t.push_back(b);
        t.push_back(c);
    }
    // A quad centred on c with outward normal Cross(u, v); u and v are half-extents.
    void Face(const Vector3& c, const Vector3& u, const Vector3& w) {
        // The corners run so that the first triangle's cross product is a positive multiple of
        // Cross(u, w). Swapping the two axes flips normal and winding together. Corners are not
        // shared with other faces, which keeps edges hard.
        const Vector3 normal = Vector3::Cross(u, w).normalized();
        const uint32_t i0 = Add(c - u - w, normal, {0, 0});
        const uint32_t i1 = Add(c + u - w, normal, {0, 1});
        const uint32_t i2 = Add(c + u + w, normal, {1, 1});
        const uint32_t i3 = Add(c - u + w, normal, {1, 0});
        Tri(i0, i1, i2);
        Tri(i0, i2, i3);
    }
    MeshPtr Finish(const char* name, const Color& color) {
        auto mesh = std::make_shared<Mesh>(name);
        // Read before v is moved away, since the colour array needs the same length.
        const size_t count = v.size();
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUV(std::move(uv));
        mesh->SetColors(std::vector<Color>(count, color));
        mesh->SetTriangles(std::move(t));
        return mesh;
    }
};

// Out-of-range counts are corrected with a warning instead of failing: 500 becomes 256, and 2
// sphere segments become 3.
int ClampCount(int value, int lo, const char* what) {
    if (value < lo || value > kMaxSegments) {
        const int fixed = std::clamp(value, lo, kMaxSegments);
        Debug::LogWarning("MeshBuilder: ", what, " ", value, " is out of range; using ", fixed);
        return fixed;
    }
    return value;
}

// Rows of a sphere-like surface: each row is a ring at polar angle theta (0 at the top) and height
// offset; bands between consecutive rows become quads, degenerate at the poles.
void Rings(Builder& b, float radius, int segments, const std::vector<float>& thetas, const std::vector<float>& offsets) {
    const int rows = static_cast<int>(thetas.size());
    // Indices are relative to the vertices already in the builder.
    const uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int i = 0; i < rows; ++i) {
        const float st = Mathf::Sin(thetas[i]), ct = Mathf::Cos(thetas[i]);
        // The column at j == segments repeats the position of column 0 but has u = 1. Without it
        // the last strip would run the texture backwards from nearly 1 to 0.
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            const Vector3 normal(st * Mathf::Cos(phi), ct, st * Mathf::Sin(phi));
            // The offset moves the ring up or down without touching its normal, which lets a
            // capsule pull its halves apart.
            b.Add(normal * radius + Vector3(0, offsets[i], 0), normal,
                  {static_cast<float>(j) / segments, 1.0f - static_cast<float>(i) / (rows - 1)});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < segments; ++j) {
            // a and bb lie on the upper row, d and c below them. With 4 segments the stride is 5,
            // so i = 1, j = 2 gives a = 7, bb = 8, d = 12, c = 13.
            const uint32_t a = first + i * stride + j, bb = a + 1;
            const uint32_t d = a + stride, c = d + 1;
            if (i != 0) b.Tri(d, a, bb);             // the top band's first triangle is a point
            if (i + 2 != rows) b.Tri(d, bb, c);      // the bottom band's second triangle is a point
        }
}
}  // namespace

MeshPtr MeshBuilder::Cube(const Vector3& size, const Color& color) {
    Builder b;
    const Vector3 h = size * 0.5f;
    // Each call passes the face's centre and then two half-extents whose cross product points the
    // same way as the centre, for example Y cross Z for +X.
    const Vector3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
    b.Face(X, Y, Z);    // right
    b.Face(-X, Z, Y);   // left
    b.Face(Y, Z, X);    // top
    b.Face(-Y, X, Z);   // bottom
    b.Face(Z, X, Y);    // front (+z)
    b.Face(-Z, Y, X);   // back
    return b.Finish("Cube", color);
}

MeshPtr MeshBuilder::Sphere(float radius, int segments, int rings, const Color& color) {
    segments = ClampCount(segments, kMinSegments, "sphere segments");
    // Two rings is the minimum because a single band would be both top and bottom, and Rings would
    // drop both of its triangles.
    rings = ClampCount(rings, 2, "sphere rings");
    std::vector<float> thetas, offsets;
    for (int i = 0; i <= rings; ++i) {
        // Angles run from pole to pole inclusive: 4 rings give 0, 45, 90, 135 and 180 degrees.
        thetas.push_back(Mathf::PI * static_cast<float>(i) / static_cast<float>(rings));
        offsets.push_back(0.0f);
    }
    Builder b;
    Rings(b, radius, segments, thetas, offsets);
    return b.Finish("Sphere", color);
}

MeshPtr MeshBuilder::Capsule(float radius, float height, int segments, int rings, const Color& color) {
    segments = ClampCount(segments, kMinSegments, "capsule segments");
    rings = ClampCount(rings, 1, "capsule rings");
    // Half the length of the straight part. Radius 0.5 and height 2 give 0.5; a height below twice
    // the radius gives 0, which leaves a sphere.
    const float half = Mathf::Max(0.0f, height * 0.5f - radius);
    std::vector<float> thetas, offsets;
    for (int i = 0; i <= rings; ++i) {
        thetas.push_back(0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(rings));
        offsets.push_back(half);
    }
    // The equator angle is repeated here with the opposite offset, so the band between the two
    // equal rows forms the straight wall.
    for (int i = 0; i <= rings; ++i) {
        thetas.push_back(0.5f * Mathf::PI * (1.0f + static_cast<float>(i) / static_cast<float>(rings)));
        offsets.push_back(-half);
    }
    Builder b;
    Rings(b, radius, segments, thetas, offsets);
    return b.Finish("Capsule", color);
}

MeshPtr MeshBuilder::Cylinder(float radius, float height, int segments, const Color& color) {
    segments = ClampCount(segments, kMinSegments, "cylinder segments");
    Builder b;
    const float h = height * 0.5f;
    // Sides: a bottom and a top row, outward normals.
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
        const Vector3 n(Mathf::Cos(phi), 0, Mathf::Sin(phi));
        const float u = static_cast<float>(j) / segments;
        b.Add(n * radius + Vector3(0, -h, 0), n, {u, 0});
        b.Add(n * radius + Vector3(0, h, 0), n, {u, 1});
    }
    for (int j = 0; j < segments; ++j) {
        // Columns are stored as bottom, top pairs, so p0 and p1 are this column and p3 and p2 the
        // next one. For j = 1 the indices are 2, 3, 5, 4.
        const uint32_t p0 = 2 * j, p1 = p0 + 1, p2 = p0 + 3, p3 = p0 + 2;
        b.Tri(p0, p1, p2);
        b.Tri(p0, p2, p3);
    }
    // Caps: a centre and a ring each.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const Vector3 n = cap == 0 ? Vector3::up() : Vector3::down();
        // The caps get their own vertices because their normals differ from the sides at the same
        // rim positions.
        const uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j < segments; ++j) {
            const float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            b.Add({radius * Mathf::Cos(phi), y, radius * Mathf::Sin(phi)}, n,
                  {0.5f + 0.5f * Mathf::Cos(phi), 0.5f + 0.5f * Mathf::Sin(phi)});
        }
        for (int j = 0; j < segments; ++j) {
            // The modulo closes the fan: with 12 segments, j = 11 joins back to the first ring
            // vertex. No seam copy is needed, as this uv is continuous around the circle.
            const uint32_t a = centre + 1 + j, next = centre + 1 + (j + 1) % segments;
            // The order is reversed between the caps so that the top winds towards +y and the
            // bottom towards -y.
            if (cap == 0) b.Tri(centre, next, a);
            else b.Tri(centre, a, next);
        }
    }
    return b.Finish("Cylinder", color);
}

MeshPtr MeshBuilder::Plane(float width, float depth, int segmentsX, int segmentsZ, const Color& color) {
    segmentsX = ClampCount(segmentsX, 1, "plane segments");
    segmentsZ = ClampCount(segmentsZ, 1, "plane segments");
    Builder b;
    for (int z = 0; z <= segmentsZ; ++z)
        for (int x = 0; x <= segmentsX; ++x) {
            const float u = static_cast<float>(x) / segmentsX, w = static_cast<float>(z) / segmentsZ;
            b.Add({(u - 0.5f) * width, 0, (w - 0.5f) * depth}, Vector3::up(), {u, w});
        }
    const uint32_t stride = static_cast<uint32_t>(segmentsX + 1);
    for (int z = 0; z < segmentsZ; ++z)
        for (int x = 0; x < segmentsX; ++x) {
            // The first digit steps along x and the second along z. Both triangles share the p00
            // to p11 diagonal and wind towards +y.
            const uint32_t p00 = z * stride + x, p10 = p00 + 1, p01 = p00 + stride, p11 = p01 + 1;
            b.Tri(p00, p01, p11);
            b.Tri(p00, p11, p10);
        }
    return b.Finish("Plane", color);
}

MeshPtr MeshBuilder::Quad(float width, float height, const Color& color) {
    Builder b;
    // The height axis comes first because Cross(+y, +x) is -z, the side the quad faces. The
    // corners then come out lower left, upper left, upper right, lower right.
    b.Face({0, 0, 0}, {0, height * 0.5f, 0}, {width * 0.5f, 0, 0});
    // Face() gives uv by corner; set them so u runs along +x and v along +y.
    b.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    return b.Finish("Quad", color);
}
