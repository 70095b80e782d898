// Ray, sphere-cast, overlap and line queries against small scenes of real Bullet colliders.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "PhysicsTestSupport.h"

namespace phystest {
namespace {

// Along +z from the origin: an "Ignore Raycast" box at z=2, a trigger at z=3, a box at z=5 and an
// Enemy box at z=10 (all 1 m cubes); a ball of radius 1 at x=4.
class QueryScene : public PhysicsTest {
protected:
    // The base SetUp has to run first: it resets the physics settings and loads the scene that the
    // objects below are created in. Each box is centred on its position, so its near face lies 0.5
    // m closer: 1.5, 2.5, 4.5 and 9.5 along +z. No step follows, so the tests also rely on new
    // colliders answering queries straight away.
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("ignored", {0, 0, 2}, Vector3::one())->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
        Box("trigger", {0, 0, 3}, Vector3::one())->GetComponent<BoxCollider>()->SetIsTrigger(true);
        Box("near", {0, 0, 5}, Vector3::one());
        Box("far", {0, 0, 10}, Vector3::one())->SetLayer(LayerMask::NameToLayer("Enemy"));
        // The ball spans x = 3 to 5, clear of the row of boxes, so rays along the z axis pass it
        // by.
        Sphere("ball", {4, 0, 0}, 1.0f);
    }
};

// One row of the raycast table. `distance` is in metres from `origin`, whatever the length of
// `direction`, and it is not looked at in rows that expect a miss.
struct RayCase {
    const char* what;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // "" = no hit
    float distance;
};

// Each row changes one thing about a ray into the same scene and names the first collider that
// should still count. The distances follow from the near faces: a start at z = 5 skips the box it
// is in and meets the far one at 9.5 - 5 = 4.5, and the ball seen from z = -5 has its surface at z
// = -1, so 4.
TEST_F(QueryScene, RaycastCasesFindTheNearestAcceptedCollider) {
    const int all = Physics::AllLayers, def = Physics::DefaultRaycastLayers;
    const auto use = QueryTriggerInteraction::UseGlobal, ignore = QueryTriggerInteraction::Ignore,
               collide = QueryTriggerInteraction::Collide;
    const float inf = std::numeric_limits<float>::infinity();
    const RayCase cases[] = {
        {"default mask skips Ignore Raycast, triggers hit", {0, 0, 0}, {0, 0, 1}, inf, def, use, "trigger", 2.5f},
        {"triggers ignored", {0, 0, 0}, {0, 0, 1}, inf, def, ignore, "near", 4.5f},
        {"triggers collide", {0, 0, 0}, {0, 0, 1}, inf, def, collide, "trigger", 2.5f},
        {"all layers reach Ignore Raycast", {0, 0, 0}, {0, 0, 1}, inf, all, use, "ignored", 1.5f},
        {"mask with one layer", {0, 0, 0}, {0, 0, 1}, inf, LayerMask::GetMask("Enemy"), use, "far", 9.5f},
        {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, inf, def, ignore, "near", 4.5f},
        {"max distance short of the box", {0, 0, 0}, {0, 0, 1}, 4.4f, def, ignore, "", 0},
        {"max distance just reaching", {0, 0, 0}, {0, 0, 1}, 4.6f, def, ignore, "near", 4.5f},
        {"start inside a box: it is skipped", {0, 0, 5}, {0, 0, 1}, inf, def, ignore, "far", 4.5f},
        {"start inside a sphere: it is skipped", {4, 0, 0}, {-1, 0, 0}, 10.0f, def, ignore, "", 0},
        {"sphere from outside", {4, 0, -5}, {0, 0, 1}, inf, def, ignore, "ball", 4.0f},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, inf, all, collide, "", 0},
    };
    // The row's text goes into each message, since all rows share the same few checks.
    for (const RayCase& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        if (std::string(c.expected).empty()) {
            EXPECT_FALSE(found) << c.what << " hit " << (found ? hit.collider->name() : "");
            // A miss leaves no collider to look at, so the checks on `hit` are skipped.
            continue;
        }
        // An ASSERT and not an EXPECT, because the lines below dereference `hit.collider`; a wrong
        // miss ends the test here instead of crashing it.
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(hit.collider->name(), c.expected) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        // The direction is normalised before it is scaled. For the row with {0, 0, 7} the point
        // must be at z = 4.5, not at 7 * 4.5 = 31.5.
        EXPECT_NEAR((hit.point - (c.origin + c.direction.normalized() * c.distance)).magnitude(), 0.0f, 1e-3f)
            << c.what;
        // Only the sign matters here, so the direction can stay unnormalised.
        EXPECT_LT(Vector3::Dot(hit.normal, c.direction), 0.0f) << c.what << ": the normal faces the ray";
        // Nothing in this scene has a Rigidbody, so the hit reports the collider's own transform
        // and no body. For a collider that belongs to a body the transform is the body's, as the
        // test with the car and its arm checks.
        EXPECT_EQ(hit.transform, hit.collider->transform()) << c.what;
        EXPECT_EQ(hit.rigidbody, nullptr) << c.what;
    }
}

