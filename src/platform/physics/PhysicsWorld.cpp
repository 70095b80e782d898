#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TransformWatcher.h"
#include "platform/physics/BodyPartsAlgorithm.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConvexTerrainAlgorithm.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WarningLimiter.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WorldQueries.h"

namespace {
// Contact points closer than this (metres) count as touching for collision callbacks; trigger
// overlaps need actual penetration.
constexpr float kCollisionContactOffset = 0.01f;
constexpr float kTriggerContactOffset = 0.0f;
// The broadphase trees are rebuilt once static colliders added since the last rebuild settled, when
// they are at least this many and this share (percent) of the broadphase's boxes at the last rebuild:
// a bulk load (a scene, a village) gets a well-shaped tree, while colliders that come and go during
// a match (hint areas, loot, effects) are inserted into it one by one and cost no rebuild.
constexpr int kStaticAddsBeforeOptimize = 64;
constexpr int kStaticAddsSharePercent = 25;
constexpr int kStepsBeforeOptimize = 3;
// Share (percent) of the settled broadphase tree's leaves re-inserted each step, on top of one.
constexpr int kSettledTreeUpdatesPercent = 0;
// How far ahead (as a share of a moving box's half size) the broadphase stretches a moving box
// the way it moves: a walking character then leaves its stretched box every few steps instead of
// every step, and the tree is redone for it that much less often. Larger boxes make broadphase
// pairs sooner; contacts come from the narrowphase and are the same.
constexpr btScalar kBroadphasePrediction = 0.5f;
// Static colliders wider than this (metres) are kept out of the broadphase tree of settled static
// objects, where their huge boxes would make every query walk deep: terrain, big meshes.
constexpr float kLargeStaticExtent = 100.0f;
// Continuous collision kicks in when a body moves more than this share of its smallest half
// extent in one step; the swept sphere is this share of it.
constexpr float kCcdMotionShare = 0.5f;
constexpr float kCcdSphereShare = 0.8f;
// Raycast vehicle tuning.
constexpr float kTyreGrip = 1.0f;              // friction coefficient at stiffness 1
constexpr float kRollingResistance = 0.015f;   // share of the wheel load resisting rolling
constexpr float kParkedSpeed = 0.05f;          // m/s and rad/s below which a car stands still
constexpr float kParkedAfter = 1.0f;           // seconds standing still before a parked car sleeps
constexpr float kVehicleRollInfluence = 0.1f;  // 1 = sideways forces applied at the ground (tips easily)
constexpr float kMaxSuspensionForce = 1.0e6f;  // N per wheel

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 V3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
btTransform Bt(const Pose& p) { return btTransform(Bt(p.rotation), Bt(p.position)); }

PhysicsObjectTag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsObjectTag*>(o->getUserPointer()) : nullptr;
}

uint32_t LayerBit(const Collider* c) { return 1u << c->gameObject()->layer(); }

bool LayersCollide(uint32_t a, uint32_t b) {
    for (uint32_t bits = a; bits; bits &= bits - 1) {
        const int layer = __builtin_ctz(bits);
        if (static_cast<uint32_t>(Physics::GetLayerCollisionMask(layer)) & b) return true;
    }
    return false;
}

std::vector<PhysicsWorld*>& LiveWorlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

// ---- Bullet hooks shared by every world ----

constexpr uint32_t kTriggerHooks = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit;

// Counts Bullet steps of every world: what the trigger-hearing answers are remembered for.
uint64_t gHearingStep = 1;

// Whether some behaviour of `go` (in any state: it may wake up mid-overlap) takes trigger calls
// about `other`.
bool MayHearTrigger(const GameObject* go, const Collider* other) {
    for (const auto& comp : go->components())
        if (const Behaviour* b = comp->AsBehaviour(); b && b->HasHook(kTriggerHooks) && b->HearsTriggerWith(other))
            return true;
    return false;
}

// Layer filter between one child of a compound and the other side's shape.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const Collider*>(a->getUserPointer());
    const auto* cb = static_cast<const Collider*>(b->getUserPointer());
    if (!ca || !cb) return true;
    return !Physics::GetIgnoreLayerCollision(ca->gameObject()->layer(), cb->gameObject()->layer());
}

const Collider* ColliderOfWrapper(const btCollisionObjectWrapper* w) {
    for (; w; w = w->m_parent)
        if (const auto* c = static_cast<const Collider*>(w->getCollisionShape()->getUserPointer())) return c;
    return nullptr;
}

// Friction and bounce of a new contact point, from the two colliders' materials.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const Collider* a = ColliderOfWrapper(w0);
    const Collider* b = ColliderOfWrapper(w1);
    if (!a || !b) return true;
    const PhysicMaterial& ma = a->material();
    const PhysicMaterial& mb = b->material();
    cp.m_combinedFriction =
        PhysicMaterial::Combine(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
    return true;
}

void InstallBulletHooks() {
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
    gContactAddedCallback = &CombineMaterials;
}

// Which pairs of objects the broadphase keeps at all.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsObjectTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysicsObjectTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (a->body && a->body == b->body) return false;  // parts of one body
        // Triggers report overlaps when one side has a body (kinematic bodies count); solid
        // contacts need a dynamic body on one side.
        if (a->trigger || b->trigger) return a->body || b->body;
        return a->dynamic || b->dynamic;
    }
};

// Applies the layer matrix to every pair, every step (so matrix changes act at once).
class LayerDispatcher final : public btCollisionDispatcher {
public:
    explicit LayerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!btCollisionDispatcher::needsCollision(a, b)) return false;
        const PhysicsObjectTag* ta = TagOf(a);
        const PhysicsObjectTag* tb = TagOf(b);
        if (!ta || !tb) return true;
        if (!LayersCollide(ta->layerBits, tb->layerBits)) return false;
        // One of a body's compounds (its solid parts or its trigger parts) against a static
        // collider, with a trigger on one side: the pair only ever makes trigger calls.
        const PhysicsObjectTag* parts = ta->body && !ta->collider ? ta : tb;
        const PhysicsObjectTag* other = parts == ta ? tb : ta;
        if (!parts->body || parts->collider || !other->collider || other->body) return true;
        if (!parts->trigger && !other->trigger) return true;
        return !partsHeard || partsHeard(parts->body, parts->trigger, other->collider);
    }
    /// Whether anybody hears the solid or trigger parts of a body overlap a static collider.
    bool (*partsHeard)(const Rigidbody* body, bool triggerParts, const Collider* other) = nullptr;

    // While the solver works, the islands see only the manifolds that hold contact points (and those
    // with a kinematic object, whose overlaps wake what they touch). A body's parts keep a manifold
    // with every shape their boxes overlap (each limb with the terrain) even when nothing touches:
    // sorted into islands and handed to the solver each step, they cost it work that adds nothing.
    void BeginSolve() {
        solving_.clear();
        const int n = btCollisionDispatcher::getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = btCollisionDispatcher::getManifoldByIndexInternal(i);
            if (m->getNumContacts() > 0 || m->getBody0()->isKinematicObject() || m->getBody1()->isKinematicObject())
                solving_.push_back(m);
        }
        solvingOnly_ = true;
    }
    void EndSolve() { solvingOnly_ = false; }
    int getNumManifolds() const override {
        return solvingOnly_ ? static_cast<int>(solving_.size()) : btCollisionDispatcher::getNumManifolds();
    }
    btPersistentManifold* getManifoldByIndexInternal(int index) override {
        return solvingOnly_ ? solving_[static_cast<size_t>(index)]
                            : btCollisionDispatcher::getManifoldByIndexInternal(index);
    }
    btPersistentManifold** getInternalManifoldPointer() override {
        return solvingOnly_ ? solving_.data() : btCollisionDispatcher::getInternalManifoldPointer();
    }

private:
    std::vector<btPersistentManifold*> solving_;
    bool solvingOnly_ = false;
};

// Motion state of kinematic bodies: holds the pose Bullet moves the body to in the next step.
class TargetMotionState final : public btMotionState {
public:
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
    btTransform target = btTransform::getIdentity();
};

// The wheels' rays: our filtered world ray, ignoring the car itself and triggers.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, Rigidbody* car) : world_(world), car_(car) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const int wheel = next_++;
        const Vector3 a = V3(from), d = V3(to) - a;
        const float length = d.magnitude();
        Collider* hitCollider = nullptr;
        if (length > 1e-6f && wheel < static_cast<int>(layers.size())) {
            QueryFilter filter;
            filter.layerMask = layers[static_cast<size_t>(wheel)];
            filter.hitTriggers = false;
            filter.ignoreBody = car_;
            RaycastHit hit;
            if (WorldQueries::Raycast(world_, a, d / length, length, filter, &hit, nullptr)) {
                result.m_hitPointInWorld = Bt(hit.point);
                result.m_hitNormalInWorld = Bt(hit.normal);
                result.m_distFraction = hit.distance / length;
                hitCollider = hit.collider;
            }
        }
        if (wheel < static_cast<int>(hits.size())) hits[static_cast<size_t>(wheel)] = hitCollider;
        return hitCollider;
    }
    void BeginUpdate() { next_ = 0; }

    std::vector<int> layers;      // per wheel: layers its ray may hit
    std::vector<Collider*> hits;  // per wheel: ground collider of the last step

private:
    btCollisionWorld& world_;
    Rigidbody* car_;
    int next_ = 0;
};

class CarVehicle final : public btRaycastVehicle {
public:
    CarVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, std::unique_ptr<WheelRaycaster> raycaster)
        : btRaycastVehicle(tuning, chassis, raycaster.get()), raycaster_(std::move(raycaster)) {
        setCoordinateSystem(0, 1, 2);
    }
    /// One vehicle update: wheel rays, suspension, tyre forces (impulses on the chassis).
    void Update(btScalar step) {
        raycaster_->BeginUpdate();
        updateVehicle(step);
    }
    WheelRaycaster& raycaster() { return *raycaster_; }

