/*
 * Fills the bake input one collider at a time through two reused scratch buffers, then lets
 * OffMeshLink append the links.
 */
#include "platform/nav/NavSceneCollector.h"

#include "platform/core/Scene.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

int NavSceneCollector::Collect(Scene& scene, NavBuildInput& out) {
    int used = 0;
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    for (const Collider* collider : PhysicsWorld::StaticColliders(scene)) {
        vertices.clear();
        indices.clear();
        collider->AppendTriangles(vertices, indices);
        // A collider that yields no triangles is left out of the returned count.
        if (indices.empty()) continue;
        out.AppendTriangles(vertices, indices);
        ++used;
    }
    OffMeshLink::CollectLinks(scene, out.links);
    return used;
}
