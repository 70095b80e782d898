// Trigger and collision callbacks: enter/stay/exit sequences, what Collision carries, and contacts
// that end because a collider is destroyed, disabled or deactivated.
#include <algorithm>

#include "PhysicsTestSupport.h"

namespace phystest {
namespace {

using Log = std::vector<std::string>;

int Count(const Log& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// Destroys the other object when contact starts.
class DestroyOnContact : public Behaviour {
public:
    void OnTriggerEnter(Collider* other) override { Object::Destroy(other->gameObject()); }
    void OnCollisionEnter(const Collision& c) override { Object::Destroy(c.gameObject); }
};

class CallbackTest : public PhysicsTest {
protected:
    /// A kinematic sphere body of radius 0.5 with a log.
    GameObject* Mover(const std::string& name, const Vector3& at) {
        GameObject* go = Sphere(name, at, 0.5f);
        Body(go)->SetIsKinematic(true);
        go->AddComponent<ContactLog>(&log);
        return go;
    }
    Log log;
};

TEST_F(CallbackTest, TriggerEntersStaysEveryStepAndExits) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<ContactLog>(&log);
    GameObject* mover = Mover("mover", {5, 0, 0});
    Step();
    EXPECT_TRUE(log.empty());

    mover->transform()->SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_EQ(log, (Log{"zone:TriggerEnter:mover", "mover:TriggerEnter:zone"}));
    log.clear();
    Step(3);
    EXPECT_EQ(Count(log, "zone:TriggerStay:mover"), 3);
    EXPECT_EQ(Count(log, "mover:TriggerStay:zone"), 3);
    EXPECT_EQ(log.size(), 6u);
    log.clear();

    mover->transform()->SetPosition({5, 0, 0});
    Step();
    EXPECT_EQ(log, (Log{"zone:TriggerExit:mover", "mover:TriggerExit:zone"}));
    log.clear();
    Step(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(CallbackTest, StaticTriggerAndStaticColliderNeverReport) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<ContactLog>(&log);
    Box("wall", {0.5f, 0, 0}, Vector3::one())->AddComponent<ContactLog>(&log);
    Step(3);
    EXPECT_TRUE(log.empty()) << "a trigger pair needs a Rigidbody on one side";
}

TEST_F(CallbackTest, LandingBoxGetsCollisionEnterStayExitWithContacts) {
    GameObject* ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
    ground->AddComponent<ContactLog>(&log);
    GameObject* crate = Box("crate", {0, 1.0f, 0}, Vector3::one());
    Rigidbody* rb = Body(crate, 2.0f);
    auto* crateLog = crate->AddComponent<ContactLog>(&log);
    for (int i = 0; i < 100 && Count(log, "crate:CollisionEnter:ground") == 0; ++i) Step();
    ASSERT_EQ(Count(log, "crate:CollisionEnter:ground"), 1);
    EXPECT_EQ(Count(log, "ground:CollisionEnter:crate"), 1);

    const Collision& c = crateLog->lastEnter;
    EXPECT_EQ(c.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.transform, ground->transform());
    ASSERT_GT(c.contactCount(), 0);
    for (const ContactPoint& p : c.contacts) {
        EXPECT_GT(p.normal.y, 0.99f) << "from the ground towards the crate";
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_EQ(p.thisCollider, crate->GetComponent<Collider>());
        EXPECT_EQ(p.otherCollider, ground->GetComponent<Collider>());
    }
    EXPECT_GT(c.relativeVelocity.y, 1.0f) << "the crate came down at several m/s";
    EXPECT_GT(c.impulse.y, 0.0f);

    log.clear();
    Step(5);
    EXPECT_EQ(Count(log, "crate:CollisionStay:ground"), 5);
    EXPECT_EQ(Count(log, "ground:CollisionStay:crate"), 5);
    log.clear();

    crate->transform()->SetPosition({0, 5, 0});
    rb->SetVelocity(Vector3::zero());
    Step();
    EXPECT_EQ(Count(log, "crate:CollisionExit:ground"), 1);
    EXPECT_EQ(Count(log, "ground:CollisionExit:crate"), 1);
}

// Whether anyone hears an overlap is asked of the objects' behaviours every step: a listener added
// later is heard from the next step, and taking one listener away leaves the others heard.
TEST_F(CallbackTest, ListenersAddedOrDestroyedLaterAreHeardFromTheNextStep) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* mover = Sphere("mover", {0.5f, 0, 0}, 0.5f);
    Body(mover)->SetIsKinematic(true);
    Step(2);
    EXPECT_TRUE(log.empty());

    auto* first = zone->AddComponent<ContactLog>(&log);
    Step();
    EXPECT_EQ(log, (Log{"zone:TriggerEnter:mover"}));
    log.clear();

    Log other;
    zone->AddComponent<ContactLog>(&other);
    Object::Destroy(first);
    Step();  // the destroy takes effect at the end of this frame
    log.clear();
    other.clear();
    Step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(other, (Log{"zone:TriggerStay:mover", "zone:TriggerStay:mover"})) << "the zone's other listener";
}

TEST_F(CallbackTest, DestroyingTheOtherObjectInACallbackEndsContactWithAnExit) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<ContactLog>(&log);
    zone->AddComponent<DestroyOnContact>();
    GameObject* mover = Mover("pickup", {0, 0, 0});
    Ref<GameObject> moverRef(mover);
    Step();  // enter, destroy requested; it happens at the end of the frame
    EXPECT_FALSE(moverRef);
    EXPECT_EQ(log, (Log{"zone:TriggerEnter:pickup", "pickup:TriggerEnter:zone", "zone:TriggerExit:pickup"}))
        << "the survivor hears the exit, the destroyed side does not";
    log.clear();
    Step(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(World().colliderCount(), 1);
}

TEST_F(CallbackTest, DestroyingALandedBodyDuringCollisionKeepsTheWorldWorking) {
    GameObject* ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
    ground->AddComponent<ContactLog>(&log);
    ground->AddComponent<DestroyOnContact>();
    GameObject* crate = Box("crate", {0, 0.6f, 0}, Vector3::one());
    Body(crate);
    crate->AddComponent<ContactLog>(&log);
    GameObject* second = Box("second", {3, 0.6f, 0}, Vector3::one());
    Body(second);
    for (int i = 0; i < 50; ++i) Step();
    EXPECT_EQ(Count(log, "ground:CollisionExit:crate"), 1);
    EXPECT_EQ(Count(log, "ground:CollisionExit:second"), 1);
    EXPECT_EQ(Count(log, "crate:CollisionExit:ground"), 0);
    EXPECT_EQ(World().bodyCount(), 0);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 4.5f));
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f));
}