// A cluttered scene: rotated boxes, spheres and capsules on three layers, some triggers, three
// moving bodies of several parts each, a rolling terrain under it all. The tables of seeded queries
// below check that the world's walk finds what testing every collider on its own finds.
class ClutteredScene : public PhysicsTest {
protected:
    // Everything is drawn from `rng` in a fixed sequence, so adding, removing or moving a draw
    // changes every later object and also the queries the tests draw afterwards.
    void SetUp() override {
        PhysicsTest::SetUp();
        const int layers[] = {0, LayerMask::NameToLayer("Enemy"), LayerMask::NameToLayer("Ignore Raycast")};
        // Finishes a collider: one of the three layers, a one in five chance of being a trigger,
        // and an entry in `colliders`. A collider left out of that list would be hit by the world
        // but not by the reference search, and the comparisons would fail.
        auto dress = [&](GameObject* go, Collider* c) {
            go->SetLayer(layers[rng() % 3]);
            if (rng() % 5 == 0) c->SetIsTrigger(true);
            colliders.push_back(c);
        };
        // Adds one random shape to the object. The casts to Collider* are needed because the
        // lambda has no declared return type, so its return statements must all agree on one.
        auto shape = [&](GameObject* go) {
            switch (rng() % 3) {
                case 0: {
                    auto* b = go->AddComponent<BoxCollider>();
                    b->SetSize({uniform(0.2f, 4.0f), uniform(0.2f, 4.0f), uniform(0.2f, 4.0f)});
                    return static_cast<Collider*>(b);
                }
                case 1: {
                    auto* s = go->AddComponent<SphereCollider>();
                    s->SetRadius(uniform(0.1f, 2.0f));
                    return static_cast<Collider*>(s);
                }
                default: {
                    auto* c = go->AddComponent<CapsuleCollider>();
                    c->SetRadius(uniform(0.1f, 0.8f));
                    // The smallest height, 1.7, is above the largest diameter, 2 * 0.8 = 1.6, so
                    // no draw gives a capsule shorter than it is wide.
                    c->SetHeight(uniform(1.7f, 4.0f));
                    c->SetDirection(static_cast<int>(rng() % 3));
                    return static_cast<Collider*>(c);
                }
            }
        };
        // Sets a local pose: for an object without a parent that is its place in the world, for a
        // body's part it is relative to the body. Heights start at 0, so roots are never placed
        // below y = 0.
        auto place = [&](Transform* t, float spread) {
            t->SetLocalPositionAndRotation({uniform(-spread, spread), uniform(0.0f, spread), uniform(-spread, spread)},
                                           Quaternion::Euler(uniform(0, 360), uniform(0, 360), uniform(0, 360)));
        };
        for (int i = 0; i < 60; ++i) {
            GameObject* go = GameObject::Create("static" + std::to_string(i));
            place(go->transform(), 20.0f);
            // `shape` runs before `dress` because it is an argument, so the draws for the shape
            // come before those for the layer and trigger.
            dress(go, shape(go));
        }
        // Three bodies of four parts each. The root has no collider of its own; the shapes sit on
        // child objects turned and shifted against it, which makes their world poses depend on two
        // transforms.
        for (int b = 0; b < 3; ++b) {
            GameObject* root = GameObject::Create("body" + std::to_string(b));
            place(root->transform(), 15.0f);
            // Kinematic and without gravity, so the step at the end of SetUp leaves the bodies
            // where they were placed.
            Body(root, 50.0f, false)->SetIsKinematic(true);
            for (int p = 0; p < 4; ++p) {
                GameObject* part = GameObject::Create("body" + std::to_string(b) + "part" + std::to_string(p),
                                                      root->transform());
                place(part->transform(), 2.0f);
                Collider* c = shape(part);
                dress(part, c);
                parts.push_back(c);
            }
        }
        // 17 samples 5 m apart cover 80 m, from -40 to 40 on both axes. The heights lie between
        // 0.1 and 0.9 above y = -2, so the surface stays between -1.9 and -1.1, below the lowest
        // free ray start of y = -0.5.
        GameObject* ground = GameObject::Create("terrain");
        ground->transform()->SetPosition({-40, -2, -40});
        auto* terrain = ground->AddComponent<TerrainCollider>();
        std::vector<float> heights;
        // Samples go row by row, x fastest, so the one at (x, z) has index z * 17 + x.
        for (int z = 0; z <= 16; ++z)
            for (int x = 0; x <= 16; ++x) heights.push_back(0.5f + 0.4f * std::sin(0.7f * x) * std::cos(0.9f * z));
        terrain->SetHeights(17, 17, 5.0f, heights);
        // The terrain must stay last in the list: the ray test leaves it out of its aiming targets
        // by drawing from size() - 1 entries. It does not go through `dress`, so it keeps its
        // layer and is not made a trigger.
        colliders.push_back(terrain);
        // One frame with a fixed step, so the tests query a world that has been through a step
        // with the bodies and parts in place.
        Step();
    }

    // The standard fixes the output of mt19937 but not that of the distribution, so another
    // standard library may build another scene from the same seed. The tests compare two searches
    // of one scene and must not rest on particular numbers.
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    // The filter the world is expected to apply, written out again: the collider's layer bit must
    // be in the mask, so layer 0 needs bit 1, and triggers drop out only for Ignore. UseGlobal
    // would count as Collide here, which agrees with the world just while the fixture's global
    // setting is true; the tests pass Collide or Ignore.
    static bool Passes(const Collider* c, int mask, QueryTriggerInteraction triggers) {
        return (mask & (1 << c->gameObject()->layer())) &&
               !(c->isTrigger() && triggers == QueryTriggerInteraction::Ignore);
    }
    /// The nearest hit of testing every collider on its own.
    bool RayEach(const Vector3& origin, const Vector3& dir, float maxDistance, int mask,
                 QueryTriggerInteraction triggers, RaycastHit& best, std::set<Collider*>* hitSet = nullptr) const {
        // Until something is hit `best` holds nothing to compare with, so `any` decides whether
        // the first hit is taken as it is.
        bool any = false;
        for (Collider* c : colliders) {
            RaycastHit h;
            if (!Passes(c, mask, triggers) || !c->Raycast(Ray(origin, dir), h, maxDistance)) continue;
            // Recorded before the comparison with `best`, so the set holds every collider the ray
            // meets and can be checked against RaycastAll.
            if (hitSet) hitSet->insert(c);
            if (!any || h.distance < best.distance) best = h;
            any = true;
        }
        return any;
    }
    /// The nearest hit of sweeping the sphere at every collider on its own (skipping those it
    /// starts in), from the colliders' transforms.
    bool SweepEach(const Vector3& origin, float radius, const Vector3& dir, float maxDistance, int mask,
                   QueryTriggerInteraction triggers, RaycastHit& best) const {
        // Unlike the ray version this calls the shape functions directly, so it has to work out
        // the pose and scale itself, and it fills in only distance, point, normal, triangle and
        // collider. `best.rigidbody` is not set, so callers cannot compare it.
        bool any = false;
        for (Collider* c : colliders) {
            if (!Passes(c, mask, triggers)) continue;
            const Transform* t = c->transform();
            const Vector3& scale = c->builtScale();
            // The shape's pose is the transform's position and rotation followed by the collider's
            // own offset at its built scale. Shapes that do not follow the rotation get the
            // identity, or their offset would be turned when the shape is not.
            const Pose pose = Pose{t->position(), c->followsRotation() ? t->rotation() : Quaternion::identity()} *
                              c->ShapeOffset(scale);
            // A sphere that already touches a shape at the start skips it, the same rule the
            // world's cast is held to. Without this the two searches would disagree on starts
            // inside a part.
            if (c->OverlapSphereShape(pose, scale, origin, radius)) continue;
            float d = 0.0f;
            Vector3 n, p;
            int triangle = -1;
            if (!c->SphereCastShape(pose, scale, origin, dir, radius, std::min(maxDistance, 1e5f), d, n, p, triangle))
                continue;
            // On equal distances the earlier collider stays, as in the ray version.
            if (any && d >= best.distance) continue;
            best.distance = d;
            best.point = p;
            best.normal = n.normalized();
            best.triangleIndex = triangle;
            best.collider = c;
            any = true;
        }
        return any;
    }
    /// The world's nearest hit against the one found by testing every collider.
    static void ExpectSameNearest(const RaycastHit& hit, const RaycastHit& best, const std::string& what) {
        // The world holds the poses as Bullet keeps them, the colliders as their transforms do:
        // the last digits differ, which shows most in queries that only graze a shape.
        EXPECT_NEAR(hit.distance, best.distance, 1e-3f) << what;
        if (std::fabs(hit.distance - best.distance) > 1e-3f) EXPECT_EQ(hit.collider, best.collider) << what;
        EXPECT_LT((hit.point - best.point).magnitude(), 1e-2f) << what;
        // Two shapes met at nearly the same distance may be picked in either order, and their
        // normals and triangles then have nothing to do with each other. These are compared only
        // when both searches chose the same collider.
        if (hit.collider == best.collider) {
            EXPECT_LT((hit.normal - best.normal).magnitude(), 1e-2f) << what;
            EXPECT_EQ(hit.triangleIndex, best.triangleIndex) << what;
        }
        // Checked against the hit collider's own body, not against `best`, because the sweep
        // search does not fill in a body.
        EXPECT_EQ(hit.rigidbody, hit.collider->attachedRigidbody()) << what;
    }

