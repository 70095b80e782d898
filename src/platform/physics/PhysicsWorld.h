#pragma once
// PhysicsWorld: the physics of one scene (a Bullet dynamics world). Colliders and rigidbodies join
// it when enabled. Each fixed step: bodies and colliders follow their transforms, Bullet takes one
// step of exactly the fixed dt, dynamic bodies write their poses to their transforms, then the
// trigger and collision callbacks of the step are delivered.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

class Collider;
class Rigidbody;
class WheelCollider;

class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;
    void OnUnload() override;
    /// Physics runs before the other scene systems of a fixed step.
    int order() const override { return -100; }
    FrameStats::Part statsPart() const override { return FrameStats::Physics; }

    Scene& scene() const { return scene_; }

    // ---- queries on this scene (arguments as in Physics; these log bad input too) ----
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                 int layerMask = Physics::DefaultRaycastLayers,
                 QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    /// The nearest hit that is not one of `body`'s colliders.
    bool RaycastPast(const Rigidbody* body, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                     float maxDistance = Mathf::Infinity, int layerMask = Physics::DefaultRaycastLayers,
                     QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    /// Appends every hit along the ray to `hits` (unsorted); returns how many were added.
    int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                   float maxDistance = Mathf::Infinity, int layerMask = Physics::DefaultRaycastLayers,
                   QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = Mathf::Infinity, int layerMask = Physics::DefaultRaycastLayers,
                    QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    /// Appends the colliders overlapping the sphere to `out`; returns how many were added.
    int OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& out,
                      int layerMask = Physics::AllLayers,
                      QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    bool CheckSphere(const Vector3& position, float radius, int layerMask = Physics::DefaultRaycastLayers,
                     QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    /// Enabled static (no body), non-trigger colliders of the scene, in registration order: what the
    /// navigation bake walks on. Empty when the scene has no physics.
    static std::vector<Collider*> StaticColliders(Scene& scene);
    std::vector<Collider*> staticColliders() const;

    /// Brings bodies and colliders up to date with transforms moved since the last step.
    void SyncTransforms();

    /// Game code sets a body's root pose (either may be null): the body follows at once, and its
    /// parts, which move with the root, are not worked out again. Then as SyncTransforms.
    void MoveBodyRoot(Rigidbody* body, const Vector3* position, const Quaternion* rotation);

    /// Physics steps taken so far.
    uint64_t stepCount() const;
    int bodyCount() const;
    /// Colliders registered (body parts, static ones and wheels).
    int colliderCount() const;
    /// Contact manifolds Bullet keeps now: the pairs of shapes its narrowphase works on each step.
    int contactManifoldCount() const;
    /// Whole rebuilds of the broadphase trees so far (after bulk loads of static colliders).
    uint64_t broadphaseRebuildCount() const;

    // ---- used by the physics components ----
    void AddCollider(Collider* collider);
    /// Takes the collider out; its contacts end with exit callbacks (unless the scene is unloading or
    /// `notify` is false).
    void RemoveCollider(Collider* collider, bool notify = true);
    /// The shape or trigger flag changed: rebuilt at once, contacts carry on.
    void RebuildCollider(Collider* collider);
    void ColliderLayerChanged(Collider* collider);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    /// Mass, centre of mass, kinematic flag or constraints changed.
    void BodyChanged(Rigidbody* body);
    /// The matrix changed: every world drops its cached pairs (they are rebuilt next step).
    static void LayerMatrixChanged();

private:
    struct Impl;
    Scene& scene_;
    std::unique_ptr<Impl> impl_;
};