TEST_F(CallbackTest, DisablingAColliderEndsItsPairsOnBothSidesDeactivatingOnlyTheOther) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<ContactLog>(&log);
    GameObject* a = Mover("a", {-1, 0, 0});
    GameObject* b = Mover("b", {1, 0, 0});
    Step(2);
    log.clear();

    a->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(log, (Log{"zone:TriggerExit:a", "a:TriggerExit:zone"})) << "delivered when the collider leaves";
    log.clear();
    b->SetActive(false);
    EXPECT_EQ(log, (Log{"zone:TriggerExit:b"})) << "an inactive object hears nothing";
    log.clear();
    Step();
    EXPECT_TRUE(log.empty());

    a->GetComponent<SphereCollider>()->SetEnabled(true);
    b->SetActive(true);
    Step();
    EXPECT_EQ(Count(log, "zone:TriggerEnter:a"), 1);
    EXPECT_EQ(Count(log, "zone:TriggerEnter:b"), 1);
}

TEST_F(CallbackTest, ChildColliderCallbacksReachTheChildAndTheBodyRoot) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* root = GameObject::Create("root");
    root->transform()->SetPosition({10, 0, 0});
    Body(root)->SetIsKinematic(true);
    root->AddComponent<ContactLog>(&log);
    GameObject* hand = Sphere("hand", {10, 0, 0}, 0.3f);
    hand->transform()->SetParent(root->transform());
    hand->transform()->SetLocalPosition({0, 0, 3});
    hand->AddComponent<ContactLog>(&log);
    Step();
    root->transform()->SetPosition({0, 0, -3});  // the hand reaches into the zone
    Step();
    std::vector<std::string> sorted = log;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Log{"hand:TriggerEnter:zone", "root:TriggerEnter:zone"}));
}