private:
    std::unique_ptr<WheelRaycaster> raycaster_;
};

// The dynamics world with static objects kept out of its object list. Bullet walks that list
// several times a step (kinematic state, activation, boxes, islands), which made a step cost what
// stands rather than what moves; a static object needs only its broadphase entry, which pairs and
// queries use, and we move its box ourselves when its transform moves.
class SceneDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void AddStaticObject(btCollisionObject* object) {
        btVector3 mn, mx;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), mn, mx);
        object->setBroadphaseHandle(getBroadphase()->createProxy(mn, mx, object->getCollisionShape()->getShapeType(),
                                                                 object, -1, -1, m_dispatcher1));
    }

    /// Bullet's box pass before it looks for pairs, leaving out the objects whose boxes we keep up to
    /// date ourselves whenever they move or change shape (a body's trigger parts, placed at every sync
    /// and write-back): Bullet would work out the same box a third time in a step.
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
            if (object->getUserIndex2() == kBoxKeptByWorld) continue;
            updateSingleAabb(object);
        }
    }

    /// Marks objects left out of updateAabbs.
    static constexpr int kBoxKeptByWorld = 1;

    /// The step's pass over the pairs, told to the body parts' algorithms: nothing moves within it.
    void performDiscreteCollisionDetection() override {
        if (parts) parts->BeginPass();
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        if (parts) parts->EndPass();
    }
    BodyPartsAlgorithm::Shared* parts = nullptr;

    void solveConstraints(btContactSolverInfo& info) override {
        auto* layers = static_cast<LayerDispatcher*>(m_dispatcher1);
        layers->BeginSolve();
        btDiscreteDynamicsWorld::solveConstraints(info);
        layers->EndSolve();
    }

    void RemoveStaticObject(btCollisionObject* object) {
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!proxy) return;
        getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, m_dispatcher1);
        getBroadphase()->destroyProxy(proxy, m_dispatcher1);
        object->setBroadphaseHandle(nullptr);
    }
};

// Pose of a transform relative to a body's root object (world units, root rotation removed).
Pose RelativePose(const Transform* t, const Transform* root) {
    if (t == root) return Pose{};
    const Quaternion inv = Quaternion::Inverse(root->rotation());
    return Pose{inv * (t->position() - root->position()), (inv * t->rotation()).normalized()};
}

// Child poses are worked out from world poses, which carry float noise of some 1e-5 m a few hundred
// metres from the origin: closer than a tenth of a millimetre counts as the same place.
constexpr float kSamePoseDistance = 1e-4f;
bool SamePose(const Pose& a, const Pose& b) {
    return (a.position - b.position).sqrMagnitude() < kSamePoseDistance * kSamePoseDistance && a.rotation == b.rotation;
}

int DepthOf(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}

// A body's root as its parts' sync needs it, worked out once per body and only when a part moved.
// A part's pose on the body is composed from the local values of the transforms between it and the
// root, each composed once per sync of the body (a hit sphere starts from its bone): the parts'
// world poses are never asked for, so the skeleton stays dirty for whoever reads it next, and the
// root's move after the step does not walk every bone to mark it dirty again.
struct RootFrame {
    /// A transform below the root placed on it: its pose (world units, root rotation removed) and
    /// its world scale.
    struct Link {
        const Transform* transform;
        Pose pose;
        Vector3 scale;
    };
    enum class Chain { Composed, NotBelow, Sheared };

    RootFrame(const Transform* r, std::vector<Link>& scratch) : root(r), links(scratch) { links.clear(); }
    const Transform* root;
    bool ready = false;
    Vector3 position, scale;
    Quaternion rotation, inverse;
    std::vector<Link>& links;

    void Prepare() {
        if (ready) return;
        ready = true;
        position = root->position();
        rotation = root->rotation();
        inverse = Quaternion::Inverse(rotation);
        scale = root->lossyScale();
    }
    /// Pose of `t` relative to the root (world units, root rotation removed) from world poses.
    Pose Relative(const Transform* t) const {
        if (t == root) return Pose{};
        return Pose{inverse * (t->position() - position), (inverse * t->rotation()).normalized()};
    }
    /// Pose of `t` relative to the root and its world scale, from local values (Prepare first).
    /// Sheared: a non-uniform scale above a part makes its world pose a sheared one, which only the
    /// world matrices hold; such parts go by Relative.
    Chain Compose(const Transform* t, Pose& pose, Vector3& worldScale) {
        const Transform* chain[kMaxChain];
        int n = 0;
        const Link* base = nullptr;
        for (const Transform* p = t;; p = p->parent()) {
            if (!p) return Chain::NotBelow;
            if (p == root) break;
            if ((base = Find(p))) break;
            if (n == kMaxChain) return Chain::Sheared;  // too deep to keep: the slow way, which checks all
            chain[n++] = p;
        }
        Pose at = base ? base->pose : Pose{};
        Vector3 s = base ? base->scale : scale;
        while (n > 0) {
            const Transform* c = chain[--n];
            if (s.x != s.y || s.y != s.z) return Chain::Sheared;
            at.position = at.position + at.rotation * Vector3::Scale(s, c->localPosition());
            at.rotation = (at.rotation * c->localRotation()).normalized();
            s = Vector3::Scale(s, c->localScale());
            links.push_back(Link{c, at, s});
        }
        pose = at;
        worldScale = s;
        return Chain::Composed;
    }

private:
    static constexpr int kMaxChain = 32;
    const Link* Find(const Transform* t) const {
        for (size_t i = links.size(); i-- > 0;)
            if (links[i].transform == t) return &links[i];
        return nullptr;
    }
};

// Whether `t` is below the root (or is it) and, if so, its world scale exactly as
// Transform::lossyScale works it out: one walk up instead of two.
constexpr int kMaxPartDepth = 32;
bool ScaleBelow(const Transform* t, const RootFrame& frame, Vector3& scale) {
    const Transform* chain[kMaxPartDepth];
    int n = 0;
    const Transform* p = t;
    for (; p && p != frame.root; p = p->parent()) {
        if (n == kMaxPartDepth) {
            if (!t->IsChildOf(frame.root)) return false;
            scale = t->lossyScale();
            return true;
        }
        chain[n++] = p;
    }
    if (!p) return false;
    Vector3 s = frame.scale;
    while (n > 0) s = Vector3::Scale(s, chain[--n]->localScale());
    scale = s;
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl final : TransformWatcher {
    explicit Impl(PhysicsWorld& w) : owner(w), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(Bt(Physics::gravity()));
        gravity = Physics::gravity();
        world.setForceUpdateAllAabbs(false);
        // The settled (static) tree is rebuilt whole once static colliders were added (see
        // kStaticAddsBeforeOptimize); Bullet's default re-inserts a hundredth of its leaves every
        // step besides, which for the island's thousands of standing objects was steady work for
        // nothing. One leaf a step, as for the moving tree.
        broadphase.m_fupdates = kSettledTreeUpdatesPercent;
        broadphase.m_prediction = kBroadphasePrediction;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.partsHeard = &PartsHeard;
        // Characters' limbs on the terrain: our walk over its triangles (capsules by closest points),
        // and a body's parts against it and anything else as one, skipping those clear above the ground.
        ConvexTerrainAlgorithm::Register(dispatcher, convexTerrain);
        BodyPartsAlgorithm::Register(dispatcher, partsFirst, partsSecond);
        world.parts = &partsShared;
    }

    // One contact point as the pair's `a` side sees it.
    struct RawContact {
        Vector3 pointA, pointB, normalOnB;  // normal points from b to a
        float distance = 0.0f;
        float impulse = 0.0f;
    };
    struct PairRecord {
        uint64_t key = 0;
        Ref<Collider> a, b;
        bool trigger = false;
        bool entered = false;
        uint64_t seenStep = 0;
        std::vector<RawContact> contacts;
    };
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        bool trigger;
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        Vector3 velocityA, velocityB;
        std::vector<RawContact> contacts;
        const Collider* silent = nullptr;  // side that hears nothing (a collider being destroyed)
    };

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    ConvexTerrainAlgorithm::CreateFunc convexTerrain{config};
    BodyPartsAlgorithm::Shared partsShared;
    BodyPartsAlgorithm::CreateFunc partsFirst{false, partsShared}, partsSecond{true, partsShared};
    LayerDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;  // outlives the world that uses it
    SceneDynamicsWorld world;

    std::unordered_set<Collider*> members;  // every registered collider
    std::vector<Collider*> own;             // colliders with their own Bullet object
    std::vector<Transform*> movedStatics;   // transforms of static colliders moved since the last sync
    std::vector<Transform*> scratchMoved;
    std::vector<Collider*> largeStatics;  // static colliders kept in the broadphase's moving set
    std::vector<Rigidbody*> bodies;
    std::vector<Rigidbody*> writeOrder;  // bodies, parents before children
    bool writeOrderDirty = true;
    uint32_t nextId = 1;
    uint64_t steps = 0;
    int staticAdds = 0;        // static colliders added since the last rebuild of the broadphase trees
    int leavesAtOptimize = 0;  // broadphase boxes just after that rebuild
    int optimizeCountdown = -1;
    uint64_t treeRebuilds = 0;
    bool pairsDirty = false;
    Vector3 gravity;
    float lastDt = 0.02f;

    std::vector<PairRecord> pairs;
    std::unordered_map<uint64_t, size_t> pairIndex;
    std::vector<Event> queue;
    bool dispatching = false;

    // ---- membership ----
    Rigidbody* FindOwner(const Collider* c) const;
    void Attach(Collider* c);
    void Detach(Collider* c);
    void CreateOwnObject(Collider* c, Rigidbody* rb);
    void RemoveOwnObject(Collider* c);
    void AddChild(Rigidbody* rb, Collider* c);
    void RemoveChild(Rigidbody* rb, Collider* c);
    void AddTriggerChild(Rigidbody* rb, Collider* c);
    void RemoveTriggerChild(Rigidbody* rb, Collider* c);
    void RefreshTriggerBits(Rigidbody* rb);
    void RebuildBody(Rigidbody* rb);
    void ApplyBodyKind(Rigidbody* rb);
    void RebuildVehicle(Rigidbody* rb);
    void DestroyVehicle(Rigidbody* rb);
    void DropPairsOf(btCollisionObject* object);
    /// Wakes the bodies whose boxes touch the object's. With `movedTrigger` (a static trigger that
    /// moved), a sleeping body is woken only when its parts take trigger calls with it: the others'
    /// overlap with it is never worked out, so waking them would only set parked cars stepping again.
    void WakeAround(const btCollisionObject* object, const Collider* movedTrigger = nullptr);
    void WakeAroundBox(btVector3 mn, btVector3 mx, const Collider* movedTrigger = nullptr);
    Pose ShapeWorldPose(const Collider* c) const;
    Pose ChildPose(const Rigidbody* rb, const Collider* c) const;
    static bool MovedPartPose(Collider* c, RootFrame& frame, std::vector<Collider*>& rehome,
                              std::vector<Collider*>& rebuild, Pose& rel);
    void RefreshLayerBits(Rigidbody* rb);

    // ---- the transforms of static colliders tell us when they move ----
    void TransformChanged(Transform& t) override { movedStatics.push_back(&t); }
    void TransformGone(Transform& t) override { std::erase(movedStatics, &t); }
    void SyncStatic(Collider* c, std::vector<Collider*>& rehome, std::vector<Collider*>& rebuild);
    void SyncTriggerParts(Rigidbody* rb, RootFrame& frame, std::vector<Collider*>& rehome,
                          std::vector<Collider*>& rebuild);

    // ---- stepping ----
    /// `stepFollows`: Bullet's step comes next and works out the boxes of the bodies it moves
    /// itself, so the bodies moved here are left in `staleBoxes` for it (or for FlushBoxes).
    void Sync(bool stepFollows = false);
    void FlushBoxes();
    void SyncVehicle(Rigidbody* rb, float dt);
    void WriteBack();
    void MoveRoot(Rigidbody* rb, const Vector3* position, const Quaternion* rotation);
    void CollectContacts();
    void EndPairsOf(Collider* c, bool deliver);
    void Emit(EventKind kind, const PairRecord& pair, const Collider* silent = nullptr);
    void Dispatch();
    void Deliver(const Event& e, bool sideA);
    void DetachAll();
    bool HasListener(const Collider* c, uint32_t hook) const;
    Collider* ColliderAt(const btCollisionObject* object, const PhysicsObjectTag* tag, int index) const;

    // ---- who hears trigger calls (Bullet's pair filter asks every pair, every step) ----
    static bool PartsHeard(const Rigidbody* body, bool triggerParts, const Collider* other);
    template <class Part>
    static bool HooksTriggers(const Part* part);

    Rigidbody* bodyGoing = nullptr;  // body being taken apart: its parts' removal skips rebuilding it
    std::vector<Collider*> scratchRehome, scratchRebuild;
    std::vector<btRigidBody*> staleBoxes;  // bodies moved by Sync whose broadphase box is not redone yet
    std::vector<char> scratchWritten;
    std::vector<char> scratchKept;
    std::vector<RootFrame::Link> scratchLinks;
};

