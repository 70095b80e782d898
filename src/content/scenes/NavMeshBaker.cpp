#include "content/scenes/NavMeshBaker.h"

void NavMeshBaker::OnEnable() {
    // Scene activation enables the roots in creation order: the colliders of every earlier root are
    // in the physics world by now.
    if (ran_) return;
    ran_ = true;
    Scene* scene = gameObject()->scene();
    if (!scene) {
        Debug::LogWarning("NavMeshBaker: '", gameObject()->name(), "' is in no scene; no navigation mesh");
        return;
    }
    built_ = scene->GetSystem<NavMeshSystem>().BuildFromScene(settings, options);
    if (onBuilt) onBuilt(built_);
}