    // GoogleTest makes a new fixture for each test, so every test here starts from this seed and
    // gets the same scene, whichever tests ran before.
    std::mt19937 rng{20261226};
    // The colliders belong to their objects in the scene; the list only points at them. Order: 60
    // static ones, 12 parts, then the terrain.
    std::vector<Collider*> colliders;
    std::vector<Collider*> parts;  // the bodies' colliders
};

// Rays of every length in every direction, nearest hit and all hits.
TEST_F(ClutteredScene, RayWalkFindsWhatTestingEveryColliderFinds) {
    const int all = Physics::AllLayers, def = Physics::DefaultRaycastLayers, enemy = LayerMask::GetMask("Enemy");
    const int masks[] = {all, def, enemy};
    const Vector3 axes[] = {Vector3::down(), Vector3::up(), Vector3::right(), Vector3::back()};
    // The remainders of `r` deal out direction, length, mask and trigger setting, so the mixture
    // is fixed and only positions and angles are random. The number in a failure message is enough
    // to find the ray again.
    for (int r = 0; r < 1000; ++r) {
        const Vector3 origin(uniform(-25, 25), uniform(-0.5f, 25), uniform(-25, 25));
        // Every fifth ray runs along an axis (zero direction parts in the box tests); every other
        // one is aimed at a collider's box, many of them passing just inside or outside its shape.
        Vector3 dir = Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized();
        if (r % 5 == 0) {
            // r = 0, 5, 10, 15 give down, up, right and back, then it starts over at 20.
            dir = axes[r / 5 % 4];
        } else if (r % 2 == 1) {
            // The last entry is the terrain; its box is so wide that aiming at it would say
            // little, so size() - 1 leaves it out.
            const Bounds box = colliders[rng() % (colliders.size() - 1)]->bounds();
            // A random point in the world-aligned box. A turned or round shape does not fill its
            // box, so some of these rays pass close by it.
            const Vector3 aim = box.center + Vector3(uniform(-1, 1) * box.extents.x, uniform(-1, 1) * box.extents.y,
                                                     uniform(-1, 1) * box.extents.z);
            dir = (aim - origin).normalized();
        }
        // Written as a negated comparison so that a NaN length is caught along with a zero one;
        // either would make the query fail as bad input.
        if (!(dir.sqrMagnitude() > 0.5f)) dir = Vector3::down();
        // Length and mask both turn on r % 3, so the unlimited rays are the ones that use all
        // layers.
        const float maxDistance = r % 3 == 0 ? Mathf::Infinity : uniform(2.0f, 60.0f);
        const int mask = masks[r % 3];
        const auto triggers = r % 2 == 0 ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
        const std::string what = "ray " + std::to_string(r);

        RaycastHit best;
        std::set<Collider*> hitSet;
        const bool any = RayEach(origin, dir, maxDistance, mask, triggers, best, &hitSet);
        RaycastHit hit;
        const bool found = Physics::Raycast(origin, dir, hit, maxDistance, mask, triggers);
        // Both searches must agree on hit or miss before anything else is compared, since `hit`
        // and `best` mean nothing after a miss.
        ASSERT_EQ(found, any) << what;
        if (found) ExpectSameNearest(hit, best, what);
        std::set<Collider*> allSet;
        for (const RaycastHit& h : Physics::RaycastAll(origin, dir, maxDistance, mask, triggers)) allSet.insert(h.collider);
        // Compared as sets: this checks which colliders are found. The order of RaycastAll has its
        // own test on the simple scene.
        EXPECT_EQ(allSet, hitSet) << what;
        // A sphere too small to tell from the ray takes the same walk, grown by its radius.
        RaycastHit swept;
        const bool sweptFound = Physics::SphereCast(origin, 1e-4f, dir, swept, maxDistance, mask, triggers);
        ASSERT_EQ(sweptFound, found) << what;
        // (A ray grazing a shape meets the sphere's skin a little sooner.)
        if (sweptFound) {
            // The sphere may report at most 1 mm later than the ray but up to 5 cm sooner, because
            // on a shape met at a flat angle even a thin skin is touched well before the surface.
            EXPECT_LE(swept.distance, hit.distance + 1e-3f) << what;
            EXPECT_GE(swept.distance, hit.distance - 0.05f) << what;
        }
    }
}