// ---- membership ----------------------------------------------------------------------------------

Rigidbody* PhysicsWorld::Impl::FindOwner(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject()->components())
            if (auto* rb = detail::ComponentAs<Rigidbody>(comp.get());
                rb && rb->world_ == &owner && !rb->destroyRequested())
                return rb;
    return nullptr;
}

// Whether some behaviour of the part's object takes trigger calls: the object keeps its
// behaviours' hooks together, so this is one read.
template <class Part>
bool PhysicsWorld::Impl::HooksTriggers(const Part* part) {
    return (part->gameObject()->componentHooks() & kTriggerHooks) != 0;
}

// A body's parts overlapping a static collider, with a trigger on one side, only ever make trigger
// calls: to the behaviours of the parts' objects, of the body's object and of the static collider's
// object. When none of them takes such calls about the other side, the overlap need not be worked
// out at all: this keeps a character's hit spheres off the terrain and the scenery, and its body
// and hit spheres off the zone's wall, in the narrowphase.
bool PhysicsWorld::Impl::PartsHeard(const Rigidbody* body, bool triggerParts, const Collider* other) {
    const GameObject* bodyObject = body->gameObject();
    if (HooksTriggers(body) && MayHearTrigger(bodyObject, other)) return true;
    const bool otherHooks = HooksTriggers(other);
    const std::vector<Collider*>& parts = triggerParts ? body->triggerParts_ : body->colliders_;
    // Whether any part's own object (other than the body's) takes trigger calls: asked once per
    // step for the body, so the common case (no behaviour on either side) skips the parts.
    const int kind = triggerParts ? 1 : 0;
    if (body->partHookStamp_[kind] != gHearingStep) {
        body->partHookStamp_[kind] = gHearingStep;
        body->partObjectsHook_[kind] = false;
        for (const Collider* part : parts)
            if (part && part->gameObject() != bodyObject && HooksTriggers(part)) {
                body->partObjectsHook_[kind] = true;
                break;
            }
    }
    if (!otherHooks && !body->partObjectsHook_[kind]) return false;
    for (const Collider* part : parts) {
        if (!part) continue;
        if (otherHooks && MayHearTrigger(other->gameObject(), part)) return true;
        if (part->gameObject() != bodyObject && HooksTriggers(part) && MayHearTrigger(part->gameObject(), other))
            return true;
    }
    return false;
}

Pose PhysicsWorld::Impl::ShapeWorldPose(const Collider* c) const {
    return c->TransformPose() * c->ShapeOffset(c->shapeScale_);
}

Pose PhysicsWorld::Impl::ChildPose(const Rigidbody* rb, const Collider* c) const {
    Pose rel = RelativePose(c->transform(), rb->transform());
    if (!c->followsRotation()) rel.rotation = Quaternion::Inverse(rb->transform()->rotation());
    return rel * c->ShapeOffset(c->shapeScale_);
}

// A part of a body whose transform changed since its last sync: its new pose on the body, or false
// when it has not changed, or when it was queued to be rehomed (no longer below the body) or rebuilt
// (its scale changed).
bool PhysicsWorld::Impl::MovedPartPose(Collider* c, RootFrame& frame, std::vector<Collider*>& rehome,
                                       std::vector<Collider*>& rebuild, Pose& rel) {
    Transform* t = c->transform();
    if (t->changeVersion() == c->syncedVersion_) return false;
    frame.Prepare();
    Vector3 scale;
    Pose pose;
    switch (frame.Compose(t, pose, scale)) {
        case RootFrame::Chain::Composed: break;
        case RootFrame::Chain::NotBelow: rehome.push_back(c); return false;
        case RootFrame::Chain::Sheared:
            if (!ScaleBelow(t, frame, scale)) {
                rehome.push_back(c);
                return false;
            }
            pose = frame.Relative(t);
            break;
    }
    if (scale != c->shapeScale_) {
        rebuild.push_back(c);
        return false;
    }
    if (!c->followsRotation()) pose.rotation = frame.inverse;
    rel = pose * c->ShapeOffset(c->shapeScale_);
    c->syncedVersion_ = t->changeVersion();
    return true;
}

void PhysicsWorld::Impl::Attach(Collider* c) {
    Rigidbody* rb = FindOwner(c);
    c->owner_ = rb;
    c->syncedVersion_ = c->transform()->changeVersion();
    if (c->isWheel()) {
        if (!rb) {
            WarningLimiter::Warn("WheelCollider on '" + c->name() + "' has no Rigidbody on the car; it does nothing");
            return;
        }
        auto* wheel = static_cast<WheelCollider*>(c);
        c->wheelIndex_ = static_cast<int>(rb->wheels_.size());
        rb->wheels_.push_back(wheel);
        RebuildVehicle(rb);
        return;
    }
    c->shapeScale_ = c->TransformScale();
    c->shape_ = c->BuildShape(c->shapeScale_);
    if (c->shape_ && rb && c->staticOnly()) {
        WarningLimiter::Warn(std::string(c->isTrigger() ? "A trigger " : "A ") + "mesh or terrain collider on '" +
                             c->name() + "' is static only; it is left out while '" + rb->name() + "' has a Rigidbody");
        c->DestroyShape(c->shape_);
        c->shape_ = nullptr;
    }
    if (!c->shape_) {
        if (rb) rb->shapelessParts_.push_back(c);
        return;
    }
    c->shape_->setUserPointer(c);
    if (rb && !c->isTrigger_) {
        AddChild(rb, c);
        RebuildBody(rb);
        return;
    }
    if (rb) {
        AddTriggerChild(rb, c);
        return;
    }
    CreateOwnObject(c, rb);
}

void PhysicsWorld::Impl::Detach(Collider* c) {
    Rigidbody* rb = c->owner_;
    if (c->isWheel()) {
        if (rb) {
            auto& wheels = rb->wheels_;
            wheels.erase(std::remove(wheels.begin(), wheels.end(), static_cast<WheelCollider*>(c)), wheels.end());
            for (size_t i = 0; i < wheels.size(); ++i) wheels[i]->wheelIndex_ = static_cast<int>(i);
            RebuildVehicle(rb);
        }
        c->wheelIndex_ = -1;
        c->owner_ = nullptr;
        return;
    }
    if (c->object_) {
        RemoveOwnObject(c);
    } else if (rb && c->triggerChild_) {
        RemoveTriggerChild(rb, c);
    } else if (rb && c->childIndex_ >= 0) {
        RemoveChild(rb, c);
        if (rb != bodyGoing) RebuildBody(rb);
    } else if (rb) {
        auto& parts = rb->shapelessParts_;
        parts.erase(std::remove(parts.begin(), parts.end(), c), parts.end());
    }
    if (c->shape_) {
        c->DestroyShape(c->shape_);
        c->shape_ = nullptr;
    }
    c->owner_ = nullptr;
}