// A body with several trigger parts on animated children (a bot's hit spheres): each part reports
// its own contacts and is hit by rays as itself, also after parts come and go and bones move.
TEST_F(CallbackTest, TriggerPartsOfOneBodyReportAndAreHitEachAsThemselves) {
    GameObject* post = Box("post", {0, 0, 0}, {1, 4, 1});
    GameObject* root = GameObject::Create("root");
    root->transform()->SetPosition({0, 0, -5});
    Body(root)->SetIsKinematic(true);
    std::vector<GameObject*> parts;
    for (int k = 0; k < 3; ++k) {
        GameObject* part = GameObject::Create("part" + std::to_string(k), root->transform());
        part->transform()->SetLocalPosition({2.0f * (k - 1), 0, 0});
        auto* sphere = part->AddComponent<SphereCollider>();
        sphere->SetRadius(0.3f);
        sphere->SetIsTrigger(true);
        part->AddComponent<ContactLog>(&log);
        parts.push_back(part);
    }
    post->AddComponent<ContactLog>(&log);
    auto hitBy = [](const Vector3& from) {
        RaycastHit hit;
        return Physics::Raycast(from, Vector3::down(), hit, 20.0f) ? hit.collider->name() : std::string("-");
    };
    Step();
    EXPECT_TRUE(log.empty());

    // The body moves so that the middle part stands in the post.
    root->transform()->SetPosition({0, 0, 0});
    Step();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"part1:TriggerEnter:post", "post:TriggerEnter:part1"}));
    EXPECT_EQ(hitBy({2, 10, 0}), "part2");
    log.clear();

    // The first part goes (the last takes its place inside the body), then a bone moves the last
    // one into the post too.
    Object::Destroy(parts[0]);
    Step();
    EXPECT_EQ(Count(log, "part1:TriggerStay:post"), 1);
    EXPECT_EQ(hitBy({-2, 10, 0}), "-") << "the removed part is gone from queries";
    EXPECT_EQ(hitBy({2, 10, 0}), "part2");
    log.clear();
    parts[2]->transform()->SetLocalPosition({0, 0.8f, 0});
    Step();
    EXPECT_EQ(Count(log, "part2:TriggerEnter:post"), 1);
    EXPECT_EQ(Count(log, "part1:TriggerStay:post"), 1);
    EXPECT_EQ(hitBy({2, 10, 0}), "-");
    log.clear();

    // Disabled, a part leaves with its exit; the body moving away ends the rest.
    parts[1]->GetComponent<SphereCollider>()->SetEnabled(false);
    Step();
    EXPECT_EQ(Count(log, "part1:TriggerExit:post"), 1);
    EXPECT_EQ(Count(log, "part2:TriggerStay:post"), 1);
    log.clear();
    root->transform()->SetPosition({0, 0, 5});
    Step();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"part2:TriggerExit:post", "post:TriggerExit:part2"}));
    EXPECT_EQ(hitBy({0, 10, 5}), "part2");
}

// Takes trigger calls only about objects tagged "Loot" (a bot noticing pickups with its parts).
class LootLog : public ContactLog {
public:
    using ContactLog::ContactLog;
    bool HearsTriggerWith(const Collider* other) const override { return other->CompareTag("Loot"); }
};

// Trigger parts of a body against static solids: an overlap is reported while anybody on either
// side takes calls about it, and left unworked when nobody does.
TEST_F(CallbackTest, TriggerPartsSkipStaticSolidsThatNobodyHears) {
    GameObject* rock = Box("rock", {-2, 0, 0}, Vector3::one());
    GameObject* crate = Box("crate", {0, 0, 0}, Vector3::one());
    crate->SetTag("Loot");
    GameObject* sign = Box("sign", {2, 0, 0}, Vector3::one());
    sign->AddComponent<ContactLog>(&log);
    GameObject* root = GameObject::Create("root");
    root->transform()->SetPosition({0, 0, -5});
    Body(root)->SetIsKinematic(true);
    root->AddComponent<LootLog>(&log);
    for (int k = 0; k < 3; ++k) {
        GameObject* part = GameObject::Create("part" + std::to_string(k), root->transform());
        part->transform()->SetLocalPosition({2.0f * (k - 1), 0, 0});
        auto* sphere = part->AddComponent<SphereCollider>();
        sphere->SetRadius(0.3f);
        sphere->SetIsTrigger(true);
    }
    root->transform()->SetPosition({0, 0, 0});
    Step();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"root:TriggerEnter:crate", "root:TriggerEnter:sign", "sign:TriggerEnter:part2"}))
        << "the sign's own listener hears its overlap, so the body's root is told of it too";
    log.clear();

    // Tagged as loot, the rock is heard from the next step on; untagged again, it goes quiet.
    rock->SetTag("Loot");
    Step();
    EXPECT_EQ(Count(log, "root:TriggerEnter:rock"), 1);
    EXPECT_EQ(Count(log, "root:TriggerStay:crate"), 1);
    log.clear();
    rock->SetTag("Untagged");
    crate->SetTag("Untagged");
    sign->GetComponent<ContactLog>()->SetEnabled(false);
    Step();
    EXPECT_EQ(Count(log, "root:TriggerStay:sign"), 1) << "a disabled listener may wake up: still heard";
}

