#include "platform/physics/BodyPartsAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <cstring>
#include <new>

#include "platform/physics/ConvexTerrainAlgorithm.h"
#include "platform/physics/TerrainCollider.h"

namespace {
// A child whose box is this far (metres) above every terrain sample around it, on top of the
// terrain's margin and Bullet's contact breaking distance, meets no triangle there: its walk is
// skipped. Bullet has refreshed its old contact points by then, and the walk would add none.
constexpr float kTerrainClearance = 0.05f;
// A capsule at least this far (metres) beyond the manifold's breaking distance from a box skips
// Bullet's convex algorithm for the pair.
constexpr float kBoxClearance = 0.01f;
// The capsule's segment is held against the box in this many pieces, each by its middle.
constexpr int kSegmentPieces = 4;

Vector3 V3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Bit for bit the same pose (the fourth lane of a row is padding, and ignored).
bool SamePose(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r)
        if (std::memcmp(&a.getBasis()[r], &b.getBasis()[r], 3 * sizeof(btScalar)) != 0) return false;
    return std::memcmp(&a.getOrigin(), &b.getOrigin(), 3 * sizeof(btScalar)) == 0;
}

// The terrain collider behind a field whose top can be read (grids keep to the world axes); null
// when it cannot (a field of Bullet's own without a collider, or a turned one).
const TerrainCollider* ReadableTerrain(const btCollisionObjectWrapper* otherWrap) {
    if (otherWrap->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return nullptr;
    const auto* terrain = static_cast<const TerrainCollider*>(otherWrap->getCollisionShape()->getUserPointer());
    if (!terrain || otherWrap->getWorldTransform().getBasis() != btMatrix3x3::getIdentity()) return nullptr;
    return terrain;
}
}  // namespace

// One compound's children as its pairs see them: each one's pose and box in the world, worked out
// from the body's pose and the child's own, and again only when one of those changed.
struct BodyPartsAlgorithm::Poses {
    struct Part {
        btTransform local = btTransform::getIdentity();  // the child's pose on the body, as last seen
        const btCollisionShape* shape = nullptr;
        btTransform world = btTransform::getIdentity();
        btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
    };
    const btCompoundShape* compound = nullptr;
    int users = 0;
    bool known = false;  // `body` and the parts hold what was last worked out
    unsigned long long pass = 0;  // the dispatch pass they were worked out in (0: none)
    btTransform body = btTransform::getIdentity();
    btAlignedObjectArray<Part> parts;
    btVector3 allMin{0, 0, 0}, allMax{0, 0, 0};  // the box of every child's box

    void Update(const btTransform& bodyPose, unsigned long long now) {
        const bool bodyKept = known && SamePose(body, bodyPose);
        const int count = compound->getNumChildShapes();
        // Another pair of the body in this pass did the work: nothing moved since.
        if (now != 0 && pass == now && bodyKept && parts.size() == count) return;
        if (parts.size() != count) parts.resize(count);
        allMin.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        allMax = -allMin;
        for (int i = 0; i < count; ++i) {
            Part& p = parts[i];
            const btTransform& local = compound->getChildTransform(i);
            const btCollisionShape* shape = compound->getChildShape(i);
            if (!bodyKept || p.shape != shape || !SamePose(p.local, local)) {
                p.local = local;
                p.shape = shape;
                p.world = bodyPose * local;
                shape->getAabb(p.world, p.boxMin, p.boxMax);
            }
            allMin.setMin(p.boxMin);
            allMax.setMax(p.boxMax);
        }
        body = bodyPose;
        known = true;
        pass = now;
    }
};

BodyPartsAlgorithm::Shared::Shared() = default;
BodyPartsAlgorithm::Shared::~Shared() = default;

BodyPartsAlgorithm::Poses* BodyPartsAlgorithm::Shared::Acquire(const btCompoundShape* compound) {
    std::unique_ptr<Poses>& slot = byCompound_[compound];
    if (!slot) {
        slot = std::make_unique<Poses>();
        slot->compound = compound;
    }
    ++slot->users;
    return slot.get();
}

void BodyPartsAlgorithm::Shared::Release(Poses* poses) {
    if (--poses->users == 0) byCompound_.erase(poses->compound);
}

