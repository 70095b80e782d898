#pragma once
// CapsuleTriangleAlgorithm: Bullet's narrowphase for a capsule against the triangles of a terrain.
// It walks the triangles under the capsule as Bullet's convex-against-concave algorithm does
// (the same box, the same early out by the triangle's plane, one shared contact manifold) and
// works each contact out from the closest points of the capsule's segment and the triangle,
// which is what Bullet's GJK finds for the pair; a capsule sunk to its segment is left to
// Bullet's own convex algorithm for that triangle.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btPersistentManifold;

class CapsuleTriangleAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    /// Makes the algorithm for a capsule (first) and a terrain (second); one per dispatcher, which
    /// must not outlive it nor the configuration it was made with.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(btCollisionConfiguration& config);
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;
        btCollisionAlgorithmCreateFunc* triangle;  // Bullet's own for a capsule and one triangle
    };
    /// Puts `func` in charge of capsule-terrain contacts of `dispatcher`.
    static void Register(btCollisionDispatcher& dispatcher, CreateFunc& func);

    CapsuleTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                             const btCollisionObjectWrapper* body1Wrap, btCollisionAlgorithmCreateFunc* triangle);
    ~CapsuleTriangleAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    /// Continuous collision here is the dynamics world's own swept test; the discrete world never asks this.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1.0);
    }
    void getAllContactManifolds(btManifoldArray& manifoldArray) override;

private:
    btPersistentManifold* manifold_ = nullptr;
    btCollisionAlgorithmCreateFunc* triangle_;
};
