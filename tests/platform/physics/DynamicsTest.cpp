// Bodies under Bullet: resting heights, kinematic and dynamic switching, friction, the layer
// matrix and the force modes.
#include <cmath>

#include "PhysicsTestSupport.h"

namespace phystest {
namespace {

// Expected values in these tests are worked out by hand for a fixed step of 0.02 s, so Step(50) is
// one second. Changing the step length or gravity means recomputing them.
class DynamicsTest : public PhysicsTest {
protected:
    /// A character-style capsule: 1.8 m tall, radius 0.4, feet at the object's position.
    Rigidbody* Character(const std::string& name, const Vector3& feet) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(feet);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        // Half the height, which puts the capsule's bottom at the object's origin. A resting
        // character's transform y can then be compared directly with the ground height, so height
        // and centre must change together.
        capsule->SetCenter({0, 0.9f, 0});
        Rigidbody* rb = Body(go, 70.0f);
        // An upright capsule balances on a round end and would topple at the first sideways push;
        // the rotation checks below rely on this.
        rb->SetFreezeRotation(true);
        return rb;
    }
};

TEST_F(DynamicsTest, FrozenCapsuleComesToRestStandingOnTheTerrain) {
    // A 40 m grid of 2 m cells: flat at 1.5 m where the characters stand, with a 12 m hill in one
    // corner so the height range is not centred on the flat part.
    GameObject* go = GameObject::Create("terrain");
    go->transform()->SetPosition({-20, -4, -20});
    auto* terrain = go->AddComponent<TerrainCollider>();
    const int n = 21;
    std::vector<float> heights(static_cast<size_t>(n * n), 1.5f);
    // Samples 16 to 20 lie at world 12 to 20 on both axes, and the slope up to them starts at 10,
    // well away from both characters. Bullet centres a heightfield on its height range, 6.75 for
    // 1.5 to 12, so a missed offset would show up as a wrong resting height.
    for (int z = 16; z < n; ++z)
        for (int x = 16; x < n; ++x) heights[static_cast<size_t>(z * n + x)] = 12.0f;
    terrain->SetHeights(n, n, 2.0f, heights);
    const float ground = -4.0f + 1.5f;

    Rigidbody* still = Character("still", {0, ground + 2.0f, 0});
    Rigidbody* pushed = Character("pushed", {-6, ground + 0.5f, 3});
    // After 0.2 s the pushed capsule has fallen about 0.2 of its 0.5 m, so the push comes in
    // mid-air and it lands with sideways speed. VelocityChange ignores the 70 kg, giving 6 m/s
    // along x.
    Step(10);
    pushed->AddForce({6, 0, 2}, ForceMode::VelocityChange);
    Step(140);
    EXPECT_NEAR(still->transform()->position().y, ground, 0.02f);
    EXPECT_NEAR(pushed->transform()->position().y, ground, 0.02f);
    EXPECT_GT(pushed->transform()->position().x, -5.0f) << "it slid along the ground";
    for (Rigidbody* rb : {still, pushed}) {
        EXPECT_TRUE(rb->transform()->rotation() == Quaternion::identity()) << rb->name() << " tipped over";
        EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
        EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-4f);
    }
}

TEST_F(DynamicsTest, KinematicBodyFollowsItsTransformThenFallsOnceDynamic) {
    GameObject* go = Box("crate", {0, 10, 0}, Vector3::one());
    Rigidbody* rb = Body(go, 5.0f);
    rb->SetIsKinematic(true);
    for (int i = 1; i <= 10; ++i) {
        // The transform is set before the step, and the step has to carry it into the body. The
        // last pass leaves x at 1.0, which the check after MovePosition relies on.
        go->transform()->SetPosition({0.1f * i, 10, 0});
        Step();
        EXPECT_NEAR(rb->position().x, 0.1f * i, 1e-4f);
        EXPECT_NEAR(go->transform()->position().y, 10.0f, 1e-4f) << "no gravity while kinematic";
    }
    // MovePosition: the body gets there in the next step and the transform follows after it.
    rb->MovePosition({3, 10, 0});
    EXPECT_NEAR(go->transform()->position().x, 1.0f, 1e-4f);
    Step();
    EXPECT_NEAR(go->transform()->position().x, 3.0f, 1e-4f);

    // The last move covered 2 m in one 0.02 s step, which would be 100 m/s if the switch to
    // dynamic carried it over.
    rb->SetIsKinematic(false);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 1e-5f) << "starts at rest";
    Step(25);  // 0.5 s of free fall: 0.5 g t^2 = 1.23 m (Bullet integrates velocity first)
    // Integrating velocity first gives 9.81 * 0.02^2 * (1 + ... + 25) = 1.275 m instead of 1.226
    // m. The 0.06 tolerance covers that 0.049 m difference.
    EXPECT_NEAR(go->transform()->position().y, 10.0f - 0.5f * 9.81f * 0.5f * 0.5f, 0.06f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(go->transform()->position().x, 3.0f, 1e-4f);
}

