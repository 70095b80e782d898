#pragma once
// NavMesh: game-facing queries on the active scene's navigation mesh. Area masks have bit
// 1 << (area - 1) per area: 1 is walkable ground, AllAreas everything.
#include "platform/nav/NavMeshHit.h"
#include "platform/nav/NavMeshPath.h"

class NavMeshData;

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    /// Area id of ordinary walkable ground.
    static constexpr int WalkableArea = 1;
    /// The mask bit of an area id (1..16).
    static constexpr int AreaMask(int area) { return area >= 1 && area <= 16 ? 1 << (area - 1) : 0; }

    /// Nearest point of the mesh within maxDistance metres of sourcePosition (hit.position,
    /// hit.distance, hit.hit). False when there is none, no mesh, or bad input (logged).
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
    /// Plans between the mesh points nearest the two positions. True with PathComplete or
    /// PathPartial (unreachable target: the path ends at the reachable point nearest to it).
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                              NavMeshPath& path);
    /// True when a mesh edge stops the straight walk from source to target (hit says where).
    static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit, int areaMask);

    /// The active scene's mesh, or null when it has none.
    static const NavMeshData* Active();
};
