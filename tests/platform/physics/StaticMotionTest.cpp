// Static colliders that move after the world settled: the world hears of the move from the
// transform (its own or an ancestor's) and is up to date at the next step.
#include <algorithm>
#include <cmath>

#include "PhysicsTestSupport.h"

namespace phystest {
namespace {

class StaticMotionTest : public PhysicsTest {
protected:
    /// Enough still scenery for the broadphase to rebuild its trees of settled objects.
    void Scenery() {
        for (int i = 0; i < 80; ++i) Box("rock", {-200.0f + 5.0f * i, -50, 200}, Vector3::one());
    }
    static bool HitsAt(const Vector3& p, const std::string& name) {
        RaycastHit hit;
        return Physics::Raycast(p + Vector3(0, 20, 0), Vector3::down(), hit, 40.0f) && hit.collider->name() == name;
    }
};

TEST_F(StaticMotionTest, MovedStaticColliderIsFoundWhereItWentAndNotWhereItWas) {
    struct Case {
        const char* what;
        std::function<void(Transform* grand, Transform* parent, Transform* box)> move;
        Vector3 expected;  // the box's centre afterwards
    };
    const Case cases[] = {
        {"own position",
         [](Transform*, Transform*, Transform* b) {
             b->SetPosition({30, 0, 0});
         },
         {30, 0, 0}},
        {"parent moves",
         [](Transform*, Transform* p, Transform*) {
             p->Translate({0, 0, 40});
         },
         {0, 0, 40}},
        {"grandparent turns",
         [](Transform* g, Transform*, Transform*) { g->RotateAround(Vector3(10, 0, 0), Vector3::up(), 180); },
         {20, 0, 0}},
        {"reparented without keeping the world pose",
         [](Transform*, Transform*, Transform* b) {
             Transform* other = GameObject::Create("other")->transform();
             other->SetPosition({-25, 0, -25});
             b->SetParent(other, false);
         },
         {-25, 0, -25}},
        {"moved away and back in one frame",
         [](Transform*, Transform*, Transform* b) {
             b->SetPosition({50, 0, 0});
             b->SetPosition({0, 0, 0});
         },
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        engine.LoadSceneNow(0);
        Scenery();
        Transform* grand = GameObject::Create("grand")->transform();
        Transform* parent = GameObject::Create("parent", grand)->transform();
        Transform* box = Box("box", {0, 0, 0}, {2, 2, 2}, parent)->transform();
        Step(10);
        ASSERT_TRUE(HitsAt({0, 0, 0}, "box")) << c.what;
        c.move(grand, parent, box);
        Step();
        EXPECT_TRUE(HitsAt(c.expected, "box")) << c.what;
        if (c.expected != Vector3::zero()) {
            EXPECT_FALSE(HitsAt({0, 0, 0}, "box")) << c.what;
        }
        // And again once the first move was taken in.
        box->Translate({0, 0, -10}, Space::World);
        Step();
        EXPECT_TRUE(HitsAt(c.expected + Vector3(0, 0, -10), "box")) << c.what;
    }
}

TEST_F(StaticMotionTest, BodyOnASupportThatMovesAwayWakesAndFalls) {
    Scenery();
    Transform* stand = GameObject::Create("stand")->transform();
    Box("ground", {0, -0.5f, 0}, {4, 1, 4}, stand);
    Rigidbody* rb = Body(Box("crate", {0, 0.5f, 0}, Vector3::one()));
    Step(200);
    ASSERT_TRUE(rb->IsSleeping());
    stand->Translate({10, 0, 0});
    Step(10);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(rb->transform()->position().y, 0.3f) << "falls once the support slid away";
}

TEST_F(StaticMotionTest, ColliderMovedThenGoneOrJoiningABodyBeforeTheStep) {
    Scenery();
    GameObject* doomed = Box("doomed", {0, 0, 0}, Vector3::one());
    GameObject* disabled = Box("disabled", {10, 0, 0}, Vector3::one());
    GameObject* joining = Box("joining", {20, 0, 0}, Vector3::one());
    GameObject* carrier = GameObject::Create("carrier");
    carrier->transform()->SetPosition({20, 5, 0});
    Body(carrier, 1.0f, true);
    carrier->AddComponent<BoxCollider>()->SetSize(Vector3::one());
    Step(5);

    doomed->transform()->SetPosition({0, 0, 5});
    Object::Destroy(doomed);
    engine.RunFrame(0.001);  // no physics step: the moved object is destroyed before the world syncs
    disabled->transform()->SetPosition({10, 0, 5});
    disabled->GetComponent<BoxCollider>()->SetEnabled(false);
    joining->transform()->SetParent(carrier->transform(), true);
    Step();
    EXPECT_FALSE(HitsAt({0, 0, 5}, "doomed"));
    EXPECT_FALSE(HitsAt({10, 0, 5}, "disabled"));
    EXPECT_EQ(joining->GetComponent<Collider>()->attachedRigidbody(), carrier->GetComponent<Rigidbody>())
        << "a static collider moved under a body becomes part of it";
    EXPECT_TRUE(PhysicsWorld::StaticColliders(*SceneManager::GetActiveScene()).size() == 80u) << "only the rocks";
    Step(30);
    EXPECT_LT(joining->transform()->position().y, -1.0f) << "falls with its body";

    disabled->GetComponent<BoxCollider>()->SetEnabled(true);
    Step();
    EXPECT_TRUE(HitsAt({10, 0, 5}, "disabled")) << "re-enabled where it was moved to";
}

TEST_F(StaticMotionTest, BroadphaseTreesAreRebuiltAfterBulkLoadsNotForATrickle) {
    constexpr int kRocks = 1000;
    for (int i = 0; i < kRocks; ++i) Box("rock", {-500.0f + 1.0f * i, -50, 200.0f + (i % 7)}, Vector3::one());
    Step(5);
    const uint64_t afterLoad = World().broadphaseRebuildCount();
    EXPECT_EQ(afterLoad, 1u) << "one rebuild once the loaded scenery settled";

    // Loot coming and going, one piece a step: far more than a rebuild's minimum of adds in all,
    // but a small share of the scenery.
    std::vector<GameObject*> loot;
    for (int i = 0; i < 100; ++i) {
        loot.push_back(Box("loot", {2.0f * (i % 50), 0, 3.0f * (i / 50)}, Vector3::one()));
        if (loot.size() > 20) {
            Object::Destroy(loot.front());
            loot.erase(loot.begin());
        }
        Step();
    }
    EXPECT_EQ(World().broadphaseRebuildCount(), afterLoad) << "a trickle is inserted, not rebuilt";
    EXPECT_TRUE(HitsAt(loot.back()->transform()->position(), "loot")) << "inserted pieces are found";
    EXPECT_FALSE(HitsAt({0, 0, 0}, "loot")) << "and the ones gone are not";

    // A village loaded at once is a bulk load again.
    for (int i = 0; i < kRocks / 2; ++i) Box("house", {-500.0f + 2.0f * i, -80, -200}, Vector3::one());
    Step(5);
    EXPECT_EQ(World().broadphaseRebuildCount(), afterLoad + 1);
    EXPECT_TRUE(HitsAt({-500.0f + 2.0f * 7, -80, -200}, "house"));
}

// A ring wall of `segments` quads around the y axis: radius 0.5 and height 1 before scaling.
MeshCollider* RingWall(int segments) {
    std::vector<Vector3> verts;
    std::vector<int> idx;
    for (int k = 0; k < segments; ++k) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(segments);
        verts.push_back({0.5f * std::cos(a), 0, 0.5f * std::sin(a)});
        verts.push_back({0.5f * std::cos(a), 1, 0.5f * std::sin(a)});
    }
    for (int k = 0; k < segments; ++k) {
        const int a = 2 * k, b = 2 * ((k + 1) % segments);
        idx.insert(idx.end(), {a, b, a + 1, b, b + 1, a + 1});
    }
    auto* c = GameObject::Create("wall")->AddComponent<MeshCollider>();
    c->SetMesh(std::move(verts), std::move(idx));
    return c;
}

TEST_F(StaticMotionTest, ShrinkingMeshWallIsHitAtItsNewSizeAndItsTriggerContactCarriesOn) {
    constexpr int kSegments = 32;
    constexpr float kHeight = 10.0f;
    Scenery();
    MeshCollider* wall = RingWall(kSegments);
    wall->SetIsTrigger(true);
    Transform* t = wall->transform();
    t->SetLocalScale({40, kHeight, 40});

    // A kinematic ball the wall sweeps past on its way in.
    std::vector<std::string> log;
    GameObject* ball = Sphere("ball", {8, 5, 0}, 0.5f);
    Body(ball, 1.0f, false)->SetIsKinematic(true);
    ball->AddComponent<ContactLog>(&log);
    const int collidersBefore = World().colliderCount();
    Step(5);

    // Towards the middle of a segment, where the wall is nearest to the centre.
    const float half = Mathf::PI / kSegments;
    const Vector3 dir(std::cos(half), 0, std::sin(half));
    for (float d = 40.0f; d >= 4.0f; d -= 0.25f) {
        t->SetLocalScale({d, kHeight, d});
        Step();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 5, 0}, dir, hit, 100.0f)) << "diameter " << d;
        EXPECT_NEAR(hit.distance, 0.5f * d * std::cos(half), 1e-3f) << "diameter " << d;
        EXPECT_EQ(wall->builtScale(), Vector3(d, kHeight, d));
    }
    EXPECT_EQ(World().colliderCount(), collidersBefore);

    // One overlap from the wall reaching the ball to the wall having passed it.
    const auto first = std::find(log.begin(), log.end(), "ball:TriggerEnter:wall");
    ASSERT_NE(first, log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "ball:TriggerEnter:wall"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ball:TriggerExit:wall"), 1);
    EXPECT_EQ(log.back(), "ball:TriggerExit:wall");
    EXPECT_GT(std::count(log.begin(), log.end(), "ball:TriggerStay:wall"), 0);
}

}  // namespace
}  // namespace phystest