void PhysicsWorld::Impl::CreateOwnObject(Collider* c, Rigidbody* rb) {
    auto* object = new btCollisionObject();
    object->setCollisionShape(c->shape_);
    PhysicsObjectTag& tag = c->tag_;
    tag = PhysicsObjectTag{};
    tag.collider = c;
    tag.body = rb;
    tag.trigger = c->isTrigger_;
    tag.layerBits = LayerBit(c);
    object->setUserPointer(&tag);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Parts moving with a body are moved by us each step (kinematic); the rest is static.
    flags |= rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object->setCollisionFlags(flags);
    object->forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    object->setWorldTransform(Bt(ShapeWorldPose(c)));
    c->syncedVersion_ = c->transform()->changeVersion();
    if (rb) {
        world.addCollisionObject(object, -1, -1);
    } else {
        world.AddStaticObject(object);
        c->transform()->AddWatch(this);
        c->watched_ = true;
    }
    c->object_ = object;
    c->listIndex_ = static_cast<int>(own.size());
    own.push_back(c);
    if (rb) {
        c->relativePose_ = ChildPose(rb, c);
        rb->triggerParts_.push_back(c);
    } else {
        const int needed = std::max(kStaticAddsBeforeOptimize, leavesAtOptimize * kStaticAddsSharePercent / 100);
        if (++staticAdds >= needed && optimizeCountdown < 0) optimizeCountdown = kStepsBeforeOptimize;
        btVector3 mn, mx;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), mn, mx);
        if ((mx - mn)[(mx - mn).maxAxis()] > kLargeStaticExtent) {
            largeStatics.push_back(c);
            world.updateSingleAabb(object);  // its box as every later sync gives it (with Bullet's margin)
        }
    }
    WakeAround(object);
}

void PhysicsWorld::Impl::RemoveOwnObject(Collider* c) {
    btCollisionObject* object = c->object_;
    WakeAround(object);
    if (c->watched_) {
        world.RemoveStaticObject(object);
        c->transform()->RemoveWatch(this);
        c->watched_ = false;
    } else {
        world.removeCollisionObject(object);
    }
    delete object;
    c->object_ = nullptr;
    const int i = c->listIndex_;
    if (i >= 0 && i < static_cast<int>(own.size()) && own[static_cast<size_t>(i)] == c) {
        own[static_cast<size_t>(i)] = own.back();
        own[static_cast<size_t>(i)]->listIndex_ = i;
        own.pop_back();
    }
    c->listIndex_ = -1;
    largeStatics.erase(std::remove(largeStatics.begin(), largeStatics.end(), c), largeStatics.end());
    if (Rigidbody* rb = c->owner_) {
        auto& parts = rb->triggerParts_;
        parts.erase(std::remove(parts.begin(), parts.end(), c), parts.end());
    }
}

void PhysicsWorld::Impl::AddChild(Rigidbody* rb, Collider* c) {
    c->relativePose_ = ChildPose(rb, c);
    rb->compound_->addChildShape(Bt(Pose{-rb->com_, Quaternion::identity()} * c->relativePose_), c->shape_);
    c->childIndex_ = rb->compound_->getNumChildShapes() - 1;
    rb->colliders_.push_back(c);
}

void PhysicsWorld::Impl::RemoveChild(Rigidbody* rb, Collider* c) {
    DropPairsOf(rb->body_);
    const int i = c->childIndex_;
    auto& list = rb->colliders_;
    // Bullet moves the last child into the freed slot; the list follows.
    rb->compound_->removeChildShapeByIndex(i);
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->childIndex_ = i;
    list.pop_back();
    c->childIndex_ = -1;
}

// The trigger parts of a body share one Bullet object: a body's hit spheres and notice spheres
// then cost the broadphase one box that follows the body, not one box each.
void PhysicsWorld::Impl::AddTriggerChild(Rigidbody* rb, Collider* c) {
    c->relativePose_ = ChildPose(rb, c);
    const bool fresh = rb->triggerObject_ == nullptr;
    if (fresh) {
        rb->triggerCompound_ = new btCompoundShape(false);
        auto* object = new btCollisionObject();
        object->setCollisionShape(rb->triggerCompound_);
        rb->triggerTag_ = PhysicsObjectTag{};
        rb->triggerTag_.body = rb;
        rb->triggerTag_.trigger = true;
        object->setUserPointer(&rb->triggerTag_);
        object->setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        object->forceActivationState(DISABLE_DEACTIVATION);
        object->setUserIndex2(SceneDynamicsWorld::kBoxKeptByWorld);
        rb->triggerObject_ = object;
    } else {
        // Cached contacts name their child by index: they are worked out anew.
        DropPairsOf(rb->triggerObject_);
    }
    const Transform* root = rb->transform();
    rb->triggerObject_->setWorldTransform(Bt(Pose{root->position(), root->rotation()}));
    rb->triggerCompound_->addChildShape(Bt(c->relativePose_), c->shape_);
    c->childIndex_ = rb->triggerCompound_->getNumChildShapes() - 1;
    c->triggerChild_ = true;
    rb->triggerParts_.push_back(c);
    RefreshTriggerBits(rb);
    if (fresh) {
        world.addCollisionObject(rb->triggerObject_, -1, -1);
    } else {
        world.updateSingleAabb(rb->triggerObject_);
    }
    btVector3 mn, mx;
    c->shape_->getAabb(rb->triggerObject_->getWorldTransform() * Bt(c->relativePose_), mn, mx);
    WakeAroundBox(mn, mx);
}

void PhysicsWorld::Impl::RemoveTriggerChild(Rigidbody* rb, Collider* c) {
    btCollisionObject* object = rb->triggerObject_;
    btCompoundShape* compound = rb->triggerCompound_;
    const int i = c->childIndex_;
    auto& list = rb->triggerParts_;
    c->childIndex_ = -1;
    c->triggerChild_ = false;
    if (!object || i < 0 || i >= static_cast<int>(list.size()) || list[static_cast<size_t>(i)] != c) return;
    btVector3 mn, mx;
    compound->getChildShape(i)->getAabb(object->getWorldTransform() * compound->getChildTransform(i), mn, mx);
    WakeAroundBox(mn, mx);
    DropPairsOf(object);
    // Bullet moves the last child into the freed slot; the list follows.
    compound->removeChildShapeByIndex(i);
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->childIndex_ = i;
    list.pop_back();
    if (list.empty()) {
        world.removeCollisionObject(object);
        delete object;
        delete compound;
        rb->triggerObject_ = nullptr;
        rb->triggerCompound_ = nullptr;
        return;
    }
    compound->recalculateLocalAabb();
    RefreshTriggerBits(rb);
    world.updateSingleAabb(object);
}

void PhysicsWorld::Impl::RefreshTriggerBits(Rigidbody* rb) {
    uint32_t bits = 0;
    for (const Collider* c : rb->triggerParts_) bits |= LayerBit(c);
    rb->triggerTag_.layerBits = bits;
}

void PhysicsWorld::Impl::RefreshLayerBits(Rigidbody* rb) {
    uint32_t bits = 0;
    for (const Collider* c : rb->colliders_) bits |= LayerBit(c);
    rb->tag_.layerBits = bits;
}

void PhysicsWorld::Impl::RebuildBody(Rigidbody* rb) {
    btCompoundShape* compound = rb->compound_;
    // Centre of mass: set by the game, or the volume-weighted centre of the colliders.
    Vector3 com;
    if (rb->comSet_) {
        com = rb->userCom_;
    } else if (!rb->colliders_.empty()) {
        float total = 0.0f;
        Vector3 sum, plain;
        for (const Collider* c : rb->colliders_) {
            const float v = c->Volume(c->shapeScale_);
            sum += c->relativePose_.position * v;
            plain += c->relativePose_.position;
            total += v;
        }
        com = total > 0.0f ? sum / total : plain / static_cast<float>(rb->colliders_.size());
    }
    rb->com_ = com;
    const Pose toCom{-com, Quaternion::identity()};
    for (const Collider* c : rb->colliders_)
        compound->updateChildTransform(c->childIndex_, Bt(toCom * c->relativePose_), false);
    compound->recalculateLocalAabb();
    RefreshLayerBits(rb);
    DropPairsOf(rb->body_);

    // Place the body from its transform (keeps its velocity).
    const Transform* t = rb->transform();
    const Pose root{t->position(), t->rotation()};
    rb->body_->setCenterOfMassTransform(Bt(root * Pose{com, Quaternion::identity()}));
    rb->syncedVersion_ = t->changeVersion();

    // Continuous collision for fast bodies, sized from the smallest half extent.
    if (compound->getNumChildShapes() > 0) {
        btVector3 mn, mx;
        compound->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 half = (mx - mn) * 0.5f;
        const float smallest = std::max(0.01f, static_cast<float>(half[half.minAxis()]));
        rb->body_->setCcdMotionThreshold(kCcdMotionShare * smallest);
        rb->body_->setCcdSweptSphereRadius(kCcdSphereShare * smallest);
    }
    ApplyBodyKind(rb);
    if (!rb->wheels_.empty()) RebuildVehicle(rb);
}