BodyPartsAlgorithm::CreateFunc::CreateFunc(bool s, Shared& sh) : swapped(s), shared(&sh) {}

btCollisionAlgorithm* BodyPartsAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
    const btCollisionObjectWrapper* body1Wrap) {
    const auto* compound = static_cast<const btCompoundShape*>((swapped ? body1Wrap : body0Wrap)->getCollisionShape());
    if (compound->getDynamicAabbTree()) {
        // Bullet's algorithm visits such children in its tree's order: leave them to it.
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btCompoundCollisionAlgorithm));
        return new (mem) btCompoundCollisionAlgorithm(ci, body0Wrap, body1Wrap, swapped);
    }
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BodyPartsAlgorithm));
    return new (mem) BodyPartsAlgorithm(ci, body0Wrap, body1Wrap, swapped, *shared);
}

void BodyPartsAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& compoundFirst,
                                  CreateFunc& otherFirst) {
    for (int other = 0; other < MAX_BROADPHASE_COLLISION_TYPES; ++other) {
        if (other == COMPOUND_SHAPE_PROXYTYPE) continue;  // two compounds: Bullet's own algorithm for those
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, other, &compoundFirst);
        dispatcher.registerCollisionCreateFunc(other, COMPOUND_SHAPE_PROXYTYPE, &otherFirst);
    }
}

BodyPartsAlgorithm::BodyPartsAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                       const btCollisionObjectWrapper* body0Wrap,
                                       const btCollisionObjectWrapper* body1Wrap, bool swapped, Shared& shared)
    : btActivatingCollisionAlgorithm(ci, body0Wrap, body1Wrap),
      shared_(&shared),
      sharedManifold_(ci.m_manifold),
      swapped_(swapped) {
    const auto* compound = static_cast<const btCompoundShape*>((swapped ? body1Wrap : body0Wrap)->getCollisionShape());
    poses_ = shared_->Acquire(compound);
    revision_ = compound->getUpdateRevision();
    MakeChildAlgorithms(body0Wrap, body1Wrap);
}

BodyPartsAlgorithm::~BodyPartsAlgorithm() {
    DropChildAlgorithms();
    shared_->Release(poses_);
}

void BodyPartsAlgorithm::Adopt(Child& child, btCollisionAlgorithm* algorithm, const btCollisionShape* shape,
                               const btCollisionShape* other) {
    child.algorithm = algorithm;
    child.walk = dynamic_cast<ConvexTerrainAlgorithm*>(algorithm);
    child.capsuleOnBox = shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE &&
                         other->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                         dynamic_cast<btConvexConvexAlgorithm*>(algorithm) != nullptr;
}

// Whether Bullet's convex algorithm for this capsule and box would add nothing and make nothing: its
// manifold is there, and the capsule is surely beyond the distance at which its closest points with
// the box become a contact. Every point of the segment lies within half a piece of a piece's middle,
// so the nearest middle's distance to the box (its corners unrounded), less half a piece and the
// radius, is never more than the true distance.
bool BodyPartsAlgorithm::FarFromBox(const Child& child, const btTransform& pose, const btCollisionShape* shape,
                                    const btCollisionObjectWrapper* boxWrap, btScalar reach) {
    manifolds_.resize(0);
    child.algorithm->getAllContactManifolds(manifolds_);
    if (manifolds_.size() != 1) return false;
    const auto* capsule = static_cast<const btCapsuleShape*>(shape);
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btMatrix3x3 toBox = boxPose.getBasis().transpose();
    const btVector3 centre = toBox * (pose.getOrigin() - boxPose.getOrigin());
    const btVector3 along = toBox * pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    const btVector3& half = box->getHalfExtentsWithMargin();
    btScalar nearest = BT_LARGE_FLOAT;
    for (int k = 0; k < kSegmentPieces; ++k) {
        const btVector3 middle = centre + along * (btScalar(2 * k + 1) / kSegmentPieces - 1);
        btVector3 onBox = middle;
        onBox.setMax(-half);
        onBox.setMin(half);
        nearest = btMin(nearest, (middle - onBox).length2());
    }
    const btScalar apart =
        btSqrt(nearest) - capsule->getHalfHeight() / kSegmentPieces - btMax(capsule->getRadius(), capsule->getMargin());
    // Its closest points come from Bullet's GJK, whose distance is never below the true one, and the
    // manifold takes none beyond its breaking distance.
    return apart > manifolds_[0]->getContactBreakingThreshold() + reach + kBoxClearance;
}

