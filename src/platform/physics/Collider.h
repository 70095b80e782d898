#pragma once
// Collider: base of the collision shapes. An enabled collider on an active object is in its scene's
// physics world: static when no Rigidbody is on its object or an ancestor, otherwise part of that
// body (child colliders of a body form one compound body with it).
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Geometry.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsObjectTag.h"
#include "platform/physics/ShapeMath.h"

class PhysicsWorld;
class Rigidbody;
struct RaycastHit;
class btCollisionShape;
class btCollisionObject;

class Collider : public Behaviour {
public:
    ~Collider() override;

    /// Triggers report overlaps (OnTrigger*) and are never pushed or pushing.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    const PhysicMaterial& material() const { return material_; }
    /// Takes effect for contacts that start after the change.
    void SetMaterial(const PhysicMaterial& material);

    /// World-space box around the collider, from its transform.
    virtual Bounds bounds() const = 0;
    /// The point of the collider nearest to `point` (the point itself when inside). Exact for
    /// boxes, spheres and capsules; mesh and terrain colliders answer with their bounds.
    Vector3 ClosestPoint(const Vector3& point) const;
    /// Ray against this collider alone (world space, from its transform); rays starting inside a box,
    /// sphere or capsule do not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    /// The body this collider moves with: the Rigidbody on its object or the nearest ancestor
    /// (enabled ones on active objects only); null for static colliders.
    Rigidbody* attachedRigidbody() const;

    /// Appends the collider's surface as world-space triangles (for the navigation bake). Triangles
    /// face outwards: Vector3::Cross(b - a, c - a) points out of the solid (up for ground).
    virtual void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;
    void OnSceneChanged() override;

    // ---- shape interface used by the physics world (not game code) ----
    /// Makes the Bullet shape for the given world scale; null when there is nothing to collide with.
    virtual btCollisionShape* BuildShape(const Vector3& lossyScale) = 0;
    /// Frees what BuildShape made.
    virtual void DestroyShape(btCollisionShape* shape);
    /// Resizes the built static shape in place for a new world scale (same Bullet shape, same
    /// broadphase entry); false when the shape has to be built anew.
    virtual bool RescaleShape(btCollisionShape* shape, const Vector3& lossyScale);
    /// Where the Bullet shape sits relative to the collider's transform (world units).
    virtual Pose ShapeOffset(const Vector3& lossyScale) const;
    /// Ray against the shape placed at `shapePose` (which already contains ShapeOffset).
    virtual bool RaycastShape(const Pose& shapePose, const Vector3& scale, const Vector3& origin, const Vector3& dir,
                              float maxT, float& t, Vector3& normal, int& triangle) const = 0;
    /// A sphere swept from origin along the unit dir against the shape at `shapePose`: the centre
    /// distance t, the normal at the contact (towards the sphere) and the touching point. Callers make
    /// sure the sphere does not overlap the shape where it starts.
    virtual bool SphereCastShape(const Pose& shapePose, const Vector3& scale, const Vector3& origin, const Vector3& dir,
                                 float radius, float maxT, float& t, Vector3& normal, Vector3& point,
                                 int& triangle) const = 0;
    /// Whether a sphere overlaps the shape placed at `shapePose`.
    virtual bool OverlapSphereShape(const Pose& shapePose, const Vector3& scale, const Vector3& centre,
                                    float radius) const = 0;
    /// Closest point of the shape at `shapePose`; convex shapes only (others return `point`).
    virtual Vector3 ClosestPointShape(const Pose& shapePose, const Vector3& scale, const Vector3& point) const;
    /// Box, sphere and capsule: rays and casts starting inside do not report them.
    virtual bool convex() const { return true; }
    /// Mesh and terrain colliders cannot be part of a moving body.
    virtual bool staticOnly() const { return false; }
    /// Terrain keeps to the world axes whatever its transform's rotation.
    virtual bool followsRotation() const { return true; }
    /// Wheels are handled by the car's vehicle, not as shapes.
    virtual bool isWheel() const { return false; }
    /// Volume in m^3 at the given scale (weights the automatic centre of mass).
    virtual float Volume(const Vector3& lossyScale) const;

    PhysicsWorld* world() const { return world_; }
    /// The world scale the current Bullet shape was built for.
    const Vector3& builtScale() const { return shapeScale_; }

protected:
    /// Subclasses call this when a shape parameter changed: the world rebuilds the shape now.
    void ShapeChanged();
    /// Leaves the world without callbacks. Colliders with their own shape clean-up or wheel state call
    /// it from their destructor, while they are still whole (the base destructor calls it again).
    void LeaveWorldQuietly();
    /// The body this collider is registered with (null for static ones and outside a world).
    Rigidbody* registeredBody() const { return owner_; }
    int wheelIndex() const { return wheelIndex_; }
    /// Pose of the collider's transform (no scale) and its world scale.
    Pose TransformPose() const;
    Vector3 TransformScale() const;

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    PhysicMaterial material_;

    // Registration state, owned by the world.
    PhysicsWorld* world_ = nullptr;
    btCollisionShape* shape_ = nullptr;
    btCollisionObject* object_ = nullptr;       // own Bullet object (static collider or trigger)
    Rigidbody* owner_ = nullptr;                // body this collider is part of
    PhysicsObjectTag tag_;                      // for object_
    Vector3 shapeScale_ = Vector3::one();       // scale the shape was built for
    Pose relativePose_;                         // shape pose relative to the owner's root (compound children)
    uint32_t syncedVersion_ = 0;                // transform version the world last read
    uint32_t id_ = 0;                           // stable id for contact pairs
    int childIndex_ = -1;                       // index in the owner's compound (solid or trigger one)
    bool triggerChild_ = false;                 // a child of the owner's trigger compound
    int listIndex_ = -1;                        // index in the world's list of own-object colliders
    int wheelIndex_ = -1;                       // index among the owner's wheels
    bool watched_ = false;                      // a static object whose transform tells the world it moved
};
