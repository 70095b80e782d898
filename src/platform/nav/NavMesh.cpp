/*
 * Forwards game-side position, path and ray queries to the mesh data held by the active scene's
 * navigation system. Each query clears its output before looking up the mesh, so a call that finds
 * no mesh returns false without leaving an earlier call's result in place.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshSystem.h"

namespace {
// Null without a log when no engine runs or no scene is active. For a scene without a mesh,
// NoteQueryWithoutMesh decides whether this call logs the warning.
const NavMeshData* ActiveOrWarn(const char* call) {
    Scene* scene = Engine::TryCurrent() ? SceneManager::GetActiveScene() : nullptr;
    if (!scene) return nullptr;
    NavMeshSystem& system = scene->GetSystem<NavMeshSystem>();
    if (system.hasMesh()) return &system.data();
    if (system.NoteQueryWithoutMesh())
        Debug::LogWarning("NavMesh.", call, ": the active scene '", scene->name(), "' has no navigation mesh");
    return nullptr;
}
}  // namespace

// Quiet counterpart of ActiveOrWarn: a missing system or mesh gives null with no warning, so
// callers can use it to probe.
const NavMeshData* NavMesh::Active() {
    Scene* scene = Engine::TryCurrent() ? SceneManager::GetActiveScene() : nullptr;
    if (!scene) return nullptr;
    const NavMeshSystem* system = scene->FindSystem<NavMeshSystem>();
    return system && system->hasMesh() ? &system->data() : nullptr;
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    const NavMeshData* data = ActiveOrWarn("SamplePosition");
    return data && data->SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                            NavMeshPath& path) {
    path.ClearCorners();
    const NavMeshData* data = ActiveOrWarn("CalculatePath");
    return data && data->CalculatePath(sourcePosition, targetPosition, areaMask, path);
}

bool NavMesh::Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    const NavMeshData* data = ActiveOrWarn("Raycast");
    return data && data->Raycast(sourcePosition, targetPosition, hit, areaMask);
}
