#include "platform/physics/ConvexTerrainAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <initializer_list>
#include <new>
#include <typeinfo>

#include "platform/physics/ShapeMath.h"

namespace {
// Below this distance (metres) between the capsule's segment and a triangle, Bullet's GJK takes
// the pair as overlapping cores and asks its penetration solver: so do we, by handing it over.
constexpr btScalar kCoreTouch = 2e-3f;
// A capsule whose margin is not its radius (someone set one) is left to Bullet's GJK too.
constexpr btScalar kMarginSlack = 1e-6f;

// The triangle's point nearest p (the same Voronoi-region walk the rest of the physics uses).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const auto v = [](const btVector3& x) { return Vector3(x.x(), x.y(), x.z()); };
    const Vector3 r = ShapeMath::ClosestPointOnTriangle(v(p), v(a), v(b), v(c));
    return {r.x, r.y, r.z};
}

// Closest points of segments p1-q1 and p2-q2.
void ClosestOfSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                       btVector3& c1, btVector3& c2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= SIMD_EPSILON) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= SIMD_EPSILON) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2);
            const btScalar denom = a * e - b * b;
            s = denom > 0 ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Whether segment p-q passes through the triangle a-b-c of normal n (or touches it).
bool SegmentCrossesTriangle(const btVector3& p, const btVector3& q, const btVector3& a, const btVector3& b,
                            const btVector3& c, const btVector3& n) {
    const btScalar dp = n.dot(p - a), dq = n.dot(q - a);
    if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0) || dp == dq) return false;
    const btVector3 x = p + (q - p) * (dp / (dp - dq));
    return n.dot((b - a).cross(x - a)) >= 0 && n.dot((c - b).cross(x - b)) >= 0 && n.dot((a - c).cross(x - c)) >= 0;
}

