#pragma once
// Physics: the game-facing physics calls. Queries run on the worlds of the loaded scenes (the active
// scene and the persistent one) and see collider poses as of the last physics step, the last
// SyncTransforms, or the collider's registration, whichever came last.
#include <vector>

#include "platform/math/Geometry.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/QueryTriggerInteraction.h"
#include "platform/physics/RaycastHit.h"

class Collider;
class Rigidbody;

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    /// Every layer except "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    /// World gravity in m/s^2 for every scene (default (0, -9.81, 0)).
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    /// What QueryTriggerInteraction::UseGlobal means (default true: queries hit triggers).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Ray queries. The direction need not be unit length; distances are along it in metres.
    // maxDistance may be infinite. Bad input (non-finite values, zero direction, negative
    // distance) logs a warning and finds nothing. A ray starting inside a box, sphere or capsule
    // does not hit that collider; the nearest hit wins.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    /// The nearest hit that is not one of `body`'s colliders (its parts and hit spheres): the first
    /// such hit of RaycastAll, without gathering and sorting the others. A null body skips nothing.
    static bool RaycastPast(const Rigidbody* body, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                            float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    /// Ray from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    /// Sweeps a sphere of `radius` (> 0) from origin along direction. Colliders the sphere already
    /// overlaps at the start are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, float maxDistance = Mathf::Infinity,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    /// Colliders touching or inside the sphere (radius >= 0), in no particular order.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& position, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    /// Whether any collider touches the sphere.
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    /// The layer collision matrix (shared by every scene): colliders on layers that ignore each other
    /// pass through each other and report no contacts. Takes effect from the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    /// Layers that collide with `layer`, as a mask.
    static int GetLayerCollisionMask(int layer);
    /// Every layer collides with every layer again.
    static void ResetLayerCollisionMatrix();

    /// Pushes transform changes made since the last step into the worlds now.
    static void SyncTransforms();
};