void PhysicsWorld::Impl::ApplyBodyKind(Rigidbody* rb) {
    btRigidBody* body = rb->body_;
    const bool wasKinematic = body->isKinematicObject();
    if (body->getBroadphaseHandle()) world.removeRigidBody(body);
    rb->tag_.dynamic = !rb->kinematic_;
    int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb->kinematic_) {
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        // Kinematic bodies must not count as static, or Bullet never moves them.
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        if (!rb->motionState_) rb->motionState_ = new TargetMotionState();
        static_cast<TargetMotionState*>(rb->motionState_)->target = body->getWorldTransform();
        body->setMotionState(rb->motionState_);
        body->setInterpolationWorldTransform(body->getWorldTransform());
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        if (rb->compound_->getNumChildShapes() > 0)
            rb->compound_->calculateLocalInertia(rb->mass_, inertia);
        else
            inertia.setValue(rb->mass_ / 6.0f, rb->mass_ / 6.0f, rb->mass_ / 6.0f);
        body->setMotionState(nullptr);
        if (wasKinematic) {
            // A body let go by its animation starts at rest.
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->setMassProps(rb->mass_, inertia);
        body->updateInertiaTensor();
        body->forceActivationState(rb->wheels_.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        body->setDeactivationTime(0.0f);
    }
    if (rb->useGravity_ && !rb->kinematic_) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    world.addRigidBody(body, -1, -1);
    body->setGravity(rb->useGravity_ && !rb->kinematic_ ? Bt(gravity) : btVector3(0, 0, 0));
    rb->ApplyConstraints();
    rb->ApplySleeping();
    rb->ApplyDamping(lastDt);
}

void PhysicsWorld::Impl::DestroyVehicle(Rigidbody* rb) {
    if (!rb->vehicle_) return;
    delete rb->vehicle_;
    rb->vehicle_ = nullptr;
}

void PhysicsWorld::Impl::RebuildVehicle(Rigidbody* rb) {
    DestroyVehicle(rb);
    if (rb->wheels_.empty() || !rb->body_) return;
    btRaycastVehicle::btVehicleTuning tuning;
    auto raycaster = std::make_unique<WheelRaycaster>(world, rb);
    raycaster->layers.resize(rb->wheels_.size(), ~0);
    raycaster->hits.resize(rb->wheels_.size(), nullptr);
    auto* vehicle = new CarVehicle(tuning, rb->body_, std::move(raycaster));
    for (size_t i = 0; i < rb->wheels_.size(); ++i) {
        // Placement and tuning are filled in from the wheel components before every step.
        btWheelInfo& info =
            vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.5f, tuning, false);
        info.m_wheelsSuspensionForce = 0.0f;
        info.m_skidInfo = 1.0f;
        info.m_suspensionRelativeVelocity = 0.0f;
        info.m_clippedInvContactDotSuspension = 1.0f;
    }
    vehicle->resetSuspension();
    rb->vehicle_ = vehicle;
    if (!rb->kinematic_) rb->body_->forceActivationState(DISABLE_DEACTIVATION);
    SyncVehicle(rb, lastDt);
}

void PhysicsWorld::Impl::DropPairsOf(btCollisionObject* object) {
    if (object && object->getBroadphaseHandle())
        world.getPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(), &dispatcher);
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject* object, const Collider* movedTrigger) {
    if (!object || !object->getCollisionShape() || bodies.empty()) return;
    btVector3 mn, mx;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), mn, mx);
    WakeAroundBox(mn, mx, movedTrigger);
}

void PhysicsWorld::Impl::WakeAroundBox(btVector3 mn, btVector3 mx, const Collider* movedTrigger) {
    if (bodies.empty()) return;
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const PhysicsObjectTag* t = TagOf(o);
            if (!t || !t->dynamic) return true;
            // A sleeper stays asleep when the trigger that moved is heard by none of its parts.
            if (trigger && t->body && o->getActivationState() == ISLAND_SLEEPING &&
                !PartsHeard(t->body, false, trigger) && !PartsHeard(t->body, true, trigger))
                return true;
            o->activate(true);
            return true;
        }
        const Collider* trigger = nullptr;
    } waker;
    waker.trigger = movedTrigger;
    const btVector3 pad(kCollisionContactOffset, kCollisionContactOffset, kCollisionContactOffset);
    mn -= pad;
    mx += pad;
    // A large collider (the zone's wall, resized every frame while it shrinks) overlaps most of the
    // island's static colliders: asking the broadphase would walk them all, so the few bodies are
    // tested against its box instead. Either way a body is woken when its box touches the collider's.
    if ((mx - mn)[(mx - mn).maxAxis()] > kLargeStaticExtent) {
        for (Rigidbody* rb : bodies) {
            btCollisionObject* o = rb ? rb->body_ : nullptr;
            if (!o || !o->getBroadphaseHandle()) continue;
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            if (TestAabbAgainstAabb2(mn, mx, proxy->m_aabbMin, proxy->m_aabbMax)) waker.process(proxy);
        }
        return;
    }
    broadphase.aabbTest(mn, mx, waker);
}

void PhysicsWorld::Impl::DetachAll() {
    // Whatever is still registered when the world goes (normally nothing): let go without callbacks.
    pairs.clear();
    pairIndex.clear();
    queue.clear();
    largeStatics.clear();
    movedStatics.clear();
    std::vector<Collider*> left;
    left.assign(members.begin(), members.end());
    for (Collider* c : left) {
        Detach(c);
        c->world_ = nullptr;
    }
    members.clear();
    while (!bodies.empty()) owner.RemoveBody(bodies.back());
}

Collider* PhysicsWorld::Impl::ColliderAt(const btCollisionObject* object, const PhysicsObjectTag* tag,
                                         int index) const {
    if (tag->collider) return tag->collider;
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    const int n = compound->getNumChildShapes();
    if (index >= 0 && index < n) return static_cast<Collider*>(compound->getChildShape(index)->getUserPointer());
    if (n == 1) return static_cast<Collider*>(compound->getChildShape(0)->getUserPointer());
    return nullptr;
}

// ---- stepping --------------------------------------------------------------------------------------

void PhysicsWorld::Impl::SyncStatic(Collider* c, std::vector<Collider*>& rehome, std::vector<Collider*>& rebuild) {
    Transform* t = c->transform();
    if (t->changeVersion() == c->syncedVersion_) return;
    if (FindOwner(c) != nullptr) {
        rehome.push_back(c);
        return;
    }
    const Vector3 scale = t->lossyScale();
    const Pose pose = ShapeWorldPose(c);
    if (!pose.position.IsFinite() || !pose.rotation.IsFinite()) {
        c->syncedVersion_ = t->changeVersion();
        WarningLimiter::Warn("Physics: the transform of '" + c->name() + "' is not finite; its collider stays put");
        return;
    }
    // Bodies resting on or inside a static collider that moves wake up, at both places (for a
    // trigger, those that hear it).
    const Collider* movedTrigger = c->isTrigger() ? c : nullptr;
    WakeAround(c->object_, movedTrigger);
    if (scale != c->shapeScale_) {
        // A resized collider keeps its Bullet object and broadphase entry when its shape can be
        // resized in place: taking it out and in again makes the broadphase pair its box anew with
        // everything under it, which for the zone's wall is the whole island, every frame.
        if (!c->RescaleShape(c->shape_, scale)) {
            rebuild.push_back(c);
            return;
        }
        c->shapeScale_ = scale;
    }
    c->syncedVersion_ = t->changeVersion();
    c->object_->setWorldTransform(Bt(ShapeWorldPose(c)));
    world.updateSingleAabb(c->object_);
    WakeAround(c->object_, movedTrigger);
}

void PhysicsWorld::Impl::SyncTriggerParts(Rigidbody* rb, RootFrame& frame, std::vector<Collider*>& rehome,
                                          std::vector<Collider*>& rebuild) {
    if (!rb->triggerObject_) return;
    Transform* root = rb->transform();
    bool moved = root->changeVersion() != rb->syncedVersion_;
    bool reshaped = false;
    for (Collider* c : rb->triggerParts_) {
        Pose rel;
        if (!MovedPartPose(c, frame, rehome, rebuild, rel)) continue;
        moved = true;
        if (!rel.position.IsFinite() || !rel.rotation.IsFinite()) {
            WarningLimiter::Warn("Physics: the transform of '" + c->name() + "' is not finite; its collider stays put");
            continue;
        }
        if (SamePose(rel, c->relativePose_)) continue;
        c->relativePose_ = rel;
        rb->triggerCompound_->updateChildTransform(c->childIndex_, Bt(rel), false);
        reshaped = true;
    }
    if (!moved) return;
    const Pose pose{root->position(), root->rotation()};
    if (!pose.position.IsFinite() || !pose.rotation.IsFinite()) return;  // the body's own sync warns
    if (reshaped) rb->triggerCompound_->recalculateLocalAabb();
    rb->triggerObject_->setWorldTransform(Bt(pose));
    world.updateSingleAabb(rb->triggerObject_);
}

void PhysicsWorld::Impl::FlushBoxes() {
    for (btRigidBody* body : staleBoxes) world.updateSingleAabb(body);
    staleBoxes.clear();
}

