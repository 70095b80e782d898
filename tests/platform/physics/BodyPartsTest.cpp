// A body's parts (a compound of capsules, a box and a sphere) through our compound algorithm, step after
// step against Bullet's own compound algorithm on the same motion: standing and bobbing on bumpy ground,
// leaning, running into a box, a rock and a slab of mesh, standing still while swinging a leg, lifted far above the
// terrain's box (the pair goes) and held with its upper parts above it (their algorithms go), a part added on the way
// (every child algorithm anew), both pair orders. Over our terrain walk the manifolds must be the same ones in the same
// order with the same points; against Bullet's walk too the points agree within float noise. With the terrain's
// collider behind the field, children clear above the ground skip their walk: the contacts of each child stay the same.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/physics/BodyPartsAlgorithm.h"
#include "platform/physics/ConvexTerrainAlgorithm.h"

namespace {

constexpr int kSamples = 17;
constexpr int kSteps = 160;

// The terrain's height at sample (x, z), its bumps scaled by `bumps`.
float Height(int x, int z, float bumps) {
    return bumps * (0.4f * std::sin(1.3f * x) + 0.25f * std::cos(0.9f * z) + 0.15f * x - 0.1f * z);
}

// The body's pose at a step: walking across the bumps while bobbing and leaning; far above the
// terrain's box between steps 40 and 50 (the pair goes and comes back), and between steps 90 and 105
// held with its legs in the terrain's box and its upper parts above it (their algorithms go).
btTransform PoseAt(int step, float bumps, float top) {
    if (step >= 140 && step < 150) step = 140;  // standing still, swinging a leg
    const float x = 3.0f + 0.06f * step, z = 4.0f + 0.045f * step;
    const int sx = static_cast<int>(std::lround(x)), sz = static_cast<int>(std::lround(z));
    float y = Height(sx, sz, bumps) + 0.85f + 0.1f * std::sin(0.35f * step);
    if (step >= 40 && step < 50) y += 25.0f;
    if (step >= 90 && step < 105) y = top + 0.45f;
    const btQuaternion turn(btVector3(0, 1, 0), 0.02f * step);
    const btQuaternion lean(btVector3(1, 0, 0.4f).normalized(), 0.4f * std::sin(0.05f * step));
    return btTransform(turn * lean, btVector3(x, y, z));
}

struct Point {
    int manifold;  // index in the dispatcher's list
    int child;     // the compound's child the point belongs to
    bool terrain;  // a point on the terrain (else on the scenery)
    btManifoldPoint p;
};

// A collision world with a terrain and a body's compound, with Bullet's algorithms or ours.
struct PairWorld {
    enum class Kind { Bullet, BulletCompoundOurWalk, Ours };
    PairWorld(Kind kind, const std::vector<float>& heights, float lo, float hi, bool compoundFirst,
              void* terrainCollider)
        : dispatcher(&config), world(&dispatcher, &broadphase, &config), convexTerrain(config) {
        if (kind != Kind::Bullet) ConvexTerrainAlgorithm::Register(dispatcher, convexTerrain);
        if (kind == Kind::Ours) BodyPartsAlgorithm::Register(dispatcher, partsTerrain, terrainParts);
        field = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(), lo, hi, 1, false);
        field->setUserPointer(terrainCollider);
        terrain.setCollisionShape(field.get());
        const float half = 0.5f * (kSamples - 1);
        terrain.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(half, 0.5f * (lo + hi), half)));

        const auto part = [&](btCollisionShape* s, const btVector3& at, const btQuaternion& turn) {
            shapes.emplace_back(s);
            compound.addChildShape(btTransform(turn, at), s);
        };
        const btQuaternion none = btQuaternion::getIdentity();
        part(new btCapsuleShape(0.3f, 1.0f), btVector3(0, 0, 0), none);  // the root
        part(new btCapsuleShape(0.07f, 0.35f), btVector3(0.12f, -0.62f, 0.02f), btQuaternion(btVector3(1, 0, 0), 0.3f));
        part(new btCapsuleShape(0.07f, 0.35f), btVector3(-0.12f, -0.6f, -0.03f),
             btQuaternion(btVector3(0, 0, 1), 0.2f));
        part(new btBoxShape(btVector3(0.16f, 0.1f, 0.11f)), btVector3(0, -0.3f, 0), none);
        part(new btCapsuleShapeX(0.05f, 0.3f), btVector3(0.42f, 0.25f, 0), btQuaternion(btVector3(0, 0, 1), -1.1f));
        part(new btCapsuleShapeZ(0.05f, 0.3f), btVector3(-0.4f, 0.2f, 0.1f), none);
        part(new btSphereShape(0.11f), btVector3(0, 0.75f, 0.02f), none);
        body.setCollisionShape(&compound);
        if (compoundFirst) world.addCollisionObject(&body);
        world.addCollisionObject(&terrain);
        if (!compoundFirst) world.addCollisionObject(&body);
        terrain.setActivationState(ISLAND_SLEEPING);  // only the body's pairs are worked out
    }
    ~PairWorld() {
        for (btCollisionObject& s : scenery) world.removeCollisionObject(&s);
        world.removeCollisionObject(&body);
        world.removeCollisionObject(&terrain);
    }
    // Scenery on the body's way, standing where it passes at these steps: a box, a rock (a hull) and a
    // slab of two triangles (a mesh).
    void AddScenery(float bumps) {
        const auto place = [&](btCollisionShape* shape, int step, const btVector3& offset) {
            const btTransform at = PoseAt(step, bumps, 0.0f);
            btCollisionObject& o = scenery.emplace_back();
            o.setCollisionShape(shape);
            o.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.5f), at.getOrigin() + offset));
            world.addCollisionObject(&o);
            o.setActivationState(ISLAND_SLEEPING);
        };
        box = std::make_unique<btBoxShape>(btVector3(0.25f, 0.3f, 0.2f));
        place(box.get(), 22, btVector3(0.35f, -0.6f, 0.1f));
        rock = std::make_unique<btConvexHullShape>();
        for (const btVector3& v : {btVector3(0, 0.3f, 0), btVector3(0.3f, -0.2f, 0.1f), btVector3(-0.25f, -0.2f, 0.2f),
                                   btVector3(0.05f, -0.2f, -0.3f)})
            rock->addPoint(v);
        place(rock.get(), 115, btVector3(-0.3f, -0.7f, 0));
        slab.addTriangle(btVector3(-0.6f, 0, -0.6f), btVector3(0.6f, 0.15f, -0.6f), btVector3(-0.6f, 0.1f, 0.6f));
        slab.addTriangle(btVector3(0.6f, 0.15f, -0.6f), btVector3(0.6f, 0.25f, 0.6f), btVector3(-0.6f, 0.1f, 0.6f));
        mesh = std::make_unique<btBvhTriangleMeshShape>(&slab, true);
        place(mesh.get(), 135, btVector3(0, -0.9f, 0));
        // A wall along the way, beside the body from about step 55 to 85 (its turned box spans the
        // body's way there), that it brushes now and then.
        wall = std::make_unique<btBoxShape>(btVector3(3.0f, 1.0f, 0.1f));
        btCollisionObject& w = scenery.emplace_back();
        w.setCollisionShape(wall.get());
        w.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), -0.6435f),
                                        PoseAt(70, bumps, 0.0f).getOrigin() + btVector3(-0.6f, 0, 0.8f) * 0.5f));
        world.addCollisionObject(&w);
        w.setActivationState(ISLAND_SLEEPING);
    }
    int TerrainManifolds() const {
        int n = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            n += m->getBody0() == &terrain || m->getBody1() == &terrain;
        }
        return n;
    }
    // One step at the body's pose with a leg swung as at `step`: every point of every manifold, in the
    // dispatcher's order.
    std::vector<Point> Step(const btTransform& pose, int step) {
        compound.updateChildTransform(1,
                                      btTransform(btQuaternion(btVector3(1, 0, 0), 0.3f + 0.5f * std::sin(0.3f * step)),
                                                  btVector3(0.12f, -0.62f, 0.02f)));
        body.setWorldTransform(pose);
        // As the world's step brackets its pass over the pairs (the parts then worked out once).
        if (passes) shared.BeginPass();
        world.performDiscreteCollisionDetection();
        if (passes) shared.EndPass();
        std::vector<Point> out;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const bool bodyIsA = m->getBody0() == &body;
            const bool onTerrain = m->getBody0() == &terrain || m->getBody1() == &terrain;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                out.push_back({i, bodyIsA ? p.m_index0 : p.m_index1, onTerrain, p});
            }
        }
        return out;
    }
    void AddPart() {
        shapes.emplace_back(new btSphereShape(0.09f));
        compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.2f, -0.85f, 0.15f)),
                               shapes.back().get());
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    ConvexTerrainAlgorithm::CreateFunc convexTerrain;
    BodyPartsAlgorithm::Shared shared;
    bool passes = false;  // steps bracketed as passes, as the physics world's are
    BodyPartsAlgorithm::CreateFunc partsTerrain{false, shared}, terrainParts{true, shared};
    std::unique_ptr<btHeightfieldTerrainShape> field;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    btCompoundShape compound{false};
    btCollisionObject terrain, body;
    std::unique_ptr<btBoxShape> box, wall;
    std::unique_ptr<btConvexHullShape> rock;
    btTriangleMesh slab;
    std::unique_ptr<btBvhTriangleMeshShape> mesh;
    std::deque<btCollisionObject> scenery;
};

