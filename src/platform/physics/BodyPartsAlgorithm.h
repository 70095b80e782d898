#pragma once
// BodyPartsAlgorithm: Bullet's narrowphase for a compound (a body's parts) against a terrain or any
// other shape but a compound. It keeps the bookkeeping of Bullet's compound algorithm (one child
// algorithm per child, made with the pair and again when a child comes back into the other shape's
// box; every child manifold with points refreshed first; a child's algorithm dropped once its box
// leaves the other's), so contacts and their order are Bullet's, but works out each child's pose and
// box and the other shape's box once, and on a terrain skips the walk of children clear above the
// ground: the whole body's box is held against the terrain's samples first; below that top, a child
// with its algorithm is walked, one without gets a look of its own before one is made. A capsule whose
// pair with a box already has its manifold skips Bullet's convex algorithm while it is surely beyond
// the contact distance (a call would add nothing to the manifold). The children's
// poses and boxes are shared by all pairs of a compound (a body meets the terrain and scenery in one
// step) and worked out again only for the children whose pose, or whose body's, changed; within one
// pass of the dispatcher, only by the compound's first pair.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btTransform.h>

#include <memory>
#include <unordered_map>

class btCollisionDispatcher;
class btCollisionShape;
class btCompoundShape;
class btPersistentManifold;
class ConvexTerrainAlgorithm;

class BodyPartsAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    struct Poses;
    /// The children's poses of every compound that has pairs, shared by the algorithms of one
    /// dispatcher; it must outlive them.
    class Shared {
    public:
        Shared();
        ~Shared();
        Poses* Acquire(const btCompoundShape* compound);
        void Release(Poses* poses);
        /// Brackets one dispatch of every pair (no pose or child moves within it): a compound's parts
        /// are then worked out for its first pair only. Outside a pass every pair checks them.
        void BeginPass() {
            ++pass_;
            inPass_ = true;
        }
        void EndPass() { inPass_ = false; }
        /// The pass under way, or 0 outside one.
        unsigned long long Pass() const { return inPass_ ? pass_ : 0; }

    private:
        std::unordered_map<const btCompoundShape*, std::unique_ptr<Poses>> byCompound_;
        unsigned long long pass_ = 0;
        bool inPass_ = false;
    };
    /// Makes the algorithm for a compound and another shape, the compound first or (`swapped`) second.
    /// A compound with its own tree of children gets Bullet's compound algorithm instead.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        CreateFunc(bool swapped, Shared& shared);
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;
        bool swapped;
        Shared* shared;
    };
    /// Puts the two functions (compound first, other first) in charge of the contacts of a compound
    /// with any shape but another compound.
    static void Register(btCollisionDispatcher& dispatcher, CreateFunc& compoundFirst, CreateFunc& otherFirst);

    BodyPartsAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                       const btCollisionObjectWrapper* body1Wrap, bool swapped, Shared& shared);
    ~BodyPartsAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    /// As Bullet's compound algorithm: the discrete world never asks this.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1.0);
    }
    void getAllContactManifolds(btManifoldArray& manifoldArray) override;

private:
    struct Child {
        btCollisionAlgorithm* algorithm = nullptr;
        ConvexTerrainAlgorithm* walk = nullptr;  // the same algorithm when it is our terrain walk
        bool capsuleOnBox = false;               // Bullet's convex algorithm for a capsule and a box
    };
    void MakeChildAlgorithms(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap);
    void DropChildAlgorithms();
    void Adopt(Child& child, btCollisionAlgorithm* algorithm, const btCollisionShape* shape,
               const btCollisionShape* other);
    bool FarFromBox(const Child& child, const btTransform& pose, const btCollisionShape* shape,
                    const btCollisionObjectWrapper* boxWrap, btScalar reach);
    void Drop(Child& child);

    Shared* shared_;
    Poses* poses_;
    btAlignedObjectArray<Child> children_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;  // scratch for the refresh
    btPersistentManifold* sharedManifold_;
    int revision_;
    bool swapped_;
};
