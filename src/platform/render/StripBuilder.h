#pragma once
// StripBuilder: camera-facing ribbons (trails, lines) and particle quads, built into a mesh in
// world space with triangles facing the camera.
#include <vector>

#include "platform/render/Mesh.h"

class StripBuilder {
public:
    struct Point {
        Vector3 position;
        float width = 1.0f;  // metres across
        Color color = Color::white();
    };
    struct Quad {
        Vector3 center;
        float size = 1.0f;  // metres across
        Color color = Color::white();
    };

    /// A ribbon through the points (at least two), turned towards `eye`; `loop` closes it.
    static void Ribbon(const std::vector<Point>& points, const Vector3& eye, bool loop, Mesh& mesh);
    /// One square per entry in the plane spanned by `right` and `up` (the camera's axes).
    static void Billboards(const std::vector<Quad>& quads, const Vector3& right, const Vector3& up, Mesh& mesh);
};
