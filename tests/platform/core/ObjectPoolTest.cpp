// The object pool: resting copies come back re-enabled, objects from elsewhere are taken in by
// their template, and objects without one are destroyed.
#include "CoreTestSupport.h"
#include "platform/core/ObjectPool.h"

using namespace coretest;

namespace {

using ObjectPoolTest = EngineTest;

// The LifecycleOnly component writes to the journal, which lets a test see that a copy was woken
// again and not merely returned.
PrefabRef MakeSpark() {
    return Prefab::Make("Spark", [](GameObject& root) { root.AddComponent<LifecycleOnly>("spark"); });
}

TEST_F(ObjectPoolTest, RestingCopiesAreReusedAndWokenAgain) {
    const PrefabRef spark = MakeSpark();
    ObjectPool& pool = ObjectPool::Active();
    GameObject* a = pool.Spawn(spark, {1, 2, 3}, Quaternion::identity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(pool.created(), 1);
    pool.Despawn(a);
    pool.Despawn(a);  // twice changes nothing
    EXPECT_FALSE(a->activeSelf());
    // One resting copy, not two. A double entry would let two later spawns hand out the same
    // object.
    EXPECT_EQ(pool.resting(spark), 1);

    // Drops the callbacks of the first spawn, so the OnEnable counted below can only come from the
    // reuse.
    Journal().clear();
    GameObject* parent = GameObject::Create("Wall");
    GameObject* b = pool.Spawn(spark, {4, 5, 6}, Quaternion::identity(), parent->transform());
    EXPECT_EQ(b, a) << "the resting copy comes back";
    EXPECT_EQ(pool.created(), 1);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->transform()->parent(), parent->transform());
    EXPECT_EQ(b->transform()->position(), Vector3(4, 5, 6));
    EXPECT_EQ(CountOf("spark:OnEnable"), 1) << "woken again";

    // The one resting copy is in use again, so the pool has to build a second.
    GameObject* c = pool.Spawn(spark, Vector3::zero(), Quaternion::identity());
    EXPECT_NE(c, a);
    EXPECT_EQ(pool.created(), 2);
}

TEST_F(ObjectPoolTest, ObjectsFromElsewhereRestByTheirTemplateOrAreDestroyed) {
    const PrefabRef spark = MakeSpark();
    ObjectPool& pool = ObjectPool::Active();
    // Made without the pool. It can still be taken in because the copy remembers its prefab, and
    // the next Spawn hands out this very object.
    GameObject* direct = Object::Instantiate(spark);
    pool.Despawn(direct);
    EXPECT_EQ(pool.resting(spark), 1);
    EXPECT_EQ(pool.Spawn(spark, Vector3::zero(), Quaternion::identity()), direct);

    GameObject* plain = GameObject::Create("Plain");
    // The handle turns false once its object is destroyed, so it can be tested after the frame,
    // when the raw pointer must no longer be used.
    const Ref<GameObject> ref(plain);
    pool.Despawn(plain);
    engine.RunFrame(0.02);
    EXPECT_FALSE(ref) << "no template: destroyed";
    // A null prefab yields null instead of an object.
    EXPECT_EQ(pool.Spawn(nullptr, Vector3::zero(), Quaternion::identity()), nullptr);
}

}  // namespace