std::vector<Point> ByChild(std::vector<Point> points) {
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.child < b.child; });
    return points;
}

// The same points, within `noise` metres, on the same triangles and children; with `sameManifolds`
// also from the same manifolds.
void ExpectSame(const std::vector<Point>& got, const std::vector<Point>& expected, float noise, bool sameManifolds,
                const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        const btManifoldPoint& g = got[i].p;
        const btManifoldPoint& e = expected[i].p;
        const std::string at = what + ", point " + std::to_string(i);
        if (sameManifolds) {
            EXPECT_EQ(got[i].manifold, expected[i].manifold) << at;
        }
        EXPECT_EQ(got[i].child, expected[i].child) << at;
        EXPECT_NEAR(g.getDistance(), e.getDistance(), noise) << at;
        EXPECT_LT((g.getPositionWorldOnA() - e.getPositionWorldOnA()).length(), noise) << at;
        EXPECT_LT((g.getPositionWorldOnB() - e.getPositionWorldOnB()).length(), noise) << at;
        EXPECT_GT(g.m_normalWorldOnB.dot(e.m_normalWorldOnB), 0.9999f) << at;
        EXPECT_EQ(g.m_partId0, e.m_partId0) << at;
        EXPECT_EQ(g.m_index0, e.m_index0) << at;
        EXPECT_EQ(g.m_partId1, e.m_partId1) << at;
        EXPECT_EQ(g.m_index1, e.m_index1) << at;
    }
}

