#pragma once
// WorldQueries: the ray, sphere-cast and overlap queries on one Bullet world, and the argument
// checks shared by every query entry point (internal to the physics module).
#include <vector>

#include "platform/physics/QueryTriggerInteraction.h"
#include "platform/physics/RaycastHit.h"

class btCollisionWorld;
class Collider;
class Rigidbody;
struct PhysicsObjectTag;

/// Which colliders a query may report.
struct QueryFilter {
    int layerMask = ~0;
    bool hitTriggers = true;
    /// Colliders of this body are skipped (a car's own wheels' rays).
    const Rigidbody* ignoreBody = nullptr;

    static QueryFilter Make(int layerMask, QueryTriggerInteraction interaction);
    bool Accepts(const Collider* collider) const;
    /// False when no collider of the Bullet object tagged so can pass (by its layers and triggers).
    bool MayAccept(const PhysicsObjectTag& tag) const;
};

class WorldQueries {
public:
    /// Counts worlds made and destroyed: a lookup of the scenes' worlds kept with the count it was
    /// made at holds while the count stays the same.
    static void WorldsChanged();
    static unsigned long long worldsGeneration();

    /// Longest distance a query looks (metres); infinite distances are clamped to it.
    static constexpr float kMaxDistance = 100000.0f;

    /// Checks a ray query's arguments; logs (rate-limited) and returns false on bad input. On success
    /// `unitDir` is the normalised direction and `distance` the clamped finite length.
    static bool CheckRay(const char* query, const Vector3& origin, const Vector3& direction, float maxDistance,
                         Vector3& unitDir, float& distance);
    static bool CheckRadius(const char* query, float radius, bool zeroAllowed);
    static bool CheckPoint(const char* query, const Vector3& point);

    /// Nearest hit into `nearest` and/or every hit appended to `all` (unsorted). `dir` is a unit
    /// vector and `maxDistance` finite.
    static bool Raycast(btCollisionWorld& world, const Vector3& origin, const Vector3& dir, float maxDistance,
                        const QueryFilter& filter, RaycastHit* nearest, std::vector<RaycastHit>* all);
    static bool SphereCast(btCollisionWorld& world, const Vector3& origin, float radius, const Vector3& dir,
                           float maxDistance, const QueryFilter& filter, RaycastHit& hit);
    /// Appends overlapping colliders (each once); stops at the first one when `firstOnly`.
    static int OverlapSphere(btCollisionWorld& world, const Vector3& centre, float radius, const QueryFilter& filter,
                             std::vector<Collider*>& out, bool firstOnly);
};