// What most of a match's queries are: short rays and sphere casts round a character, many of them
// starting inside a body's own parts or beside them, many straight down onto the terrain, and
// sphere casts of real sizes in every direction.
TEST_F(ClutteredScene, ShortQueriesAndSphereCastsFindWhatTestingEveryColliderFinds) {
    const int all = Physics::AllLayers, def = Physics::DefaultRaycastLayers, enemy = LayerMask::GetMask("Enemy");
    const int masks[] = {all, def, enemy};
    for (int r = 0; r < 1500; ++r) {
        const std::string what = "query " + std::to_string(r);
        // Where from: inside a body's part, beside one, or anywhere over the ground.
        Vector3 origin(uniform(-25, 25), uniform(-0.5f, 12), uniform(-25, 25));
        // Of every three queries one starts at the centre of a part, one within 1.5 m of it on
        // each axis, and one anywhere. The mask also goes by r % 3, so starts inside a part see
        // all layers and starts beside one use the default mask.
        if (r % 3 != 2) {
            const Bounds box = parts[rng() % parts.size()]->bounds();
            origin = box.center + (r % 3 == 0 ? Vector3::zero()
                                              : Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * 1.5f);
        }
        const Vector3 dir =
            r % 4 == 0 ? Vector3::down() : Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized();
        // Such a query is dropped, not redirected as in the ray test; the lines after it draw
        // nothing, and the next round carries on from there.
        if (!(dir.sqrMagnitude() > 0.5f)) continue;
        // Four in five queries are 0.2 to 4 m long, the fifth 4 to 40 m.
        const float maxDistance = r % 5 == 4 ? uniform(4.0f, 40.0f) : uniform(0.2f, 4.0f);
        const int mask = masks[r % 3];
        const auto triggers = r % 2 == 0 ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;

        RaycastHit best, hit;
        const bool any = RayEach(origin, dir, maxDistance, mask, triggers, best);
        const bool found = Physics::Raycast(origin, dir, hit, maxDistance, mask, triggers);
        ASSERT_EQ(found, any) << what << " (ray)";
        if (found) ExpectSameNearest(hit, best, what + " (ray)");

        // The sphere takes the same start, direction, length and filter as the ray above, so a
        // failure in just one of the two points at the sweep or at the ray.
        const float radius = uniform(0.05f, 1.0f);
        RaycastHit sweptBest, swept;
        const bool sweptAny = SweepEach(origin, radius, dir, maxDistance, mask, triggers, sweptBest);
        const bool sweptFound = Physics::SphereCast(origin, radius, dir, swept, maxDistance, mask, triggers);
        ASSERT_EQ(sweptFound, sweptAny) << what << " (sphere of radius " << radius << ")";
        if (sweptFound) ExpectSameNearest(swept, sweptBest, what + " (sphere)");
    }
}

// Queries keep finding the right worlds while scenes are loaded anew, worlds made and destroyed.
TEST_F(PhysicsTest, QueriesFollowTheWorldsAcrossSceneLoads) {
    // Looks 10 m straight down and gives the name of what it hits, or "-" for nothing, so that
    // each stage of the test is one comparison.
    auto hitName = [](const Vector3& from) {
        RaycastHit hit;
        return Physics::Raycast(from, Vector3::down(), hit, 10.0f) ? hit.collider->name() : std::string("-");
    };
    Box("first", {0, 0, 0}, Vector3::one());
    EXPECT_EQ(hitName({0, 5, 0}), "first");
    engine.LoadSceneNow(0);  // the old scene and its world go
    EXPECT_EQ(hitName({0, 5, 0}), "-");
    Box("second", {0, 0, 0}, Vector3::one());  // the new scene's world is made now
    EXPECT_EQ(hitName({0, 5, 0}), "second");
    // Takes the box out of the reach of scene loads. The query right after it shows that it is
    // found in its new place before any load happens.
    Object::DontDestroyOnLoad(Box("kept", {4, 0, 0}, Vector3::one()));
    EXPECT_EQ(hitName({4, 5, 0}), "kept");
    engine.LoadSceneNow(0);
    // "second" belonged to the scene that was replaced, so its spot is empty again, while "kept"
    // must still answer from a world the load did not touch.
    EXPECT_EQ(hitName({0, 5, 0}), "-");
    EXPECT_EQ(hitName({4, 5, 0}), "kept") << "in the persistent scene's world";
}

// With the global setting off, a query that names no trigger behaviour passes through the trigger
// at z = 3 and finds "near"; an explicit Collide wins over the setting. The fixture's SetUp turns
// it on again for the next test.
TEST_F(QueryScene, GlobalTriggerSettingDecidesUseGlobal) {
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->name(), "near");
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, Mathf::Infinity,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->name(), "trigger");
}

TEST_F(QueryScene, RaycastAllReturnsEveryHitNearestFirst) {
    // The full mask and Collide let all four objects on the axis through, at 1.5, 2.5, 4.5 and 9.5
    // m.
    const auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), Mathf::Infinity, Physics::AllLayers,
                                          QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.collider->name());
    EXPECT_EQ(names, (std::vector<std::string>{"ignored", "trigger", "near", "far"}));
    // Strictly less, which holds because no two faces in this scene are equally far away.
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, -1}).empty());
}