// The triangles of the concave shape under the convex shape's box.
struct TriangleWalk final : btTriangleCallback {
    const btCollisionObjectWrapper* capsuleWrap;  // the convex side, a capsule or not
    const btCollisionObjectWrapper* concaveWrap;
    const btDispatcherInfo* dispatchInfo;
    btManifoldResult* result;
    btPersistentManifold* manifold;
    btDispatcher* dispatcher;
    btCollisionAlgorithmCreateFunc* bullet;
    btVector3 boxMin, boxMax;  // in the concave shape's space
    btVector3 centre;          // of the capsule, in the world: everything below is relative to it
    btVector3 fieldOrigin;     // of the concave shape, in the world
    bool plainField;           // the concave shape is not turned: its points only move by fieldOrigin
    btVector3 p, q;            // the capsule's segment
    btScalar radius, halfHeight, triangleMargin, threshold;
    bool triangleIsA;  // the manifold result's first body is the concave one
    bool capsule;      // a capsule (else Bullet's algorithm for every triangle)
    bool allBullets;

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        Triangle(triangle, partId, triangleIndex);
    }
    void Triangle(btVector3* triangle, int partId, int triangleIndex) {
        if (!TestTriangleAgainstAabb2(triangle, boxMin, boxMax)) return;
        if (!capsule) {
            if (!BeyondPlane(triangle)) Bullets(triangle, partId, triangleIndex);
            return;
        }
        btVector3 a, b, c;
        if (plainField) {
            // What the transform gives for an unturned shape, to the bit, without its matrix.
            a = (triangle[0] + fieldOrigin) - centre;
            b = (triangle[1] + fieldOrigin) - centre;
            c = (triangle[2] + fieldOrigin) - centre;
        } else {
            const btTransform& tt = concaveWrap->getWorldTransform();
            a = tt(triangle[0]) - centre, b = tt(triangle[1]) - centre, c = tt(triangle[2]) - centre;
        }
        const btVector3 cross = (b - a).cross(c - a);
        const btScalar area2 = cross.length2();
        if (!(area2 > SIMD_EPSILON * SIMD_EPSILON)) return Bullets(triangle, partId, triangleIndex);
        // Bullet's early out: the capsule wholly on one side of the triangle's plane, beyond the
        // contact distance (its support point along the normal either way, radius included).
        const btVector3 n = cross / btSqrt(area2);
        const btScalar reachAlong = btFabs(n.dot(q)) + radius;  // q = half the segment: the centre is 0
        const btScalar plane = n.dot(a);
        if (plane - reachAlong > threshold || -plane - reachAlong > threshold) return;
        if (allBullets || SegmentCrossesTriangle(p, q, a, b, c, n)) return Bullets(triangle, partId, triangleIndex);

        btVector3 onSegment = p, onTriangle = ClosestOnTriangle(p, a, b, c);
        btScalar best = (onSegment - onTriangle).length2();
        const auto consider = [&](const btVector3& s, const btVector3& t) {
            const btScalar d2 = (s - t).length2();
            if (d2 < best) {
                best = d2;
                onSegment = s;
                onTriangle = t;
            }
        };
        consider(q, ClosestOnTriangle(q, a, b, c));
        const btVector3* corners[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            btVector3 s, t;
            ClosestOfSegments(p, q, *corners[i], *corners[(i + 1) % 3], s, t);
            consider(s, t);
        }
        if (best < kCoreTouch * kCoreTouch) return Bullets(triangle, partId, triangleIndex);

        const btScalar distance = btSqrt(best);
        const btVector3 normal = (onSegment - onTriangle) / distance;
        const btScalar depth = distance - radius - triangleMargin;
        // As Bullet's GJK: points within the margins and the contact distance are offered, and
        // the manifold keeps those within its breaking distance.
        if (depth >= radius + triangleMargin + threshold) return;
        if (triangleIsA) {
            result->setShapeIdentifiersA(partId, triangleIndex);
        } else {
            result->setShapeIdentifiersB(partId, triangleIndex);
        }
        result->addContactPoint(normal, onTriangle + normal * triangleMargin + centre, depth);
    }

    // Bullet's early out, as it works it out: the shape wholly on one side of the triangle's plane,
    // beyond the contact distance.
    bool BeyondPlane(const btVector3* triangle) const {
        const btTransform& tt = concaveWrap->getWorldTransform();
        const btVector3 v0 = tt * triangle[0], v1 = tt * triangle[1], v2 = tt * triangle[2];
        btVector3 normal = (v1 - v0).cross(v2 - v0);
        normal.normalize();
        const auto* convex = static_cast<const btConvexShape*>(capsuleWrap->getCollisionShape());
        const btTransform& ct = capsuleWrap->getWorldTransform();
        for (int side = 0; side < 2; ++side) {
            const btVector3 support = ct * convex->localGetSupportingVertex(ct.getBasis().inverse() * normal);
            if (normal.dot(v0) - normal.dot(support) > threshold) return true;
            normal *= -1;
        }
        return false;
    }

    // This triangle as Bullet's own convex-against-concave algorithm does it.
    void Bullets(btVector3* triangle, int partId, int triangleIndex) {
        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        shape.setMargin(triangleMargin);
        btCollisionObjectWrapper wrap(concaveWrap, &shape, concaveWrap->getCollisionObject(),
                                      concaveWrap->getWorldTransform(), partId, triangleIndex);
        btCollisionAlgorithmConstructionInfo ci(dispatcher, 0);
        ci.m_manifold = manifold;
        btCollisionAlgorithm* algorithm = bullet->CreateCollisionAlgorithm(ci, capsuleWrap, &wrap);
        const btCollisionObjectWrapper* kept;
        if (triangleIsA) {
            kept = result->getBody0Wrap();
            result->setBody0Wrap(&wrap);
            result->setShapeIdentifiersA(partId, triangleIndex);
        } else {
            kept = result->getBody1Wrap();
            result->setBody1Wrap(&wrap);
            result->setShapeIdentifiersB(partId, triangleIndex);
        }
        algorithm->processCollision(capsuleWrap, &wrap, *dispatchInfo, result);
        if (triangleIsA) {
            result->setBody0Wrap(kept);
        } else {
            result->setBody1Wrap(kept);
        }
        algorithm->~btCollisionAlgorithm();
        dispatcher->freeCollisionAlgorithm(algorithm);
    }
};