// A body's solid and trigger parts inside a static trigger (the zone's wall) that nobody hears are
// left out of the narrowphase; once the trigger is heard, both kinds of parts report it.
TEST_F(CallbackTest, BodyPartsSkipStaticTriggersThatNobodyHears) {
    GameObject* wall = Box("wall", {0, 0, 0}, {6, 6, 6});
    wall->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* root = Sphere("root", {0, 0, -20}, 0.5f);
    Body(root)->SetIsKinematic(true);
    root->AddComponent<LootLog>(&log);
    GameObject* limb = Sphere("limb", {0, 1, -20}, 0.3f);
    limb->transform()->SetParent(root->transform());
    GameObject* hit = Sphere("hit", {0, -1, -20}, 0.3f);
    hit->transform()->SetParent(root->transform());
    hit->GetComponent<SphereCollider>()->SetIsTrigger(true);
    root->transform()->SetPosition({0, 0, 0});
    Step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(World().contactManifoldCount(), 0) << "nobody hears the wall: no shape pair is worked out";

    wall->SetTag("Loot");
    Step();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"root:TriggerEnter:wall", "root:TriggerEnter:wall", "root:TriggerEnter:wall"}))
        << "the root hears the wall about its own sphere, the limb and the hit sphere";
    EXPECT_GT(World().contactManifoldCount(), 0);
    log.clear();

    // A listener of the wall's own, even a disabled one, hears every part.
    wall->SetTag("Untagged");
    wall->AddComponent<ContactLog>(&log)->SetEnabled(false);
    Step();
    EXPECT_EQ(Count(log, "root:TriggerStay:wall"), 3);
}

// A limb of a body meets the terrain wherever it touches it, also where the only high sample
// near it lies across a border of the terrain's chunks, and never where it is clear of it.
TEST_F(CallbackTest, BodyLimbsMeetTheTerrainWhereverTheyTouchIt) {
    constexpr int kSamples = 33;  // 1 m cells; chunks of eight cells meet at sample 8
    std::vector<float> heights(kSamples * kSamples, 0.0f);
    heights[8 * kSamples + 8] = 3.0f;   // a spike on a chunk corner
    heights[5 * kSamples + 20] = 2.0f;  // one inside a chunk
    GameObject* ground = GameObject::Create("terrain");
    ground->AddComponent<TerrainCollider>()->SetHeights(kSamples, kSamples, 1.0f, heights);
    GameObject* root = GameObject::Create("root");
    root->transform()->SetPosition({16, 50, 16});
    Body(root, 1.0f, false);
    root->AddComponent<ContactLog>(&log);
    Sphere("foot", {16, 50, 16}, 0.25f)->transform()->SetParent(root->transform());
    struct Case {
        Vector3 foot;
        bool touches;
    };
    const Case cases[] = {
        {{8, 3.2f, 8}, true},          // on the spike's tip
        {{8, 3.45f, 8}, false},        // just clear of it
        {{8.25f, 1.6f, 8.25f}, true},  // the spike's slope, in the chunk past the corner
        {{7.75f, 1.6f, 7.75f}, true},  // and in the chunk before it
        {{20, 2.1f, 5}, true},        {{20, 2.4f, 5}, false},  {{12, 0.2f, 12}, true},  // the flat ground
        {{12, 0.4f, 12}, false},      {{40, 0.1f, 12}, false},                          // beside the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "foot at " << c.foot.x << ", " << c.foot.y << ", " << c.foot.z);
        root->GetComponent<Rigidbody>()->SetPosition(c.foot);
        log.clear();
        Step();
        EXPECT_EQ(Count(log, "root:CollisionEnter:terrain"), c.touches ? 1 : 0);
        root->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
        root->GetComponent<Rigidbody>()->SetPosition({16, 50, 16});
        Step();
    }
}

TEST_F(CallbackTest, UnloadingTheSceneSendsNoExits) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<ContactLog>(&log);
    Mover("mover", {0, 0, 0});
    Step(2);
    log.clear();
    engine.LoadSceneNow(0);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace phystest
