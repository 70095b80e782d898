/*
 * Turns points and particle squares into triangles that face the viewer. Both builders clear the
 * given mesh, append vertices with matching normals, colours and texture coordinates, then index
 * them and refresh the bounds. The result depends on the eye or camera axes passed in, so it must
 * be rebuilt when the view moves.
 */
#include "platform/render/StripBuilder.h"

void StripBuilder::Ribbon(const std::vector<Point>& points, const Vector3& eye, bool loop, Mesh& mesh) {
    mesh.Clear();
    auto& v = mesh.EditVertices();
    auto& n = mesh.EditNormals();
    auto& c = mesh.EditColors();
    auto& uv = mesh.EditUV();
    auto& t = mesh.EditTriangles();
    const size_t count = points.size();
    // Fewer than two points give no direction, so the mesh is left empty but still marked
    // modified.
    if (count >= 2) {
        for (size_t i = 0; i < count; ++i) {
            // The tangent runs between both neighbours, which smooths corners. Open ends use
            // themselves as the missing neighbour; a loop wraps round.
            const size_t prev = i > 0 ? i - 1 : (loop ? count - 1 : 0);
            const size_t next = i + 1 < count ? i + 1 : (loop ? 0 : count - 1);
            Vector3 tangent = (points[next].position - points[prev].position).normalized();
            // Coinciding neighbours have no direction, so a fixed one stands in.
            if (tangent.sqrMagnitude() == 0.0f) tangent = Vector3::forward();
            const Vector3 toEye = (eye - points[i].position).normalized();
            Vector3 side = Vector3::Cross(tangent, toEye).normalized();
            // Looking straight along the ribbon makes the cross product vanish; without a
            // substitute the two edges would collapse together.
            if (side.sqrMagnitude() == 0.0f) side = Vector3::right();
            side *= points[i].width * 0.5f;
            const float along = static_cast<float>(i) / static_cast<float>(count - 1);
            v.push_back(points[i].position - side);
            v.push_back(points[i].position + side);
            n.push_back(toEye);
            n.push_back(toEye);
            c.push_back(points[i].color);
            c.push_back(points[i].color);
            uv.push_back({along, 0.0f});
            uv.push_back({along, 1.0f});
        }
        const size_t segments = loop ? count : count - 1;
        for (size_t i = 0; i < segments; ++i) {
            const uint32_t l0 = static_cast<uint32_t>(2 * i), r0 = l0 + 1;
            // The modulo matters for a loop's closing segment: with 4 points, segment 3 joins
            // vertices 6 and 7 to 0 and 1.
            const uint32_t l1 = static_cast<uint32_t>(2 * ((i + 1) % count)), r1 = l1 + 1;
            t.insert(t.end(), {l0, r0, r1, l0, r1, l1});
        }
    }
    mesh.RecalculateBounds();
    mesh.MarkModified();
}

void StripBuilder::Billboards(const std::vector<Quad>& quads, const Vector3& right, const Vector3& up, Mesh& mesh) {
    mesh.Clear();
    auto& v = mesh.EditVertices();
    auto& n = mesh.EditNormals();
    auto& c = mesh.EditColors();
    auto& uv = mesh.EditUV();
    auto& t = mesh.EditTriangles();
    // Cross(up, right) points back at the camera in this world's convention.
    const Vector3 facing = Vector3::Cross(up, right).normalized();
    for (const Quad& q : quads) {
        // Half the size goes to either side of the centre, so `right` and `up` need unit length
        // for `size` to hold.
        const Vector3 r = right * (q.size * 0.5f), u = up * (q.size * 0.5f);
        const uint32_t base = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {q.center - r - u, q.center - r + u, q.center + r + u, q.center + r - u});
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        for (int k = 0; k < 4; ++k) {
            n.push_back(facing);
            c.push_back(q.color);
        }
        // The second square has base 4 and gives triangles 4, 5, 6 and 4, 6, 7.
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.RecalculateBounds();
    mesh.MarkModified();
}