TEST_F(QueryScene, SphereCastHitsWhatTheRayMissesAndSkipsWhatItStartsIn) {
    // Offset sideways by 0.8 m: the ray passes the 1 m box, a sphere of 0.4 m clips its edge.
    EXPECT_FALSE(Physics::Raycast({0.8f, 0, 0}, Vector3::forward(), Mathf::Infinity, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    RaycastHit hit;
    // At x = 0.8 a radius of 0.4 reaches in to x = 0.4, past the box's side at 0.5.
    ASSERT_TRUE(Physics::SphereCast({0.8f, 0, 0}, 0.4f, Vector3::forward(), hit, Mathf::Infinity,
                                    Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "near");
    // The sphere's front reaches the box face (z = 4.5) at its edge x = 0.5: centre z = 4.5 - sqrt(0.4^2 - 0.3^2).
    // Bullet rounds box edges by its 4 cm collision margin, so the touch comes a little later.
    EXPECT_NEAR(hit.distance, 4.5f - std::sqrt(0.4f * 0.4f - 0.3f * 0.3f), 0.04f);
    // The touch is on the box's edge, not straight ahead of the sphere's centre at x = 0.8.
    EXPECT_NEAR(hit.point.x, 0.5f, 0.02f);

    // Starting inside "near": it is skipped and "far" is found.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 5}, 0.2f, Vector3::forward(), hit, Mathf::Infinity, Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "far");
    // The sphere stops when its front meets the face at z = 9.5: 9.5 - 5 - 0.2 = 4.3.
    EXPECT_NEAR(hit.distance, 4.3f, 0.02f);
}

TEST_F(QueryScene, OverlapSphereFindsTouchingCollidersByMaskAndTriggerSetting) {
    // Sorted, so the test does not depend on the order in which overlaps are reported.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->name());
        std::sort(n.begin(), n.end());
        return n;
    };
    // The sphere covers z = 1 to 7. The far box begins at 9.5, and the ball's centre is about 5.66
    // m away, more than the two radii, 3 + 1, together. With no mask given even the Ignore Raycast
    // layer counts, unlike for rays.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 3.0f)), (std::vector<std::string>{"ignored", "near", "trigger"}));
    EXPECT_EQ(
        names(Physics::OverlapSphere({0, 0, 4}, 3.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)),
        (std::vector<std::string>{"near"}));
    // Just short of the ball's surface, then just touching it.
    EXPECT_TRUE(Physics::OverlapSphere({4, 0, 1.6f}, 0.5f).empty());
    // The ball's surface is at z = 1. At 1.6 the sphere reaches in to 1.1 and misses, at 1.4 it
    // reaches 0.9 and overlaps.
    EXPECT_EQ(names(Physics::OverlapSphere({4, 0, 1.4f}, 0.5f)), (std::vector<std::string>{"ball"}));
    // A radius of 0 is allowed here and asks whether a point lies inside something; SphereCast
    // turns the same radius down.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 5}, 0.0f));
    EXPECT_FALSE(Physics::CheckSphere({0, 5, 5}, 1.0f));
}

// The near box's face is at 4.5, so a line to z = 4 ends before it and one to z = 6 crosses it. A
// line of no length finds nothing.
TEST_F(QueryScene, LinecastStopsAtItsEnd) {
    RaycastHit hit;
    EXPECT_FALSE(
        Physics::Linecast({0, 0, 0}, {0, 0, 4}, hit, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(
        Physics::Linecast({0, 0, 0}, {0, 0, 6}, hit, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(QueryScene, BadInputLogsOnceAndFindsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, Vector3::forward(), hit));
    EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, Vector3::forward(), hit));
    // The count can be exact because the fixture resets the WarningLimiter, so an earlier test
    // cannot have used up this message.
    EXPECT_EQ(log.Count("Physics.Raycast: the origin or direction is not finite"), 1) << "repeats are held back";
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero()));
    EXPECT_TRUE(log.Contains("Physics.Raycast: the direction is zero"));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), -1.0f));
    EXPECT_TRUE(log.Contains("maxDistance is negative"));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, nan, 1}).empty());
    EXPECT_FALSE(Physics::SphereCast(Vector3::zero(), 0.0f, Vector3::forward(), hit));
    EXPECT_TRUE(log.Contains("Physics.SphereCast: radius must be finite and positive"));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, -1.0f).empty());
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, nan}));
    // A body whose transform game code broke stays where it was.
    GameObject* crate = Box("crate", {0, 20, 0}, Vector3::one());
    // Without gravity the crate does not fall during the step, so it must still be found at its
    // old height afterwards.
    Body(crate, 1.0f, false);
    // The transform now holds a NaN. The step is expected to report it and keep the body's last
    // good pose, and the ray down from y = 30 then meets the crate where it was built.
    crate->transform()->SetPosition({nan, 0, 0});
    Step();
    EXPECT_TRUE(log.Contains("the transform of 'crate' is not finite"));
    ASSERT_TRUE(Physics::Raycast({0, 30, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "crate");
    // The world is still fine.
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f));
}

// Compares three views of one uneven terrain: what a ray hits, what SampleHeight says, and the
// triangles handed out for baking. They must split each cell along the same diagonal, or they
// would differ between the samples.
TEST_F(PhysicsTest, RaysOnTerrainLandOnTheSampledSurface) {
    GameObject* go = GameObject::Create("terrain");
    go->transform()->SetPosition({-10, 3, -6});
    auto* terrain = go->AddComponent<TerrainCollider>();
    // 9 by 7 samples, 2 m apart, reach from (-10, -6) to (6, 6), so the probes below all lie over
    // the terrain and mostly between samples.
    const int w = 9, d = 7;
    std::vector<float> heights;
    for (int z = 0; z < d; ++z)
        for (int x = 0; x < w; ++x) heights.push_back(2.0f * std::sin(0.9f * x) + 1.5f * std::cos(1.3f * z) + 0.3f * x);
    terrain->SetHeights(w, d, 2.0f, heights);
    const Vector3 probes[] = {{-9.1f, 0, -5.3f}, {-4.4f, 0, -1.7f}, {0.5f, 0, 0.9f}, {3.7f, 0, 5.2f}, {5.2f, 0, -3.9f}};
    for (const Vector3& p : probes) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 50, 0), Vector3::down(), hit)) << p.x << "," << p.z;
        EXPECT_EQ(hit.collider, terrain);
        // SampleHeight is compared with a world height, so it has to include the object's own y of
        // 3.
        EXPECT_NEAR(hit.point.y, terrain->SampleHeight(p), 1e-3f) << p.x << "," << p.z;
        EXPECT_GT(hit.normal.y, 0.0f);
    }
    // The bake triangles describe the same surface, facing up.
    std::vector<Vector3> v;
    std::vector<int> idx;
    terrain->AppendTriangles(v, idx);
    // Two triangles of three indices for each of the 8 * 6 cells: 288.
    ASSERT_EQ(idx.size(), static_cast<size_t>((w - 1) * (d - 1) * 6));
    // The cross product of the edges points up when the corners are wound the way the surface
    // faces.
    for (size_t i = 0; i < idx.size(); i += 3)
        EXPECT_GT(Vector3::Cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]).y, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(3.7f, 50, 5.2f), Vector3::down(), hit));
    ASSERT_GE(hit.triangleIndex, 0);
    // `triangleIndex` counts triangles in the order AppendTriangles writes them, so its corners
    // start at three times the index.
    const Vector3 a = v[idx[3 * hit.triangleIndex]], b = v[idx[3 * hit.triangleIndex + 1]],
                  c = v[idx[3 * hit.triangleIndex + 2]];
    // With a unit normal this product is the distance of the hit point from the triangle's plane,
    // in metres.
    EXPECT_NEAR(Vector3::Dot(Vector3::Cross(b - a, c - a).normalized(), hit.point - a), 0.0f, 1e-3f)
        << "the reported triangle contains the hit point";
}