std::vector<float> Heights(float bumps, float& lo, float& hi) {
    std::vector<float> heights;
    for (int z = 0; z < kSamples; ++z)
        for (int x = 0; x < kSamples; ++x) heights.push_back(Height(x, z, bumps));
    lo = *std::min_element(heights.begin(), heights.end());
    hi = *std::max_element(heights.begin(), heights.end());
    return heights;
}

TEST(BodyPartsTest, ManifoldsAndPointsFollowBulletsCompoundAlgorithmStepByStep) {
    float lo = 0, hi = 0;
    const std::vector<float> heights = Heights(1.0f, lo, hi);
    for (const auto [compoundFirst, passes] : {std::pair{true, false}, {false, false}, {true, true}, {false, true}}) {
        PairWorld bullet(PairWorld::Kind::Bullet, heights, lo, hi, compoundFirst, nullptr);
        PairWorld reference(PairWorld::Kind::BulletCompoundOurWalk, heights, lo, hi, compoundFirst, nullptr);
        PairWorld ours(PairWorld::Kind::Ours, heights, lo, hi, compoundFirst, nullptr);
        ours.passes = passes;
        for (PairWorld* w : {&bullet, &reference, &ours}) w->AddScenery(1.0f);
        int touching = 0, gone = 0, partial = 0, onScenery = 0;
        for (int step = 0; step < kSteps; ++step) {
            if (step == 80) {
                for (PairWorld* w : {&bullet, &reference, &ours}) w->AddPart();
            }
            const btTransform pose = PoseAt(step, 1.0f, hi);
            const std::string what = std::string(compoundFirst ? "compound first" : "terrain first") +
                                     (passes ? " in passes" : "") + ", step " + std::to_string(step);
            const std::vector<Point> expected = reference.Step(pose, step);
            const std::vector<Point> got = ours.Step(pose, step);
            ExpectSame(got, expected, 1e-6f, true, what + " (against Bullet's compound over our walk)");
            ExpectSame(got, bullet.Step(pose, step), 2e-4f, true, what + " (against Bullet's own)");
            EXPECT_EQ(ours.dispatcher.getNumManifolds(), reference.dispatcher.getNumManifolds()) << what;
            touching += std::any_of(got.begin(), got.end(), [](const Point& p) { return p.terrain; });
            onScenery += std::any_of(got.begin(), got.end(), [](const Point& p) { return !p.terrain; });
            const int manifolds = ours.TerrainManifolds();
            gone += manifolds == 0;
            partial += manifolds > 0 && manifolds < ours.compound.getNumChildShapes();
        }
        EXPECT_GT(touching, kSteps / 3) << "the body stands on the ground most of the time";
        EXPECT_GT(onScenery, 6) << "it runs into the box, the rock and the slab";
        EXPECT_GT(gone, 0) << "high above the terrain the pair goes";
        EXPECT_GT(partial, 0) << "parts above the terrain's box drop their algorithms";
    }
}