// Bullet's walk over a heightfield's triangles under a box (its processAllTriangles), reading the
// samples straight from the grid Bullet keeps: the same triangles, with the same vertices, indices
// and order, without a virtual call per sample and per triangle. Fields of another make (other
// sample types or up axes, a class of their own) are walked by Bullet.
struct FieldWalk final : btHeightfieldTerrainShape {
    template <class Callback>
    static bool Walk(const btConcaveShape& shape, Callback& callback, const btVector3& boxMin,
                     const btVector3& boxMax) {
        if (typeid(shape) != typeid(btHeightfieldTerrainShape)) return false;
        const auto& f = static_cast<const btHeightfieldTerrainShape&>(shape);
        if (f.*(&FieldWalk::m_heightDataType) != PHY_FLOAT || f.*(&FieldWalk::m_upAxis) != 1) return false;
        const float* heights = f.*(&FieldWalk::m_heightfieldDataFloat);
        const int width = f.*(&FieldWalk::m_heightStickWidth), length = f.*(&FieldWalk::m_heightStickLength);
        const btVector3& origin = f.*(&FieldWalk::m_localOrigin);
        const btVector3& scaling = f.*(&FieldWalk::m_localScaling);
        const btVector3& fieldMin = f.*(&FieldWalk::m_localAabbMin);
        const btVector3& fieldMax = f.*(&FieldWalk::m_localAabbMax);
        const btScalar halfWidth = -(f.*(&FieldWalk::m_width)) / btScalar(2.0);
        const btScalar halfLength = -(f.*(&FieldWalk::m_length)) / btScalar(2.0);
        const bool flipEdges = f.*(&FieldWalk::m_flipQuadEdges);
        const bool diamond = f.*(&FieldWalk::m_useDiamondSubdivision);
        const bool zigzag = f.*(&FieldWalk::m_useZigzagSubdivision);
        const bool flipWinding = f.*(&FieldWalk::m_flipTriangleWinding);
        if (!heights || width < 2 || length < 2) return false;

        // The box in grid units, to the nearest sample and one more on each side, within the grid.
        const btVector3 inverse(1.f / scaling[0], 1.f / scaling[1], 1.f / scaling[2]);
        const auto sample = [&](const btVector3& p, int axis) {
            btVector3 q = p * inverse + origin;
            q.setMax(fieldMin);
            q.setMin(fieldMax);
            const btScalar v = q[axis];
            return v < 0.0 ? static_cast<int>(v - 0.5) : static_cast<int>(v + 0.5);
        };
        const int startX = btMax(0, sample(boxMin, 0) - 1), endX = btMin(width - 1, sample(boxMax, 0) + 1);
        const int startZ = btMax(0, sample(boxMin, 2) - 1), endZ = btMin(length - 1, sample(boxMax, 2) + 1);
        const btScalar low = boxMin[1], high = boxMax[1];
        const auto vertex = [&](int x, int z) {
            return btVector3(halfWidth + x, heights[z * width + x] - origin.getY(), halfLength + z) * scaling;
        };
        const int i0 = flipWinding ? 2 : 0, i1 = 1, i2 = flipWinding ? 0 : 2;
        // Both triangles of a cell span its two columns and its two rows: a cell beside the box
        // along x or z has no triangle the callback's box test would keep, and is passed over.
        const auto misses = [](btScalar a, btScalar b, btScalar lo, btScalar hi) {
            return btMin(a, b) > hi || btMax(a, b) < lo;
        };
        btVector3 v[3];
        for (int z = startZ; z < endZ; ++z) {
            if (misses((halfLength + z) * scaling.getZ(), (halfLength + (z + 1)) * scaling.getZ(), boxMin.getZ(),
                       boxMax.getZ()))
                continue;
            for (int x = startX; x < endX; ++x) {
                if (misses((halfWidth + x) * scaling.getX(), (halfWidth + (x + 1)) * scaling.getX(), boxMin.getX(),
                           boxMax.getX()))
                    continue;
                const bool flipped = flipEdges || (diamond && !((z + x) & 1)) || (zigzag && !(z & 1));
                v[i0] = vertex(x, z);
                v[i1] = vertex(x, z + 1);
                v[i2] = flipped ? vertex(x + 1, z + 1) : vertex(x + 1, z);
                btScalar lo = btMin(v[0][1], btMin(v[1][1], v[2][1]));
                btScalar hi = btMax(v[0][1], btMax(v[1][1], v[2][1]));
                if (!(lo > high || hi < low)) callback.Triangle(v, 2 * x, z);
                if (flipped) {
                    v[i1] = v[i2];
                    v[i2] = vertex(x + 1, z);
                } else {
                    v[i0] = v[i2];
                    v[i2] = vertex(x + 1, z + 1);
                }
                lo = btMin(lo, v[i2][1]);
                hi = btMax(hi, v[i2][1]);
                if (!(lo > high || hi < low)) callback.Triangle(v, 2 * x + 1, z);
            }
        }
        return true;
    }
};
}  // namespace

ConvexTerrainAlgorithm::CreateFunc::CreateFunc(btCollisionConfiguration& c) : config(&c) {}

btCollisionAlgorithm* ConvexTerrainAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
    const btCollisionObjectWrapper* body1Wrap) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexTerrainAlgorithm));
    btCollisionAlgorithmCreateFunc* triangle = config->getCollisionAlgorithmCreateFunc(
        body0Wrap->getCollisionShape()->getShapeType(), TRIANGLE_SHAPE_PROXYTYPE);
    return new (mem) ConvexTerrainAlgorithm(ci, body0Wrap, body1Wrap, triangle);
}

void ConvexTerrainAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& func) {
    for (const int shape : {CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE})
        dispatcher.registerCollisionCreateFunc(shape, TERRAIN_SHAPE_PROXYTYPE, &func);
}

ConvexTerrainAlgorithm::ConvexTerrainAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                               const btCollisionObjectWrapper* body0Wrap,
                                               const btCollisionObjectWrapper* body1Wrap,
                                               btCollisionAlgorithmCreateFunc* triangle)
    : btActivatingCollisionAlgorithm(ci, body0Wrap, body1Wrap), triangle_(triangle) {
    manifold_ = m_dispatcher->getNewManifold(body0Wrap->getCollisionObject(), body1Wrap->getCollisionObject());
}

ConvexTerrainAlgorithm::~ConvexTerrainAlgorithm() {
    m_dispatcher->clearManifold(manifold_);
    m_dispatcher->releaseManifold(manifold_);
}

void ConvexTerrainAlgorithm::getAllContactManifolds(btManifoldArray& manifoldArray) {
    if (manifold_) manifoldArray.push_back(manifold_);
}

void ConvexTerrainAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                              const btCollisionObjectWrapper* body1Wrap,
                                              const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    // The shape's box in the concave shape's space.
    const btTransform inConcave = body1Wrap->getWorldTransform().inverse() * body0Wrap->getWorldTransform();
    btVector3 boxMin, boxMax;
    body0Wrap->getCollisionShape()->getAabb(inConcave, boxMin, boxMax);
    Collide(body0Wrap, body1Wrap, dispatchInfo, resultOut, boxMin, boxMax);
}

void ConvexTerrainAlgorithm::Collide(const btCollisionObjectWrapper* body0Wrap,
                                     const btCollisionObjectWrapper* body1Wrap, const btDispatcherInfo& dispatchInfo,
                                     btManifoldResult* resultOut, btVector3 boxMin, btVector3 boxMax) {
    const auto* convex = static_cast<const btConvexShape*>(body0Wrap->getCollisionShape());
    const auto* capsule =
        convex->getShapeType() == CAPSULE_SHAPE_PROXYTYPE ? static_cast<const btCapsuleShape*>(convex) : nullptr;
    const auto* concave = static_cast<const btConcaveShape*>(body1Wrap->getCollisionShape());
    resultOut->setPersistentManifold(manifold_);

    TriangleWalk walk;
    walk.capsuleWrap = body0Wrap;
    walk.concaveWrap = body1Wrap;
    walk.dispatchInfo = &dispatchInfo;
    walk.result = resultOut;
    walk.manifold = manifold_;
    walk.dispatcher = m_dispatcher;
    walk.bullet = triangle_;
    walk.capsule = capsule != nullptr;
    walk.radius = capsule ? capsule->getRadius() : btScalar(0);
    walk.halfHeight = capsule ? capsule->getHalfHeight() : btScalar(0);
    walk.triangleMargin = concave->getMargin();
    walk.threshold = manifold_->getContactBreakingThreshold() + resultOut->m_closestPointDistanceThreshold;
    walk.triangleIsA = resultOut->getBody0Internal() == body1Wrap->getCollisionObject();
    walk.allBullets = capsule && btFabs(capsule->getMargin() - walk.radius) > kMarginSlack;
    const btTransform& at = body0Wrap->getWorldTransform();
    walk.centre = at.getOrigin();
    walk.fieldOrigin = body1Wrap->getWorldTransform().getOrigin();
    walk.plainField = body1Wrap->getWorldTransform().getBasis() == btMatrix3x3::getIdentity();
    walk.q = capsule ? at.getBasis().getColumn(capsule->getUpAxis()) * walk.halfHeight : btVector3(0, 0, 0);
    walk.p = -walk.q;

    // The shape's box grown by the triangles' margin.
    const btScalar extra = walk.triangleMargin + resultOut->m_closestPointDistanceThreshold;
    walk.boxMin = boxMin - btVector3(extra, extra, extra);
    walk.boxMax = boxMax + btVector3(extra, extra, extra);

    manifold_->setBodies(body0Wrap->getCollisionObject(), body1Wrap->getCollisionObject());
    if (!FieldWalk::Walk(*concave, walk, walk.boxMin, walk.boxMax))
        concave->processAllTriangles(&walk, walk.boxMin, walk.boxMax);
    resultOut->refreshContactPoints();
}