void PhysicsWorld::Impl::Sync(bool stepFollows) {
    auto& rehome = scratchRehome;
    auto& rebuild = scratchRebuild;
    rehome.clear();
    rebuild.clear();

    // Static colliders follow their transforms when those told us they moved; the others cost
    // nothing here.
    if (!movedStatics.empty()) {
        auto& moved = scratchMoved;
        moved.clear();
        moved.swap(movedStatics);
        for (Transform* t : moved) {
            t->ClearWatchNotice();
            (void)t->position();  // read now: its next change, or an ancestor's, is told again
            for (const auto& comp : t->gameObject()->components()) {
                auto* c = detail::ComponentAs<Collider>(comp.get());
                if (c && c->world_ == &owner && c->watched_ && c->object_) SyncStatic(c, rehome, rebuild);
            }
        }
        moved.clear();
    }
    for (Rigidbody* rb : bodies) {
        Transform* t = rb->transform();
        btRigidBody* body = rb->body_;
        // The trigger parts and the solid parts of a body in one pass: a hit sphere and the part on
        // its bone share the composing of the bones above them.
        RootFrame frame(t, scratchLinks);
        SyncTriggerParts(rb, frame, rehome, rebuild);
        const bool moved = t->changeVersion() != rb->syncedVersion_;
        const bool move = rb->hasMovePosition_ || rb->hasMoveRotation_;
        if (moved || move) {
            Pose root;
            if (moved) {
                root = Pose{t->position(), t->rotation()};
            } else {
                rb->BodyRootPose(root.position, root.rotation);
            }
            if (rb->hasMovePosition_) root.position = rb->movePosition_;
            if (rb->hasMoveRotation_) root.rotation = rb->moveRotation_;
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
            if (!root.position.IsFinite() || !root.rotation.IsFinite()) {
                WarningLimiter::Warn("Physics: the transform of '" + rb->name() +
                                     "' is not finite; its body stays put");
            } else {
                const btTransform target = Bt(root * Pose{rb->com_, Quaternion::identity()});
                if (rb->kinematic_) {
                    static_cast<TargetMotionState*>(rb->motionState_)->target = target;
                    body->setWorldTransform(target);
                    rb->movedThisStep_ = move;
                } else {
                    // Moved by game code: teleport, keeping the velocity.
                    body->setCenterOfMassTransform(target);
                    body->activate(true);
                }
                staleBoxes.push_back(body);
            }
            rb->syncedVersion_ = t->changeVersion();
        }

        // Child colliders follow their transforms (animated bones and the like).
        bool changed = false;
        const Pose toCom{-rb->com_, Quaternion::identity()};
        for (Collider* c : rb->colliders_) {
            Transform* ct = c->transform();
            if (ct == t) {
                if (moved && ct->lossyScale() != c->shapeScale_) rebuild.push_back(c);
                continue;
            }
            Pose rel;
            if (!MovedPartPose(c, frame, rehome, rebuild, rel)) continue;
            if (SamePose(rel, c->relativePose_) || !rel.position.IsFinite() || !rel.rotation.IsFinite()) continue;
            c->relativePose_ = rel;
            rb->compound_->updateChildTransform(c->childIndex_, Bt(toCom * rel), false);
            changed = true;
        }
        if (changed) {
            rb->compound_->recalculateLocalAabb();
            if (staleBoxes.empty() || staleBoxes.back() != body) staleBoxes.push_back(body);
            if (!rb->kinematic_) body->activate();
        }
    }
    // Every body moved here is active (woken above, or kinematic and never asleep): Bullet's step
    // works out its box anew before it looks for pairs, so before a step it is not done here.
    if (!stepFollows) FlushBoxes();

    // Membership changes found on the way (copies: Attach and Detach change the lists).
    const std::vector<Collider*> again(rehome.begin(), rehome.end());
    const std::vector<Collider*> rebuilt(rebuild.begin(), rebuild.end());
    for (Collider* c : again) {
        Detach(c);
        Attach(c);
    }
    for (Collider* c : rebuilt) {
        if (std::find(again.begin(), again.end(), c) != again.end()) continue;
        Detach(c);
        Attach(c);
    }
}

void PhysicsWorld::Impl::SyncVehicle(Rigidbody* rb, float dt) {
    if (!rb->vehicle_) return;
    auto* vehicle = static_cast<CarVehicle*>(rb->vehicle_);
    const Transform* root = rb->transform();
    const float chassisMass = rb->mass_;
    for (size_t i = 0; i < rb->wheels_.size() && static_cast<int>(i) < vehicle->getNumWheels(); ++i) {
        const WheelCollider* w = rb->wheels_[i];
        btWheelInfo& info = vehicle->getWheelInfo(static_cast<int>(i));
        const Pose rel = RelativePose(w->transform(), root);
        info.m_chassisConnectionPointCS = Bt(rel.TransformPoint(w->center_) - rb->com_);
        info.m_wheelDirectionCS = Bt(rel.rotation * Vector3::down());
        info.m_wheelAxleCS = Bt(rel.rotation * Vector3::left());
        const float travel = std::max(0.0f, w->suspensionDistance_);
        info.m_suspensionRestLength1 = travel;
        info.m_maxSuspensionTravelCm = travel * 100.0f;
        info.m_wheelsRadius = std::max(0.01f, w->radius_);
        // Bullet's suspension works per unit of chassis mass.
        info.m_suspensionStiffness = w->spring_.spring / chassisMass;
        info.m_wheelsDampingCompression = w->spring_.damper / chassisMass;
        info.m_wheelsDampingRelaxation = w->spring_.damper / chassisMass;
        info.m_maxSuspensionForce = kMaxSuspensionForce;
        info.m_frictionSlip = kTyreGrip * std::max(0.0f, w->sidewaysFriction_.stiffness);
        info.m_rollInfluence = kVehicleRollInfluence;
        const float drive = std::max(0.0f, w->forwardFriction_.stiffness);
        if (w->brakeTorque_ > 0.0f) {
            // Bullet ignores the brake while an engine force is set: braking wins.
            info.m_engineForce = 0.0f;
            info.m_brake = w->brakeTorque_ / info.m_wheelsRadius * dt * drive;
        } else {
            info.m_engineForce = w->motorTorque_ / info.m_wheelsRadius * drive;
            info.m_brake = kRollingResistance * std::max(0.0f, info.m_wheelsSuspensionForce) * dt;
        }
        info.m_steering = w->steerAngle_ * Mathf::Deg2Rad;
        vehicle->raycaster().layers[i] = Physics::GetLayerCollisionMask(w->gameObject()->layer());
    }
}

// Moving a body's root leaves its parts where they sit on it: parts that were in sync before stay in
// sync (their versions moved only with the root's), so the next sync skips them.
void PhysicsWorld::Impl::MoveRoot(Rigidbody* rb, const Vector3* position, const Quaternion* rotation) {
    auto& kept = scratchKept;
    kept.clear();
    for (const Collider* c : rb->colliders_) kept.push_back(c->transform()->changeVersion() == c->syncedVersion_);
    for (const Collider* c : rb->triggerParts_) kept.push_back(c->transform()->changeVersion() == c->syncedVersion_);
    Transform* t = rb->transform();
    if (position && rotation) {
        t->SetPositionAndRotation(*position, *rotation);
    } else if (position) {
        t->SetPosition(*position);
    } else if (rotation) {
        t->SetRotation(*rotation);
    }
    size_t k = 0;
    for (Collider* c : rb->colliders_)
        if (kept[k++]) c->syncedVersion_ = c->transform()->changeVersion();
    for (Collider* c : rb->triggerParts_)
        if (kept[k++]) c->syncedVersion_ = c->transform()->changeVersion();
}

void PhysicsWorld::Impl::WriteBack() {
    if (writeOrderDirty) {
        writeOrder = bodies;
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
        writeOrderDirty = false;
    }
    auto& written = scratchWritten;
    written.assign(writeOrder.size(), 0);
    for (size_t i = 0; i < writeOrder.size(); ++i) {
        Rigidbody* rb = writeOrder[i];
        btRigidBody* body = rb->body_;
        if (rb->kinematic_ ? !rb->movedThisStep_ : !body->isActive()) continue;
        rb->movedThisStep_ = false;
        Vector3 p;
        Quaternion q;
        rb->BodyRootPose(p, q);
        if (!p.IsFinite() || !q.IsFinite()) {
            WarningLimiter::Warn("Physics: the body of '" + rb->name() +
                                 "' left the finite world; it is not written back");
            continue;
        }
        MoveRoot(rb, &p, &q);
        written[i] = 1;
        // Trigger parts move with the body now, so queries until the next step see them in place.
        if (btCollisionObject* triggers = rb->triggerObject_) {
            triggers->setWorldTransform(body->getWorldTransform() * Bt(Pose{-rb->com_, Quaternion::identity()}));
            world.updateSingleAabb(triggers);
        }
    }
    for (size_t i = 0; i < writeOrder.size(); ++i)
        if (written[i]) writeOrder[i]->syncedVersion_ = writeOrder[i]->transform()->changeVersion();
}

bool PhysicsWorld::Impl::HasListener(const Collider* c, uint32_t hook) const {
    const GameObject* objects[2] = {c->gameObject(), nullptr};
    if (c->owner_ && c->owner_->gameObject() != objects[0]) objects[1] = c->owner_->gameObject();
    for (const GameObject* go : objects) {
        if (!go || !go->activeInHierarchy() || !(go->componentHooks() & hook)) continue;
        for (const auto& comp : go->components())
            if (const Behaviour* b = comp->AsBehaviour(); b && b->HasHook(hook) && !b->destroyRequested()) return true;
    }
    return false;
}

namespace {
uint32_t HookFor(bool trigger, int kind) {
    static constexpr uint32_t kTrigger[3] = {kHookTriggerEnter, kHookTriggerStay, kHookTriggerExit};
    static constexpr uint32_t kCollision[3] = {kHookCollisionEnter, kHookCollisionStay, kHookCollisionExit};
    return trigger ? kTrigger[kind] : kCollision[kind];
}
}  // namespace

void PhysicsWorld::Impl::Emit(EventKind kind, const PairRecord& pair, const Collider* silent) {
    Collider* a = pair.a.get();
    Collider* b = pair.b.get();
    if (!a || !b) return;
    const uint32_t hook = HookFor(pair.trigger, static_cast<int>(kind));
    if (!HasListener(a, hook) && !HasListener(b, hook)) return;
    Event e{kind, pair.trigger, pair.a, pair.b, a->owner_, b->owner_, {}, {}, {}};
    if (a->owner_) e.velocityA = a->owner_->stepStartVelocity_;
    if (b->owner_) e.velocityB = b->owner_->stepStartVelocity_;
    if (!pair.trigger && kind != EventKind::Exit) e.contacts = pair.contacts;
    e.silent = silent;
    queue.push_back(std::move(e));
}

