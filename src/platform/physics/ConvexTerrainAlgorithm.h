#pragma once
// ConvexTerrainAlgorithm: Bullet's narrowphase for a capsule, box or sphere against the triangles
// of a terrain. It walks the triangles under the shape as Bullet's convex-against-concave
// algorithm does (the same box, the same early out by the triangle's plane, one shared contact
// manifold), reading the terrain's samples directly. A capsule's contact with a triangle is worked
// out from the closest points of its segment and the triangle, which is what Bullet's GJK finds
// for the pair; other shapes, and a capsule sunk to its segment, get Bullet's own algorithm for
// the triangle.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btPersistentManifold;

class ConvexTerrainAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    /// Makes the algorithm for a capsule, box or sphere (first) and a terrain (second); one per
    /// dispatcher, which must not outlive it nor the configuration it was made with.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(btCollisionConfiguration& config);
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;
        btCollisionConfiguration* config;  // Bullet's own algorithms for a shape and one triangle
    };
    /// Puts `func` in charge of capsule-, box- and sphere-terrain contacts of `dispatcher`.
    static void Register(btCollisionDispatcher& dispatcher, CreateFunc& func);

    ConvexTerrainAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                           const btCollisionObjectWrapper* body1Wrap, btCollisionAlgorithmCreateFunc* triangle);
    ~ConvexTerrainAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    /// Continuous collision here is the dynamics world's own swept test; the discrete world never asks this.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1.0);
    }
    void getAllContactManifolds(btManifoldArray& manifoldArray) override;
    /// processCollision, with the convex shape's box in the concave shape's space (what its getAabb
    /// gives for its pose there) already worked out by the caller.
    void Collide(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                 const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut, btVector3 boxMin, btVector3 boxMax);

private:
    btPersistentManifold* manifold_ = nullptr;
    btCollisionAlgorithmCreateFunc* triangle_;
};