void BodyPartsAlgorithm::Drop(Child& child) {
    if (!child.algorithm) return;
    child.algorithm->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(child.algorithm);
    child.algorithm = nullptr;
    child.walk = nullptr;
    child.capsuleOnBox = false;
}

// As Bullet's compound algorithm does for a compound without a tree: an algorithm for every child
// at once, in the children's order (their manifolds join the dispatcher's list in that order).
void BodyPartsAlgorithm::MakeChildAlgorithms(const btCollisionObjectWrapper* body0Wrap,
                                             const btCollisionObjectWrapper* body1Wrap) {
    const btCollisionObjectWrapper* compoundWrap = swapped_ ? body1Wrap : body0Wrap;
    const btCollisionObjectWrapper* otherWrap = swapped_ ? body0Wrap : body1Wrap;
    const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
    const int count = compound->getNumChildShapes();
    children_.resize(count);
    for (int i = 0; i < count; ++i) {
        // The compound's pose stands in for the child's: an algorithm reads poses only when it runs.
        btCollisionObjectWrapper childWrap(compoundWrap, compound->getChildShape(i), compoundWrap->getCollisionObject(),
                                           compoundWrap->getWorldTransform(), -1, i);
        Adopt(children_[i],
              m_dispatcher->findAlgorithm(&childWrap, otherWrap, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS),
              compound->getChildShape(i), otherWrap->getCollisionShape());
    }
}

void BodyPartsAlgorithm::DropChildAlgorithms() {
    for (int i = 0; i < children_.size(); ++i) Drop(children_[i]);
}

void BodyPartsAlgorithm::getAllContactManifolds(btManifoldArray& manifoldArray) {
    for (int i = 0; i < children_.size(); ++i)
        if (children_[i].algorithm) children_[i].algorithm->getAllContactManifolds(manifoldArray);
}

void BodyPartsAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                          const btCollisionObjectWrapper* body1Wrap,
                                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    const btCollisionObjectWrapper* compoundWrap = swapped_ ? body1Wrap : body0Wrap;
    const btCollisionObjectWrapper* otherWrap = swapped_ ? body0Wrap : body1Wrap;
    const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
    if (compound != poses_->compound) {
        // The object took another compound: its poses are another's, and its children all new.
        shared_->Release(poses_);
        poses_ = shared_->Acquire(compound);
        revision_ = compound->getUpdateRevision() + 1;
    }
    if (compound->getUpdateRevision() != revision_) {
        // Children came or went: every child algorithm anew, as Bullet does.
        DropChildAlgorithms();
        MakeChildAlgorithms(body0Wrap, body1Wrap);
        revision_ = compound->getUpdateRevision();
    }
    const int count = children_.size();
    if (count == 0) return;

    // Every child manifold with points is refreshed first, whether its child is looked at or not.
    for (int i = 0; i < count; ++i) {
        if (!children_[i].algorithm) continue;
        manifolds_.resize(0);
        children_[i].algorithm->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            if (!manifolds_[m]->getNumContacts()) continue;
            resultOut->setPersistentManifold(manifolds_[m]);
            resultOut->refreshContactPoints();
            resultOut->setPersistentManifold(nullptr);
        }
    }

    // Each child's pose and box, and the box of them all (as another pair of the body left them when
    // nothing moved since).
    poses_->Update(compoundWrap->getWorldTransform(), shared_->Pass());
    const Poses::Part* parts = &poses_->parts[0];
    btVector3 otherMin, otherMax;
    const btCollisionShape* other = otherWrap->getCollisionShape();
    other->getAabb(otherWrap->getWorldTransform(), otherMin, otherMax);

    // On a terrain, its top under the whole body: a child above it is clear, the rest ask for their own.
    const TerrainCollider* terrain = ReadableTerrain(otherWrap);
    const float clearance = other->getMargin() + gContactBreakingThreshold + kTerrainClearance;
    const Vector3 fieldAt = V3(otherWrap->getWorldTransform().getOrigin());
    const float bodyTop = terrain ? terrain->TopAround(fieldAt, V3(poses_->allMin), V3(poses_->allMax)) : 0.0f;
    const auto clear = [&](const Poses::Part& p, const Child& c) {
        if (!terrain) return false;
        if (p.boxMin.y() > bodyTop + clearance) return true;
        // Below the body's top nearly every child touches: one with its algorithm is walked at once (a
        // walk clear of the ground would add nothing); one without is made only once it may touch.
        return !c.algorithm && p.boxMin.y() > terrain->TopAround(fieldAt, V3(p.boxMin), V3(p.boxMax)) + clearance;
    };

    const btScalar reach = resultOut->m_closestPointDistanceThreshold;
    const btVector3 extend(reach, reach, reach);
    const btCollisionObject* compoundObject = compoundWrap->getCollisionObject();
    for (int i = 0; i < count; ++i) {
        Child& c = children_[i];
        const Poses::Part& p = parts[i];
        const btCollisionShape* shape = p.shape;
        // Bullet's tests, cheapest first (each only ever skips the child).
        if (!TestAabbAgainstAabb2(p.boxMin - extend, p.boxMax + extend, otherMin, otherMax)) continue;
        if (clear(p, c)) continue;
        if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(other, shape)) continue;
        if (c.capsuleOnBox && reach == 0 && FarFromBox(c, p.world, shape, otherWrap, reach)) continue;

        btCollisionObjectWrapper childWrap(compoundWrap, shape, compoundObject, p.world, -1, i);
        btCollisionAlgorithm* algorithm = nullptr;
        ConvexTerrainAlgorithm* walk = nullptr;
        if (reach > 0) {
            // A closest-points query: an algorithm of its own for this once.
            algorithm = m_dispatcher->findAlgorithm(&childWrap, otherWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        } else {
            if (!c.algorithm)
                Adopt(c,
                      m_dispatcher->findAlgorithm(&childWrap, otherWrap, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS),
                      shape, other);
            algorithm = c.algorithm;
            walk = c.walk;
        }

        const bool compoundIsA = resultOut->getBody0Internal() == compoundObject;
        const btCollisionObjectWrapper* kept;
        if (compoundIsA) {
            kept = resultOut->getBody0Wrap();
            resultOut->setBody0Wrap(&childWrap);
            resultOut->setShapeIdentifiersA(-1, i);
        } else {
            kept = resultOut->getBody1Wrap();
            resultOut->setBody1Wrap(&childWrap);
            resultOut->setShapeIdentifiersB(-1, i);
        }
        if (walk) {
            // Our terrain walk takes the child's box in the field's space from here. For an unturned
            // field that pose is the child's turn and its offset from the field, to the bit.
            const btTransform& fieldPose = otherWrap->getWorldTransform();
            const btTransform inField =
                fieldPose.getBasis() == btMatrix3x3::getIdentity()
                    ? btTransform(p.world.getBasis(), p.world.getOrigin() - fieldPose.getOrigin())
                    : fieldPose.inverse() * p.world;
            btVector3 boxMin, boxMax;
            shape->getAabb(inField, boxMin, boxMax);
            walk->Collide(&childWrap, otherWrap, dispatchInfo, resultOut, boxMin, boxMax);
        } else {
            algorithm->processCollision(&childWrap, otherWrap, dispatchInfo, resultOut);
        }
        if (compoundIsA) {
            resultOut->setBody0Wrap(kept);
        } else {
            resultOut->setBody1Wrap(kept);
        }
        if (reach > 0) {
            algorithm->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(algorithm);
        }
    }

    // A child whose box left the other shape's drops its algorithm (and its manifold), as in Bullet.
    for (int i = 0; i < count; ++i) {
        Child& c = children_[i];
        if (c.algorithm && !TestAabbAgainstAabb2(parts[i].boxMin, parts[i].boxMax, otherMin, otherMax)) Drop(c);
    }
}