void PhysicsWorld::Impl::CollectContacts() {
    const uint64_t step = steps;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const PhysicsObjectTag* t0 = TagOf(o0);
        const PhysicsObjectTag* t1 = TagOf(o1);
        if (!t0 || !t1) continue;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            Collider* c0 = ColliderAt(o0, t0, p.m_index0);
            Collider* c1 = ColliderAt(o1, t1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->isTrigger_ || c1->isTrigger_;
            if (p.getDistance() > (trigger ? kTriggerContactOffset : kCollisionContactOffset)) continue;
            if (Physics::GetIgnoreLayerCollision(c0->gameObject()->layer(), c1->gameObject()->layer())) continue;
            const bool swap = c0->id_ > c1->id_;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            const uint64_t key = (static_cast<uint64_t>(a->id_) << 32) | b->id_;
            auto it = pairIndex.find(key);
            if (it == pairIndex.end()) {
                PairRecord record;
                record.key = key;
                record.a = a;
                record.b = b;
                record.trigger = trigger;
                it = pairIndex.emplace(key, pairs.size()).first;
                pairs.push_back(std::move(record));
            }
            PairRecord& pair = pairs[it->second];
            if (pair.trigger != trigger) {
                // The pair turned from trigger to solid or back: the old kind ends first.
                if (pair.entered) Emit(EventKind::Exit, pair);
                pair.trigger = trigger;
                pair.entered = false;
            }
            if (pair.seenStep != step) {
                pair.seenStep = step;
                pair.contacts.clear();
            }
            if (trigger) continue;
            RawContact rc;
            const Vector3 onA = V3(p.getPositionWorldOnA()), onB = V3(p.getPositionWorldOnB());
            const Vector3 normal = V3(p.m_normalWorldOnB);
            rc.pointA = swap ? onB : onA;
            rc.pointB = swap ? onA : onB;
            rc.normalOnB = swap ? -normal : normal;
            rc.distance = p.getDistance();
            rc.impulse = p.getAppliedImpulse();
            pair.contacts.push_back(rc);
        }
    }

    // Enter, stay and exit for every tracked pair, in the order the pairs first touched.
    size_t kept = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        PairRecord& pair = pairs[i];
        if (pair.seenStep == step && pair.a && pair.b) {
            Emit(pair.entered ? EventKind::Stay : EventKind::Enter, pair);
            pair.entered = true;
            if (kept != i) pairs[kept] = std::move(pair);
            ++kept;
        } else if (pair.entered) {
            Emit(EventKind::Exit, pair);
        }
    }
    if (kept != pairs.size()) {
        pairs.resize(kept);
        pairIndex.clear();
        for (size_t i = 0; i < pairs.size(); ++i) pairIndex.emplace(pairs[i].key, i);
    }
}

void PhysicsWorld::Impl::EndPairsOf(Collider* c, bool deliver) {
    size_t kept = 0;
    const size_t count = pairs.size();
    for (size_t i = 0; i < count; ++i) {
        PairRecord& pair = pairs[i];
        if (pair.a.get() == c || pair.b.get() == c) {
            // A collider being destroyed leaves quietly; one that is only disabled hears its exits.
            if (deliver && pair.entered) Emit(EventKind::Exit, pair, c->destroyRequested() ? c : nullptr);
            continue;
        }
        if (kept != i) pairs[kept] = std::move(pair);
        ++kept;
    }
    if (kept == count) return;
    pairs.resize(kept);
    pairIndex.clear();
    for (size_t i = 0; i < pairs.size(); ++i) pairIndex.emplace(pairs[i].key, i);
}

void PhysicsWorld::Impl::Deliver(const Event& e, bool sideA) {
    Collider* self = (sideA ? e.a : e.b).get();
    Collider* other = (sideA ? e.b : e.a).get();
    if (!self || !other || self == e.silent) return;
    Rigidbody* selfBody = (sideA ? e.bodyA : e.bodyB).get();
    Rigidbody* otherBody = (sideA ? e.bodyB : e.bodyA).get();
    const uint32_t hook = HookFor(e.trigger, static_cast<int>(e.kind));
    GameObject* objects[2] = {self->gameObject(), nullptr};
    if (selfBody && selfBody->gameObject() != objects[0]) objects[1] = selfBody->gameObject();

    Collision collision;
    bool built = false;
    std::vector<Ref<Behaviour>> targets;
    // Objects whose destruction is pending still hear callbacks; behaviours being destroyed do not.
    for (GameObject* go : objects) {
        if (!go || !go->activeInHierarchy()) continue;
        targets.clear();
        for (const auto& comp : go->components())
            if (Behaviour* b = comp->AsBehaviour(); b && b->HasHook(hook)) targets.emplace_back(b);
        for (const Ref<Behaviour>& ref : targets) {
            Behaviour* b = ref.get();
            other = (sideA ? e.b : e.a).get();
            if (!b || b->destroyRequested() || !other) continue;
            if (e.trigger) {
                switch (e.kind) {
                    case EventKind::Enter: b->OnTriggerEnter(other); break;
                    case EventKind::Stay: b->OnTriggerStay(other); break;
                    case EventKind::Exit: b->OnTriggerExit(other); break;
                }
                continue;
            }
            if (!built) {
                built = true;
                collision.collider = other;
                collision.rigidbody = otherBody;
                collision.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
                collision.transform = collision.gameObject->transform();
                collision.relativeVelocity = sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
                collision.contacts.reserve(e.contacts.size());
                for (const RawContact& rc : e.contacts) {
                    ContactPoint cp;
                    cp.point = (rc.pointA + rc.pointB) * 0.5f;
                    cp.normal = sideA ? rc.normalOnB : -rc.normalOnB;
                    cp.separation = rc.distance;
                    cp.thisCollider = self;
                    cp.otherCollider = other;
                    collision.impulse += cp.normal * rc.impulse;
                    collision.contacts.push_back(cp);
                }
            }
            switch (e.kind) {
                case EventKind::Enter: b->OnCollisionEnter(collision); break;
                case EventKind::Stay: b->OnCollisionStay(collision); break;
                case EventKind::Exit: b->OnCollisionExit(collision); break;
            }
        }
    }
}

void PhysicsWorld::Impl::Dispatch() {
    if (dispatching) return;
    dispatching = true;
    // Callbacks may end more pairs (disabling or destroying colliders); those exits join the queue.
    for (size_t i = 0; i < queue.size(); ++i) {
        const Event e = std::move(queue[i]);
        Deliver(e, true);
        Deliver(e, false);
    }
    queue.clear();
    dispatching = false;
}

// ---- PhysicsWorld ----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    static const bool hooks = (InstallBulletHooks(), true);
    (void)hooks;
    impl_ = std::make_unique<Impl>(*this);
    LiveWorlds().push_back(this);
    WorldQueries::WorldsChanged();
}

PhysicsWorld::~PhysicsWorld() {
    impl_->DetachAll();
    auto& worlds = LiveWorlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
    WorldQueries::WorldsChanged();
}

void PhysicsWorld::OnUnload() { impl_->DetachAll(); }

void PhysicsWorld::LayerMatrixChanged() {
    for (PhysicsWorld* w : LiveWorlds()) w->impl_->pairsDirty = true;
}

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->members.size()); }
int PhysicsWorld::contactManifoldCount() const { return impl_->dispatcher.getNumManifolds(); }
uint64_t PhysicsWorld::broadphaseRebuildCount() const { return impl_->treeRebuilds; }

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::MoveBodyRoot(Rigidbody* rb, const Vector3* position, const Quaternion* rotation) {
    if (!rb || rb->world_ != this) return;
    impl_->MoveRoot(rb, position, rotation);
    impl_->Sync();
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (!c || c->world_) return;
    c->world_ = this;
    c->id_ = impl_->nextId++;
    impl_->members.insert(c);
    impl_->Attach(c);
}

void PhysicsWorld::RemoveCollider(Collider* c, bool notify) {
    if (!c || c->world_ != this) return;
    Impl& m = *impl_;
    m.EndPairsOf(c, notify && !scene_.isUnloading());
    m.Detach(c);
    m.members.erase(c);
    c->world_ = nullptr;
    m.Dispatch();
}

void PhysicsWorld::RebuildCollider(Collider* c) {
    if (!c || c->world_ != this) return;
    impl_->Detach(c);
    impl_->Attach(c);
}

void PhysicsWorld::ColliderLayerChanged(Collider* c) {
    if (!c || c->world_ != this) return;
    Impl& m = *impl_;
    if (c->object_) {
        c->tag_.layerBits = LayerBit(c);
        m.DropPairsOf(c->object_);
    } else if (Rigidbody* rb = c->owner_; rb && c->triggerChild_) {
        m.RefreshTriggerBits(rb);
        m.DropPairsOf(rb->triggerObject_);
    } else if (Rigidbody* rb = c->owner_; rb && c->childIndex_ >= 0) {
        m.RefreshLayerBits(rb);
        m.DropPairsOf(rb->body_);
    }
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (!rb || rb->world_) return;
    Impl& m = *impl_;
    rb->world_ = this;
    rb->compound_ = new btCompoundShape(false);
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, rb->compound_, btVector3(0, 0, 0));
    rb->body_ = new btRigidBody(info);
    rb->tag_ = PhysicsObjectTag{};
    rb->tag_.body = rb;
    rb->tag_.dynamic = !rb->kinematic_;
    rb->body_->setUserPointer(&rb->tag_);
    rb->listIndex_ = static_cast<int>(m.bodies.size());
    rb->depth_ = DepthOf(rb->transform());
    rb->dampingStep_ = -1.0f;
    m.bodies.push_back(rb);
    m.writeOrderDirty = true;
    m.RebuildBody(rb);
    rb->body_->setLinearVelocity(Bt(rb->storedVelocity_));
    rb->body_->setAngularVelocity(Bt(rb->storedAngularVelocity_));
    // Colliders below that now belong to this body move into it.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
        if (c->world_ != this || m.FindOwner(c) == c->owner_) continue;
        m.Detach(c);
        m.Attach(c);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    if (!rb || rb->world_ != this) return;
    Impl& m = *impl_;
    m.DestroyVehicle(rb);
    std::vector<Collider*> parts(rb->colliders_.begin(), rb->colliders_.end());
    parts.insert(parts.end(), rb->triggerParts_.begin(), rb->triggerParts_.end());
    parts.insert(parts.end(), rb->shapelessParts_.begin(), rb->shapelessParts_.end());
    parts.insert(parts.end(), rb->wheels_.begin(), rb->wheels_.end());
    m.bodyGoing = rb;
    for (Collider* c : parts) m.Detach(c);
    m.bodyGoing = nullptr;
    if (rb->triggerObject_) {
        m.world.removeCollisionObject(rb->triggerObject_);
        delete rb->triggerObject_;
        delete rb->triggerCompound_;
        rb->triggerObject_ = nullptr;
        rb->triggerCompound_ = nullptr;
    }

    rb->storedVelocity_ = V3(rb->body_->getLinearVelocity());
    rb->storedAngularVelocity_ = V3(rb->body_->getAngularVelocity());
    if (rb->body_->getBroadphaseHandle()) m.world.removeRigidBody(rb->body_);
    delete rb->body_;
    delete rb->compound_;
    delete rb->motionState_;
    rb->body_ = nullptr;
    rb->compound_ = nullptr;
    rb->motionState_ = nullptr;
    const int i = rb->listIndex_;
    if (i >= 0 && i < static_cast<int>(m.bodies.size()) && m.bodies[static_cast<size_t>(i)] == rb) {
        m.bodies[static_cast<size_t>(i)] = m.bodies.back();
        m.bodies[static_cast<size_t>(i)]->listIndex_ = i;
        m.bodies.pop_back();
    }
    m.writeOrderDirty = true;
    rb->listIndex_ = -1;
    rb->world_ = nullptr;

    // Parts that stay in the scene become static or join a body further up. Colliders going away
    // with the body (being disabled or destroyed) stay registered until their own OnDisable.
    if (scene_.isUnloading()) return;
    for (Collider* c : parts) {
        if (c->world_ != this) continue;
        GameObject* go = c->gameObject();
        if (c->destroyRequested() || go->destroyRequested() || !c->isActiveAndEnabled()) continue;
        m.Attach(c);
    }
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    if (!rb || rb->world_ != this) return;
    impl_->RebuildBody(rb);
}