TEST_F(DynamicsTest, FrictionlessBoxSlidesDownA30DegreeSlopeWhileAGrippyOneStays) {
    const Quaternion tilt = Quaternion::AngleAxis(30.0f, Vector3::forward());
    GameObject* slope = Box("slope", Vector3::zero(), {40, 1, 10});
    slope->transform()->SetRotation(tilt);
    // The tilt raises the +x end of the slope, so downhill is the negated right vector.
    const Vector3 up = tilt * Vector3::up(), downhill = -(tilt * Vector3::right());
    auto place = [&](const std::string& name, float along, float friction) {
        // Along the slope's normal, 1.0 is half the slope's thickness plus half the box, so each
        // box starts flush on the surface and does not drop first.
        GameObject* go = Box(name, up * 1.0f + (tilt * Vector3::right()) * along, Vector3::one());
        go->transform()->SetRotation(tilt);
        PhysicMaterial m;
        m.dynamicFriction = m.staticFriction = friction;
        go->GetComponent<BoxCollider>()->SetMaterial(m);
        Body(go, 10.0f);
        return go;
    };
    // Ice starts 10 m uphill of rubber and slides little more than a metre, so the two never
    // touch.
    GameObject* ice = place("ice", 5.0f, 0.0f);
    GameObject* rubber = place("rubber", -5.0f, 1.0f);
    const Vector3 iceStart = ice->transform()->position(), rubberStart = rubber->transform()->position();
    Step(50);
    const float iceMoved = Vector3::Dot(ice->transform()->position() - iceStart, downhill);
    // Friction averages with the slope's 0.6: a = g (sin 30 - 0.3 cos 30) = 2.36 m/s^2, 1.18 m in 1 s.
    EXPECT_NEAR(iceMoved, 0.5f * 9.81f * (0.5f - 0.3f * std::cos(30.0f * Mathf::Deg2Rad)), 0.15f);
    // Rubber averages to (1.0 + 0.6) / 2 = 0.8, above tan 30 = 0.577, so friction can hold it in
    // place.
    EXPECT_LT((rubber->transform()->position() - rubberStart).magnitude(), 0.02f);
}

TEST_F(DynamicsTest, IgnoredLayerPairPassesThroughAndReportsNothing) {
    std::vector<std::string> log;
    auto ball = [&](const std::string& name, float x, float vx, const char* layer) {
        GameObject* go = Sphere(name, {x, 0, 0}, 0.5f);
        go->SetLayer(LayerMask::NameToLayer(layer));
        // Gravity is off, so each pair stays at its own height and meets head-on.
        Body(go, 1.0f, false)->SetVelocity({vx, 0, 0});
        go->AddComponent<ContactLog>(&log);
        return go;
    };
    const int player = LayerMask::NameToLayer("Player"), enemy = LayerMask::NameToLayer("Enemy");
    Physics::IgnoreLayerCollision(player, enemy);
    // Asked with the layers swapped, because ignoring a pair has to work in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(enemy, player));
    GameObject* a = ball("a", -2, 4, "Player");
    GameObject* b = ball("b", 2, -4, "Enemy");
    Step(50);
    EXPECT_GT(a->transform()->position().x, 2.0f) << "passed through";
    EXPECT_LT(b->transform()->position().x, -2.0f);
    EXPECT_TRUE(log.empty());

    Physics::IgnoreLayerCollision(player, enemy, false);
    GameObject* c = ball("c", -2, 4, "Player");
    // Earlier balls stay in the world, so each new pair is moved to a height of its own, 5 and
    // then 10, to meet only its partner.
    c->transform()->SetPosition({-2, 5, 0});
    GameObject* d = ball("d", 2, -4, "Enemy");
    d->transform()->SetPosition({2, 5, 0});
    Step(50);
    EXPECT_LT(c->transform()->position().x, 0.0f) << "bounced back";
    EXPECT_GT(d->transform()->position().x, 0.0f);
    EXPECT_FALSE(log.empty());

    // A layer change moves an object into or out of the ignored pair at once.
    Physics::IgnoreLayerCollision(player, enemy);
    GameObject* e = ball("e", -2, 4, "Player");
    e->transform()->SetPosition({-2, 10, 0});
    GameObject* f = ball("f", 2, -4, "Enemy");
    f->transform()->SetPosition({2, 10, 0});
    // The layer changes after the body and collider exist, so the collision filter has to be
    // refreshed on a live body. The log still holds the entries of c and d, so only the position
    // can prove this bounce.
    e->SetLayer(0);
    Step(50);
    EXPECT_LT(e->transform()->position().x, 0.0f) << "Default collides with Enemy";
}

