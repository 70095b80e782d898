#pragma once
// NavSceneCollector: gathers the navigation bake input of a scene: the world triangles of its
// enabled static, non-trigger colliders (terrain and meshes included) and its enabled off-mesh links.
#include "platform/nav/NavBuildInput.h"

class Scene;

class NavSceneCollector {
public:
    /// Appends the scene's colliders and links to `out`; returns how many colliders were used.
    static int Collect(Scene& scene, NavBuildInput& out);
};