TEST_F(PhysicsTest, RaysHitAPerfectlyFlatTerrain) {
    // Every sample at one height: the field's box has no thickness, so nothing may be lost to
    // rounding where the ray meets that box.
    GameObject* go = GameObject::Create("flat");
    // 11 samples 2 m apart cover -10 to 10 on both axes.
    go->transform()->SetPosition({-10, 2, -10});
    auto* terrain = go->AddComponent<TerrainCollider>();
    terrain->SetHeights(11, 11, 2.0f, std::vector<float>(121, 1.5f));  // top at y = 3.5
    struct Case {
        Vector3 origin, dir;
    } cases[] = {
        {{0.3f, 20, 0.7f}, Vector3::down()},
        {{-9.9f, 8, 9.9f}, Vector3::down()},
        {{-8, 10, -8}, Vector3(1, -1, 0.5f).normalized()},
        {{7, 5, 3}, Vector3(-3, -1, -1).normalized()},
        {{0, 3.5f + 1e-3f, 0}, Vector3(1, -0.001f, 0).normalized()},  // grazing
    };
    // The grazing row starts 1 mm above the surface and sinks 1 mm per metre, so it lands about 1
    // m along. There a small rounding error in height turns into a large one in distance, which is
    // why the height of the hit is checked and not its distance.
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.dir, hit, 100.0f)) << c.origin.x << "," << c.origin.z;
        EXPECT_EQ(hit.collider, terrain);
        EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
        EXPECT_GT(hit.normal.y, 0.99f);
    }
    RaycastHit hit;
    // Only 0.1 m above the top and level with it, so the ray runs along the terrain without ever
    // meeting it.
    EXPECT_FALSE(Physics::Raycast({0, 3.6f, 0}, Vector3::right(), hit, 100.0f)) << "a level ray above it";
    EXPECT_FALSE(Physics::Raycast({0, 20, 0}, Vector3::up(), hit, 100.0f));
}

TEST_F(PhysicsTest, ChildColliderOfABodyIsHitWhereItsTransformMoved) {
    GameObject* car = GameObject::Create("car");
    Body(car, 100.0f, false)->SetIsKinematic(true);
    car->AddComponent<BoxCollider>()->SetSize({2, 1, 4});
    GameObject* arm = Box("arm", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, car->transform());
    // At 5 m out the arm is clear of the car's own box, which ends at x = 1, so a ray down there
    // can hit the arm alone.
    arm->transform()->SetLocalPosition({5, 0, 0});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "arm");
    EXPECT_EQ(hit.rigidbody, car->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform, car->transform()) << "hits on a body report the body's transform";
    // The car's own box and the arm's: the child has no Rigidbody and is counted with the body
    // above it.
    EXPECT_EQ(car->GetComponent<Rigidbody>()->colliders().size(), 2u) << "one compound body";

    arm->transform()->SetLocalPosition({-6, 0, 3});
    Step();
    // The old spot must be empty as well; a shape left behind would still be hit here.
    EXPECT_FALSE(Physics::Raycast({5, 10, 0}, Vector3::down(), hit));
    ASSERT_TRUE(Physics::Raycast({-6, 10, 3}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "arm");
    // The arm is 0.5 m high and centred on y = 0, so its top is at 0.25.
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-3f);
}

