#pragma once
// NavMeshBaker: gives its scene a navigation mesh as the scene comes up: loaded from the cache, or
// baked from the scene's static colliders and off-mesh links. Put it on the last root object a
// builder creates, so every collider of the scene has joined the physics world when it runs.
#include <functional>

#include "platform/core/Core.h"
#include "platform/nav/NavMeshSystem.h"

class NavMeshBaker : public Behaviour {
public:
    NavMeshBuildSettings settings;
    NavBakeOptions options;
    /// Called once after the build with its outcome (the scene's own report of counts).
    std::function<void(bool built)> onBuilt;

    /// Whether the build ran, and whether it gave a mesh.
    bool ran() const { return ran_; }
    bool built() const { return built_; }

    void OnEnable() override;

private:
    bool ran_ = false;
    bool built_ = false;
};