std::vector<Collider*> PhysicsWorld::staticColliders() const {
    std::vector<Collider*> out;
    for (Collider* c : impl_->own)
        if (!c->owner_ && !c->isTrigger_) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
    return out;
}

std::vector<Collider*> PhysicsWorld::StaticColliders(Scene& scene) {
    PhysicsWorld* w = scene.FindSystem<PhysicsWorld>();
    return w ? w->staticColliders() : std::vector<Collider*>();
}

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    Impl& m = *impl_;
    m.lastDt = dt;
    if (m.pairsDirty) {
        // The layer matrix changed: drop every cached pair so filtered ones stop touching at once.
        btOverlappingPairCache* cache = m.world.getPairCache();
        btBroadphasePairArray& array = cache->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i) cache->cleanOverlappingPair(array[i], &m.dispatcher);
        m.pairsDirty = false;
    }
    const Vector3 g = Physics::gravity();
    if (g != m.gravity) {
        m.gravity = g;
        m.world.setGravity(Bt(g));
        for (Rigidbody* rb : m.bodies)
            if (rb->useGravity_ && !rb->kinematic_) rb->body_->setGravity(Bt(g));
    }
    m.Sync(true);
    // Touching the box of a large static object every step keeps it in the moving set. Its box is
    // the one it has: SyncStatic works it out again whenever the collider moves or is resized.
    for (Collider* c : m.largeStatics) {
        btBroadphaseProxy* proxy = c->object_->getBroadphaseHandle();
        if (!proxy) continue;
        const btVector3 mn = proxy->m_aabbMin, mx = proxy->m_aabbMax;
        m.broadphase.setAabb(proxy, mn, mx, &m.dispatcher);
    }
    // The wheels' rays below see the broadphase: before the first car that runs its wheels, the
    // bodies moved by the sync get their boxes; otherwise (no car, or every car parked asleep)
    // Bullet's step works them out (see Sync).
    // Wheels push before Bullet integrates, so suspension and gravity balance within the step
    // (as a Bullet action they would act after it and leave resting cars with a velocity).
    for (Rigidbody* rb : m.bodies) {
        if (!rb->vehicle_ || rb->kinematic_) continue;
        // Cars never fall asleep by themselves while their wheels push. A parked one (no engine
        // torque) that has stood still for a while is put to sleep, and its wheels rest until a
        // contact wakes the car or a driver gives torque.
        btRigidBody* body = rb->body_;
        bool driven = false;
        for (const WheelCollider* w : rb->wheels_) driven = driven || w->motorTorque_ != 0.0f;
        if (driven) {
            rb->vehicleRestTime_ = 0.0f;
            if (body->getActivationState() != DISABLE_DEACTIVATION) body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            if (body->getActivationState() == ISLAND_SLEEPING) continue;
            const float still = kParkedSpeed * kParkedSpeed;
            const bool resting =
                body->getLinearVelocity().length2() < still && body->getAngularVelocity().length2() < still;
            rb->vehicleRestTime_ = resting ? rb->vehicleRestTime_ + dt : 0.0f;
            if (rb->vehicleRestTime_ >= kParkedAfter) {
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
                body->forceActivationState(ISLAND_SLEEPING);
                rb->vehicleRestTime_ = 0.0f;
                continue;
            }
        }
        // Wheel placement and tuning come from the wheel components (only for cars that run).
        m.FlushBoxes();
        m.SyncVehicle(rb, dt);
        static_cast<CarVehicle*>(rb->vehicle_)->Update(dt);
    }
    m.staleBoxes.clear();
    for (Rigidbody* rb : m.bodies) {
        btRigidBody* body = rb->body_;
        if (rb->dampingStep_ != dt) rb->ApplyDamping(dt);
        if (rb->constraints_ != RigidbodyConstraints::None && !rb->kinematic_) {
            // Frozen axes hold still even when game code set a velocity along them.
            body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
            body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
        }
        rb->stepStartVelocity_ = V3(body->getLinearVelocity());
        // The solver's gyroscopic term is exactly zero for a body that does not turn (a character
        // with its rotation frozen): it is worked out only for bodies that do.
        const btVector3& spin = body->getAngularVelocity();
        const int flags = body->getFlags();
        const int gyro = spin.x() != 0.0f || spin.y() != 0.0f || spin.z() != 0.0f
                             ? flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                             : flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        if (gyro != flags) body->setFlags(gyro);
    }
    ++gHearingStep;
    m.world.stepSimulation(dt, 0, dt);
    ++gHearingStep;
    ++m.steps;
    m.WriteBack();
    for (Rigidbody* rb : m.bodies) {
        if (!rb->vehicle_) continue;
        auto& hits = static_cast<CarVehicle*>(rb->vehicle_)->raycaster().hits;
        for (size_t i = 0; i < rb->wheels_.size() && i < hits.size(); ++i) rb->wheels_[i]->groundCollider_ = hits[i];
    }
    m.CollectContacts();
    m.Dispatch();
    if (m.optimizeCountdown >= 0 && m.optimizeCountdown-- == 0) {
        m.broadphase.optimize();
        m.staticAdds = 0;
        m.leavesAtOptimize = m.broadphase.m_sets[0].m_leaves + m.broadphase.m_sets[1].m_leaves;
        ++m.treeRebuilds;
    }
}

// ---- queries ----------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction qti) {
    Vector3 dir;
    float distance = 0.0f;
    if (!WorldQueries::CheckRay("Physics.Raycast", origin, direction, maxDistance, dir, distance)) return false;
    return WorldQueries::Raycast(impl_->world, origin, dir, distance, QueryFilter::Make(layerMask, qti), &hit, nullptr);
}

bool PhysicsWorld::RaycastPast(const Rigidbody* body, const Vector3& origin, const Vector3& direction,
                               RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction qti) {
    Vector3 dir;
    float distance = 0.0f;
    if (!WorldQueries::CheckRay("Physics.Raycast", origin, direction, maxDistance, dir, distance)) return false;
    QueryFilter filter = QueryFilter::Make(layerMask, qti);
    filter.ignoreBody = body;
    return WorldQueries::Raycast(impl_->world, origin, dir, distance, filter, &hit, nullptr);
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                             float maxDistance, int layerMask, QueryTriggerInteraction qti) {
    Vector3 dir;
    float distance = 0.0f;
    if (!WorldQueries::CheckRay("Physics.RaycastAll", origin, direction, maxDistance, dir, distance)) return 0;
    const size_t before = hits.size();
    WorldQueries::Raycast(impl_->world, origin, dir, distance, QueryFilter::Make(layerMask, qti), nullptr, &hits);
    return static_cast<int>(hits.size() - before);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction qti) {
    Vector3 dir;
    float distance = 0.0f;
    if (!WorldQueries::CheckRay("Physics.SphereCast", origin, direction, maxDistance, dir, distance)) return false;
    if (!WorldQueries::CheckRadius("Physics.SphereCast", radius, false)) return false;
    return WorldQueries::SphereCast(impl_->world, origin, radius, dir, distance, QueryFilter::Make(layerMask, qti),
                                    hit);
}

bool PhysicsWorld::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction qti) {
    if (!WorldQueries::CheckPoint("Physics.CheckSphere", position)) return false;
    if (!WorldQueries::CheckRadius("Physics.CheckSphere", radius, true)) return false;
    std::vector<Collider*> found;
    return WorldQueries::OverlapSphere(impl_->world, position, radius, QueryFilter::Make(layerMask, qti), found, true) >
           0;
}

int PhysicsWorld::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& out, int layerMask,
                                QueryTriggerInteraction qti) {
    if (!WorldQueries::CheckPoint("Physics.OverlapSphere", position)) return 0;
    if (!WorldQueries::CheckRadius("Physics.OverlapSphere", radius, true)) return 0;
    return WorldQueries::OverlapSphere(impl_->world, position, radius, QueryFilter::Make(layerMask, qti), out, false);
}