// Moving a body's root (by game code or by the step) carries its solid and trigger parts along
// without working them out again; a part that also moved on its own since the last sync still
// goes where it was put.
TEST_F(PhysicsTest, BodyPartsFollowTheirRootAndTheirOwnMovesInEitherOrder) {
    // The root carries no collider, only a solid limb and a trigger sphere on opposite sides of
    // it, so a ray down through the root itself must find nothing.
    GameObject* bot = GameObject::Create("bot");
    Rigidbody* body = Body(bot, 80.0f, false);
    body->SetIsKinematic(true);
    GameObject* limb = Box("limb", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, bot->transform());
    GameObject* hit = Sphere("hit", {0, 0, 0}, 0.25f);
    hit->transform()->SetParent(bot->transform());
    hit->GetComponent<SphereCollider>()->SetIsTrigger(true);
    limb->transform()->SetLocalPosition({2, 0, 0});
    // Set after the parenting, so the place of the sphere is the same whatever SetParent does with
    // its pose.
    hit->transform()->SetLocalPosition({-2, 0, 0});
    Step();
    auto hitBy = [](const Vector3& x) {
        RaycastHit h;
        return Physics::Raycast(x + Vector3(0, 10, 0), Vector3::down(), h) ? h.collider->name() : std::string("-");
    };
    struct Case {
        const char* what;
        Vector3 root;
        float turn;         // degrees about y, by Rigidbody::SetRotation (0: none)
        Vector3 limbLocal;  // set before the root moves
        bool alsoStep;      // a step before asking
        Vector3 limbAt, hitAt;
    };
    // The rows build on one another, as the root's turn is not undone. A turn of 90 degrees takes
    // local +x to -z, so the limb at (2, 0, 0) lands at (20, 0, -2). In the last row the root is
    // still turned, and (0, 0, -3) becomes (-3, 0, 0): 30 - 3 = 27.
    const Case cases[] = {
        {"root moved alone", {10, 0, 0}, 0, {2, 0, 0}, false, {12, 0, 0}, {8, 0, 0}},
        {"root moved after the limb", {20, 0, 0}, 0, {0, 0, 3}, false, {20, 0, 3}, {18, 0, 0}},
        {"root turned after the limb", {20, 0, 0}, 90, {2, 0, 0}, false, {20, 0, -2}, {20, 0, 2}},
        {"moved again, turned still, and stepped", {30, 0, 0}, 0, {0, 0, -3}, true, {27, 0, 0}, {30, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        limb->transform()->SetLocalPosition(c.limbLocal);
        // The limb has already been moved by its transform, and now the root moves through the
        // Rigidbody. Carrying the parts along must not overwrite the limb's own pending move.
        body->SetPosition(c.root);
        if (c.turn != 0.0f) body->SetRotation(Quaternion::Euler(0, c.turn, 0));
        // Three of the rows ask without a step, so the queries have to see the new poses
        // themselves.
        if (c.alsoStep) Step();
        EXPECT_EQ(hitBy(c.limbAt), "limb");
        EXPECT_EQ(hitBy(c.hitAt), "hit");
        EXPECT_EQ(hitBy(c.root), "-");
    }
}

// A body's parts sit where their transforms put them below scaled and turned bones: a uniform scale
// composes with the bones' turns, a non-uniform one above a turned bone shears what is below it.
TEST_F(PhysicsTest, PartsBelowScaledAndTurnedBonesSitWhereTheirTransformsAre) {
    struct Case {
        const char* what;
        Vector3 rootScale, boneScale;
        float rootTurn, boneTurn;  // degrees about y
        Vector3 root;
    };
    // In the sheared bone row the scale of 3 along x lies above a turn of 90 degrees. The sphere's
    // local (0, 0, 2) turns to (2, 0, 0) and is stretched to 6 m, while the limb's (2, 0, 0) turns
    // to (0, 0, -2) and keeps its length. A part placed by rotation and a single scale would end
    // up elsewhere.
    const Case cases[] = {
        {"plain", {1, 1, 1}, {1, 1, 1}, 0, 90, {0, 0, 0}},
        {"uniform scales, turned root", {2, 2, 2}, {1.5f, 1.5f, 1.5f}, 30, 90, {40, 0, 0}},
        {"sheared bone", {1, 1, 1}, {3, 1, 1}, 0, 90, {80, 0, 0}},
        {"sheared root", {1, 1, 3}, {1, 1, 1}, 0, 45, {120, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* bot = GameObject::Create(c.what);
        bot->transform()->SetPositionAndRotation(c.root, Quaternion::Euler(0, c.rootTurn, 0));
        bot->transform()->SetLocalScale(c.rootScale);
        Rigidbody* body = Body(bot, 80.0f, false);
        body->SetIsKinematic(true);
        GameObject* bone = GameObject::Create("bone", bot->transform());
        bone->transform()->SetLocalScale(c.boneScale);
        GameObject* turned = GameObject::Create("turned", bone->transform());
        turned->transform()->SetLocalRotation(Quaternion::Euler(0, c.boneTurn, 0));
        GameObject* limb = Box("limb", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, turned->transform());
        limb->transform()->SetLocalPosition({2, 0, 0});
        GameObject* hit = Sphere("hit", {0, 0, 0}, 0.1f);
        hit->transform()->SetParent(turned->transform(), false);
        hit->transform()->SetLocalPosition({0, 0, 2});
        hit->GetComponent<SphereCollider>()->SetIsTrigger(true);
        Step();
        // The bones move after the first sync: the parts follow.
        turned->transform()->SetLocalPosition({0, 0, 0.5f});
        Step();
        // The parts are small, a 0.2 m box and a ball of radius 0.1 before scaling, so a ray
        // through the transform's position misses if the shape has been put somewhere else.
        for (GameObject* part : {limb, hit}) {
            const Vector3 at = part->transform()->position();
            RaycastHit h;
            ASSERT_TRUE(Physics::Raycast(at + Vector3(0, 10, 0), Vector3::down(), h)) << part->name();
            EXPECT_EQ(h.collider->gameObject(), part);
            EXPECT_NEAR(h.point.x, at.x, 1e-3f);
            EXPECT_NEAR(h.point.z, at.z, 1e-3f);
        }
        // Each case removes its bot and runs a frame before the next one builds its own.
        GameObject::Destroy(bot);
        Step();
    }
}

}  // namespace
}  // namespace phystest

namespace phystest {
namespace {

// Sphere casts straight down onto each kind of shape, from 5 m above its top.
TEST_F(PhysicsTest, SphereCastTouchesEachShapeKindAtItsSurface) {
    FlatTerrain({-20, 0, -40}, 10, 2.0f, 1.0f);  // x -20..0, z -40..-20, top at y = 1
    Box("box", {-5, 0.5f, 5}, Vector3::one());   // top at 1
    Sphere("ball", {0, 0.5f, 5}, 0.5f);          // top at 1
    GameObject* pill = GameObject::Create("pill");
    pill->transform()->SetPosition({5, 0.5f, 5});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    // Direction 0 lays the capsule along x. The radius stays at its default, and the top at y = 1
    // depends on that being 0.5.
    capsule->SetDirection(0);
    capsule->SetHeight(3.0f);  // lying along x, top at 1
    GameObject* ramp = GameObject::Create("ramp");
    ramp->transform()->SetPosition({10, 1, 5});
    // Four corners at one height, so the surface is level at y = 1 despite the name. The two
    // triangles share the edge between corners 1 and 2.
    ramp->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}}, {0, 1, 2, 2, 1, 3});
    const float r = 0.25f;
    struct Case {
        const char* name;
        Vector3 at;
    } cases[] = {{"terrain", {-15, 0, -30}},
                 {"box", {-5, 0, 5}},
                 {"ball", {0, 0, 5}},
                 {"pill", {5.7f, 0, 5}},
                 {"ramp", {10.3f, 0, 5.4f}}};
    for (const Case& c : cases) {
        RaycastHit hit;
        // The sphere's centre starts at y = 6 and stops one radius above the top, at 1.25, so the
        // distance is 4.75 for every shape.
        ASSERT_TRUE(Physics::SphereCast(c.at + Vector3(0, 6, 0), r, Vector3::down(), hit)) << c.name;
        EXPECT_EQ(hit.collider->name(), c.name);
        EXPECT_NEAR(hit.distance, 5.0f - r, 1e-3f) << c.name;
        EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f) << c.name;
        EXPECT_GT(hit.normal.y, 0.999f) << c.name;
    }
    // A sweep that only grazes the ball's side touches it off-centre.
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0.6f, 6, 5}, r, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "ball");
    EXPECT_NEAR((hit.point - Vector3(0, 0.5f, 5)).magnitude(), 0.5f, 1e-3f);
    // At the touch the centres are 0.5 + 0.25 = 0.75 apart, 0.6 of it sideways, which leaves 0.45
    // in height. The sphere stops at y = 0.95 after 6 - 0.95 = 5.05 m.
    EXPECT_NEAR(hit.distance, 5.5f - std::sqrt(0.75f * 0.75f - 0.6f * 0.6f), 1e-3f);
}