class BodyPartsOnTerrainTest : public phystest::PhysicsTest {};

TEST_F(BodyPartsOnTerrainTest, ChildrenClearAboveTheGroundSkipTheWalkWithTheSamePointsPerChild) {
    // Gentler ground, so that the upper parts are clear of the samples around them.
    constexpr float kBumps = 0.3f;
    float lo = 0, hi = 0;
    const std::vector<float> heights = Heights(kBumps, lo, hi);
    // The terrain's collider as the world builds it: its field stands where ours does.
    GameObject* ground = GameObject::Create("terrain");
    auto* collider = ground->AddComponent<TerrainCollider>();
    collider->SetHeights(kSamples, kSamples, 1.0f, heights);
    Step();
    for (const bool compoundFirst : {true, false}) {
        PairWorld bullet(PairWorld::Kind::BulletCompoundOurWalk, heights, lo, hi, compoundFirst, nullptr);
        PairWorld ours(PairWorld::Kind::Ours, heights, lo, hi, compoundFirst, collider);
        int touching = 0, fewer = 0;
        for (int step = 0; step < kSteps; ++step) {
            if (step == 80) {
                bullet.AddPart();
                ours.AddPart();
            }
            const btTransform pose = PoseAt(step, kBumps, hi);
            const std::string what =
                std::string(compoundFirst ? "compound first" : "terrain first") + ", step " + std::to_string(step);
            const std::vector<Point> got = ours.Step(pose, step);
            ExpectSame(ByChild(got), ByChild(bullet.Step(pose, step)), 1e-6f, false, what);
            touching += !got.empty();
            fewer += ours.dispatcher.getNumManifolds() < bullet.dispatcher.getNumManifolds();
        }
        EXPECT_GT(touching, kSteps / 3);
        EXPECT_GT(fewer, 0) << "parts back in the terrain's box but clear above the ground make no algorithm";
    }
}

}  // namespace