TEST_F(DynamicsTest, ForceModesGiveTheHandComputedVelocityAfterOneStep) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s along x after one 0.02 s step of a 2 kg body pushed with 10
    } cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    std::vector<Rigidbody*> bodies;
    float z = 0.0f;
    for (const Case& c : cases) {
        Rigidbody* rb = Body(Box("b", {0, 0, z}, Vector3::one()), 2.0f, false);
        rb->SetAngularDrag(0.0f);
        // Spacing the 1 m boxes 5 m apart keeps contacts from altering their velocities.
        z += 5.0f;
        rb->AddForce({10, 0, 0}, c.mode);
        bodies.push_back(rb);
    }
    Step();
    for (size_t i = 0; i < bodies.size(); ++i) {
        // The bodies were added in the order of the cases, so one index serves both. The expected
        // speeds are 0.1, 0.2, 5 and 10 m/s.
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected, 1e-4f) << "mode " << i;
        EXPECT_NEAR(bodies[i]->velocity().y, 0.0f, 1e-6f);
    }
    // Off-centre pushes also turn the body: r x F about the centre of mass.
    Rigidbody* spun = Body(Box("spun", {0, 0, 30}, Vector3::one()), 2.0f, false);
    // The push acts 1 m above the centre: r = (0, 1, 0) and F = (10, 0, 0) give r x F = (0, 0,
    // -10), a turn about negative z only. The velocities are read without a step, so an impulse
    // has to take effect at once.
    spun->AddForceAtPosition({10, 0, 0}, {0, 1, 30}, ForceMode::Impulse);
    EXPECT_NEAR(spun->velocity().x, 5.0f, 1e-4f);
    EXPECT_LT(spun->angularVelocity().z, -1.0f);
    EXPECT_NEAR(spun->angularVelocity().x, 0.0f, 1e-5f);
}

TEST_F(DynamicsTest, RestingBodySleepsAndWakesWhenItsSupportGoes) {
    GameObject* ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = Body(Box("crate", {0, 0.5f, 0}, Vector3::one()));
    // Bullet lets a body sleep only after it has been nearly still for some time; 4 s leaves room
    // for that.
    Step(200);
    EXPECT_TRUE(rb->IsSleeping());
    // A sleeping body is not simulated, so unless losing its support wakes it, the crate would
    // hang in the air.
    ground->GetComponent<BoxCollider>()->SetEnabled(false);
    Step(10);
    EXPECT_FALSE(rb->IsSleeping());
    // Ten steps of fall take it from 0.5 to about 0.284, while nine would reach only 0.323, so it
    // has to wake without losing a step.
    EXPECT_LT(rb->transform()->position().y, 0.3f) << "falls once the ground is gone";
}

}  // namespace
}  // namespace phystest

namespace phystest {
namespace {

TEST_F(PhysicsTest, AddingAndRemovingARigidbodyMovesItsCollidersBetweenStaticAndBody) {
    GameObject* crate = Box("crate", {0, 5, 0}, Vector3::one());
    // The lid's centre is 0.75 above the crate's, half of each height added together. The same
    // offset is checked after the fall to show that the child moved rigidly with the body.
    GameObject* lid = Box("lid", {0, 5.75f, 0}, {1, 0.5f, 1}, crate->transform());
    Step();
    EXPECT_EQ(PhysicsWorld::StaticColliders(*SceneManager::GetActiveScene()).size(), 2u);
    Rigidbody* rb = Body(crate);
    EXPECT_EQ(rb->colliders().size(), 2u) << "the box and its child join the new body";
    EXPECT_TRUE(PhysicsWorld::StaticColliders(*SceneManager::GetActiveScene()).empty());
    EXPECT_EQ(lid->GetComponent<Collider>()->attachedRigidbody(), rb);
    Step(25);
    EXPECT_LT(crate->transform()->position().y, 4.0f) << "falls as one body";
    EXPECT_NEAR(lid->transform()->position().y - crate->transform()->position().y, 0.75f, 1e-4f);

    Object::Destroy(rb);
    Step();  // destroyed at the end of that frame
    // Read only after the step that carries out the destroy, since the crate is still falling
    // until then.
    const float y = crate->transform()->position().y;
    EXPECT_EQ(PhysicsWorld::StaticColliders(*SceneManager::GetActiveScene()).size(), 2u);
    EXPECT_EQ(lid->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    Step(10);
    EXPECT_FLOAT_EQ(crate->transform()->position().y, y) << "static again";
    // Going back to static must also leave the colliders visible to queries.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down()));
}

TEST_F(PhysicsTest, CollidersKeptAcrossSceneLoadsMoveToThePersistentWorld) {
    GameObject* keeper = Box("keeper", {3, 0, 0}, Vector3::one());
    Object::DontDestroyOnLoad(keeper);
    Box("local", {-3, 0, 0}, Vector3::one());
    // Loading replaces the active scene, so the keeper is found afterwards only if its collider
    // left that scene's world along with its object.
    engine.LoadSceneNow(0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "keeper");
    EXPECT_FALSE(Physics::Raycast({-3, 5, 0}, Vector3::down())) << "the old scene's collider went with it";
}

}  // namespace
}  // namespace phystest