TEST_F(PhysicsTest, MeshColliderIsHitFromBothSidesOnTheRightTriangle) {
    GameObject* go = GameObject::Create("floor");
    go->transform()->SetPosition({0, 2, 0});
    // Stretches the mesh to 2 m either side of the centre, so this also checks that the mesh is
    // queried at its scaled size.
    go->transform()->SetLocalScale({2, 1, 2});
    go->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}}, {0, 1, 2, 2, 1, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.5f, 5, 1.5f}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    // The shared edge runs where x + z = 0. This ray lands on the positive side, in the second
    // triangle; the one from below lands on the negative side, in the first.
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_GT(hit.normal.y, 0.999f);
    ASSERT_TRUE(Physics::Raycast({-1.5f, -1, -1.5f}, Vector3::up(), hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    EXPECT_LT(hit.normal.y, -0.999f) << "the normal faces the ray";
    EXPECT_FALSE(Physics::Raycast({2.5f, 5, 0}, Vector3::down())) << "outside the scaled mesh";
}

// Two bodies of solid parts and trigger spheres standing among boxes; seeded rays from in and
// around the first: the nearest hit past a body's own colliders is the first hit of RaycastAll that
// is not one of them, bit for bit.
TEST_F(PhysicsTest, RaycastPastABodyIsTheFirstOfAllHitsNotOnIt) {
    std::mt19937 rng(4049);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<Rigidbody*> bodies;
    for (int b = 0; b < 2; ++b) {
        GameObject* root = GameObject::Create("bot" + std::to_string(b));
        // The second body stands about 1.7 m from the first, near enough that rays leaving one
        // often meet the other, which must not be skipped with it.
        root->transform()->SetPosition({b * 1.5f, 0.0f, b * 0.7f});
        root->AddComponent<CapsuleCollider>()->SetHeight(1.8f);
        bodies.push_back(Body(root, 60.0f, false));
        bodies.back()->SetIsKinematic(true);
        for (int p = 0; p < 6; ++p) {
            GameObject* part = GameObject::Create("part", root->transform());
            part->transform()->SetLocalPosition({uniform(-0.4f, 0.4f), uniform(0.1f, 1.8f), uniform(-0.4f, 0.4f)});
            part->AddComponent<SphereCollider>()->SetRadius(uniform(0.08f, 0.25f));
            // Every second sphere is a trigger, so both kinds of part have to be passed over.
            if (p % 2 == 1) part->GetComponent<SphereCollider>()->SetIsTrigger(true);
        }
    }
    for (int i = 0; i < 20; ++i)
        Box("crate", {uniform(-8, 8), uniform(0, 3), uniform(-8, 8)}, {uniform(0.3f, 2), uniform(0.3f, 2), uniform(0.3f, 2)});
    Step();
    int past = 0;
    for (int r = 0; r < 600; ++r) {
        // Both the body and the kind of ray turn on r % 2: body 0 gets the free directions, body 1
        // the rays aimed through it.
        Rigidbody* self = bodies[r % 2];
        const Vector3 at = self->transform()->position();
        const Vector3 origin = at + Vector3(uniform(-1.5f, 1.5f), uniform(0, 2.5f), uniform(-1.5f, 1.5f));
        // Half of them aimed through the body.
        Vector3 dir = r % 2 == 0 ? Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1))
                                 : at + Vector3(uniform(-0.4f, 0.4f), uniform(0.2f, 1.8f), uniform(-0.4f, 0.4f)) - origin;
        // A start almost on the aiming point leaves hardly any direction, and a zero one would be
        // refused as bad input.
        if (dir.sqrMagnitude() < 1e-4f) dir = Vector3::forward();
        const float maxDistance = r % 3 == 0 ? Mathf::Infinity : uniform(0.5f, 20.0f);
        const auto triggers = r % 4 < 2 ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
        // Points into `all`, so that vector must stay alive and unchanged until the comparisons at
        // the end of the round.
        const RaycastHit* first = nullptr;
        const std::vector<RaycastHit> all = Physics::RaycastAll(origin, dir, maxDistance, Physics::DefaultRaycastLayers, triggers);
        for (const RaycastHit& h : all) {
            // RaycastAll gives the nearest hit first, so the first one that is not on the body is
            // the answer RaycastPast has to give.
            if (h.collider->attachedRigidbody() == self) continue;
            first = &h;
            break;
        }
        if (!all.empty() && all.front().collider->attachedRigidbody() == self) ++past;
        RaycastHit hit;
        const bool found = Physics::RaycastPast(self, origin, dir, hit, maxDistance, Physics::DefaultRaycastLayers, triggers);
        ASSERT_EQ(found, first != nullptr) << "ray " << r;
        if (!found) continue;
        EXPECT_EQ(hit.collider, first->collider) << "ray " << r;
        // Exact equality on purpose: both calls must come to the very same number, which a
        // tolerance would not show.
        EXPECT_EQ(hit.distance, first->distance) << "ray " << r;
        EXPECT_TRUE(hit.point.x == first->point.x && hit.point.y == first->point.y && hit.point.z == first->point.z);
        EXPECT_EQ(hit.rigidbody, first->rigidbody) << "ray " << r;
    }
    // Without enough rays that meet the body first, the test would pass even if RaycastPast
    // skipped nothing.
    EXPECT_GT(past, 100) << "rays that hit the body's own colliders first";
}

// Five boxes and spheres, of which two should reach the bake: the trigger, the one with a
// Rigidbody and the disabled one are left out.
TEST_F(PhysicsTest, NavigationBakeSeesStaticSolidCollidersAsOutwardTriangles) {
    Box("wall", {0, 1, 0}, {2, 2, 2});
    Sphere("rock", {5, 0, 0}, 1.0f);
    Box("zone", {10, 0, 0}, Vector3::one())->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Body(Box("crate", {15, 0, 0}, Vector3::one()));
    Box("off", {20, 0, 0}, Vector3::one())->GetComponent<BoxCollider>()->SetEnabled(false);
    const auto statics = PhysicsWorld::StaticColliders(*SceneManager::GetActiveScene());
    ASSERT_EQ(statics.size(), 2u);
    // The list is also expected in the order the objects were made.
    EXPECT_EQ(statics[0]->name(), "wall");
    EXPECT_EQ(statics[1]->name(), "rock");
    for (Collider* c : statics) {
        std::vector<Vector3> v;
        std::vector<int> idx;
        c->AppendTriangles(v, idx);
        if (c->name() == "wall") {
            // Six faces of two triangles with three indices each.
            EXPECT_EQ(idx.size(), 36u) << "12 triangles";
        }
        const Vector3 centre = c->bounds().center;
        for (size_t i = 0; i < idx.size(); i += 3) {
            const Vector3 a = v[idx[i]], b = v[idx[i + 1]], d = v[idx[i + 2]];
            const Vector3 n = Vector3::Cross(b - a, d - a);
            // Both shapes are convex with their centre inside, so a triangle faces outward when
            // its normal points the same way as the line from the centre to its middle. For the
            // wall's top that line and the normal both point up. A hollow shape could not be
            // checked like this.
            EXPECT_GT(Vector3::Dot(n, (a + b + d) / 3.0f - centre), 0.0f) << c->name() << " triangle " << i / 3;
        }
    }
}

}  // namespace
}  // namespace phystest
