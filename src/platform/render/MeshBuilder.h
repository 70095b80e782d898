#pragma once
// MeshBuilder: procedural low-poly meshes (cube, sphere, capsule, cylinder, plane, quad), centred on
// the origin, with outward normals and one vertex colour.
#include "platform/render/Mesh.h"

class MeshBuilder {
public:
    /// Box of the given size: 24 vertices (4 per face, flat normals), 12 triangles.
    static MeshPtr Cube(const Vector3& size = Vector3::one(), const Color& color = Color::white());
    /// UV sphere: (rings + 1) * (segments + 1) vertices, 2 * segments * (rings - 1) triangles.
    /// segments >= 3 around, rings >= 2 from pole to pole.
    static MeshPtr Sphere(float radius = 0.5f, int segments = 16, int rings = 8, const Color& color = Color::white());
    /// Upright capsule of total height `height` (at least 2 * radius): (2 * rings + 2) * (segments + 1)
    /// vertices, 4 * segments * rings triangles; rings per half sphere >= 1.
    static MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int rings = 4,
                           const Color& color = Color::white());
    /// Upright cylinder with caps: 4 * (segments + 1) vertices, 4 * segments triangles.
    static MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12,
                            const Color& color = Color::white());
    /// Horizontal grid facing +y, width along x and depth along z: (segmentsX + 1) * (segmentsZ + 1)
    /// vertices, 2 * segmentsX * segmentsZ triangles; uv spans 0..1.
    static MeshPtr Plane(float width = 10.0f, float depth = 10.0f, int segmentsX = 1, int segmentsZ = 1,
                         const Color& color = Color::white());
    /// Upright quad facing -z (towards a camera looking along +z): 4 vertices, 2 triangles.
    static MeshPtr Quad(float width = 1.0f, float height = 1.0f, const Color& color = Color::white());
};
