// Capsules, boxes and spheres against the terrain through our walk (a capsule's contact from
// closest points), against Bullet's own algorithms for the same shape on the same bumpy terrain:
// the same contact points within float noise, for a table of poses (standing, hovering within the contact distance,
// leaning, lying, sunk to the segment, across a ridge, the three capsule axes, far from the origin, clear of the
// ground), on fields that cut their quads either way.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/ConvexTerrainAlgorithm.h"

namespace {

constexpr int kSamples = 17;
constexpr float kTouch = 0.019f;  // within Bullet's contact breaking distance

float Height(int x, int z) { return 0.4f * std::sin(1.3f * x) + 0.25f * std::cos(0.9f * z) + 0.15f * x - 0.1f * z; }

// A collision world with the terrain and one capsule, with Bullet's own algorithms or ours. The
// capsule is either an object of its own made before the terrain, or (as a character's limb) the
// child of a compound made after it: the pair reaches the algorithm from either side.
struct Scene {
    enum class Split { Plain, FlippedEdges, Diamond };  // how the field cuts its quads in two
    Scene(bool ours, const btVector3& terrainAt, const std::vector<float>& heights, Split split)
        : dispatcher(&config), world(&dispatcher, &broadphase, &config), convexTerrain(config) {
        if (ours) ConvexTerrainAlgorithm::Register(dispatcher, convexTerrain);
        float lo = heights[0], hi = heights[0];
        for (float h : heights) lo = std::min(lo, h), hi = std::max(hi, h);
        field = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(), lo, hi, 1,
                                                            split == Split::FlippedEdges);
        if (split == Split::Diamond) field->setUseDiamondSubdivision(true);
        terrain.setCollisionShape(field.get());
        // Bullet centres the field on its middle and its height range: its corner goes to terrainAt.
        const float half = 0.5f * (kSamples - 1);
        terrain.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), terrainAt + btVector3(half, 0.5f * (lo + hi), half)));
    }
    std::vector<btManifoldPoint> Contacts(btCollisionShape* shape, const btTransform& pose, bool inCompound) {
        btCompoundShape compound(false);
        const btTransform offset(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(0.1f, -0.2f, 0.05f));
        if (inCompound) {
            compound.addChildShape(offset, shape);
            capsule.setCollisionShape(&compound);
            capsule.setWorldTransform(pose * offset.inverse());
            world.addCollisionObject(&terrain);
            world.addCollisionObject(&capsule);
        } else {
            capsule.setCollisionShape(shape);
            capsule.setWorldTransform(pose);
            world.addCollisionObject(&capsule);
            world.addCollisionObject(&terrain);
        }
        world.performDiscreteCollisionDetection();
        std::vector<btManifoldPoint> out;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) out.push_back(m->getContactPoint(j));
        }
        world.removeCollisionObject(&capsule);
        world.removeCollisionObject(&terrain);
        return out;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    ConvexTerrainAlgorithm::CreateFunc convexTerrain;
    std::unique_ptr<btHeightfieldTerrainShape> field;
    btCollisionObject terrain, capsule;
};

TEST(ConvexTerrainTest, ContactsMatchBulletsOwnForATableOfPoses) {
    std::vector<float> heights;
    for (int z = 0; z < kSamples; ++z)
        for (int x = 0; x < kSamples; ++x) heights.push_back(Height(x, z));
    struct Case {
        const char* what;
        int axis;            // a capsule along 0 x, 1 y, 2 z; 3 a box, 4 a sphere
        float radius, half;  // half the segment; a box's half extents (radius, half, radius)
        float x, z;          // over this point of the terrain (its corner at the origin)
        float lift;          // distance of Bullet's nearest contact, or beyond kTouch the height above it
        btVector3 turnAxis;
        float turnDegrees;
        bool farAway;  // terrain some 300 m from the world's origin
        bool touches;  // whether there are contacts at all
    };
    const btVector3 up(0, 1, 0), side(1, 0, 0.3f), other(0.2f, 0, 1);
    const Case cases[] = {
        {"standing, sunk a centimetre", 1, 0.3f, 0.6f, 4.3f, 5.7f, -0.01f, up, 0, false, true},
        {"shin sunk a few centimetres", 1, 0.06f, 0.18f, 7.6f, 3.2f, -0.04f, side, 10, false, true},
        {"hovering within the contact distance", 1, 0.3f, 0.6f, 6.5f, 6.5f, 0.012f, up, 0, false, true},
        {"leaning 60 degrees on a slope", 1, 0.12f, 0.35f, 9.2f, 4.4f, -0.02f, side, 60, false, true},
        {"lying nearly flat", 1, 0.1f, 0.4f, 5.5f, 9.1f, -0.015f, other, 85, false, true},
        {"across a ridge between cells", 1, 0.15f, 0.8f, 8.0f, 8.0f, -0.03f, side, 90, false, true},
        {"sunk to its segment (Bullet's own)", 1, 0.1f, 0.4f, 3.3f, 3.8f, -0.16f, other, 40, false, true},
        {"an x capsule", 0, 0.2f, 0.5f, 10.4f, 6.2f, -0.02f, other, 15, false, true},
        {"a z capsule", 2, 0.2f, 0.5f, 2.7f, 11.3f, -0.02f, side, 25, false, true},
        {"far from the origin", 1, 0.3f, 0.6f, 6.2f, 7.7f, -0.02f, side, 20, true, true},
        {"clear of the ground", 1, 0.3f, 0.6f, 6.0f, 6.0f, 0.5f, up, 0, false, false},
        {"a box (hips) tilted on a slope", 3, 0.15f, 0.1f, 5.2f, 4.6f, -0.02f, side, 30, false, true},
        {"a flat box across a ridge", 3, 0.3f, 0.08f, 8.0f, 9.0f, -0.01f, other, 80, false, true},
        {"a sphere (head)", 4, 0.12f, 0.0f, 8.7f, 7.3f, -0.03f, up, 0, false, true},
    };
    for (const Case& c : cases) {
        const btVector3 at = c.farAway ? btVector3(310.0f, 40.0f, -270.0f) : btVector3(0, 0, 0);
        for (const Scene::Split split : {Scene::Split::Plain, Scene::Split::FlippedEdges, Scene::Split::Diamond}) {
            Scene bullet(false, at, heights, split), ours(true, at, heights, split);
            std::unique_ptr<btCollisionShape> shape;
            if (c.axis == 0) shape = std::make_unique<btCapsuleShapeX>(c.radius, 2 * c.half);
            if (c.axis == 1) shape = std::make_unique<btCapsuleShape>(c.radius, 2 * c.half);
            if (c.axis == 2) shape = std::make_unique<btCapsuleShapeZ>(c.radius, 2 * c.half);
            if (c.axis == 3) shape = std::make_unique<btBoxShape>(btVector3(c.radius, c.half, c.radius));
            if (c.axis == 4) shape = std::make_unique<btSphereShape>(c.radius);
            const btQuaternion turn = c.turnDegrees != 0
                                          ? btQuaternion(c.turnAxis.normalized(), c.turnDegrees * SIMD_RADS_PER_DEG)
                                          : btQuaternion::getIdentity();
            // Lowered from above the terrain, 1 mm at a time, until Bullet's own contact is as deep as
            // asked (or, clear of the ground, lifted that far above where it first touched).
            btTransform pose(turn, btVector3(c.x, 3.0f, c.z) + at);
            const auto deepest = [&] {
                float d = 1e30f;
                for (const btManifoldPoint& p : bullet.Contacts(shape.get(), pose, false))
                    d = std::min(d, p.getDistance());
                return d;
            };
            while (pose.getOrigin().y() > at.y() - 3.0f && deepest() > std::min(c.lift, kTouch))
                pose.getOrigin().setY(pose.getOrigin().y() - 0.001f);
            if (c.lift > kTouch) pose.getOrigin().setY(pose.getOrigin().y() + c.lift);

            for (const bool inCompound : {false, true}) {
                const std::vector<btManifoldPoint> expected = bullet.Contacts(shape.get(), pose, inCompound);
                const std::vector<btManifoldPoint> got = ours.Contacts(shape.get(), pose, inCompound);
                const std::string what = std::string(c.what) + (inCompound ? " (in a compound)" : "") + ", split " +
                                         std::to_string(static_cast<int>(split));
                EXPECT_EQ(!expected.empty(), c.touches) << what << ": the pose is what the case says";
                ASSERT_EQ(got.size(), expected.size()) << what;
                for (size_t i = 0; i < got.size(); ++i) {
                    const btManifoldPoint& e = expected[i];
                    const btManifoldPoint& g = got[i];
                    const std::string at = what + ", point " + std::to_string(i);
                    EXPECT_NEAR(g.getDistance(), e.getDistance(), 2e-4f) << at;
                    EXPECT_GT(g.m_normalWorldOnB.dot(e.m_normalWorldOnB), 0.9999f) << at;
                    EXPECT_LT((g.getPositionWorldOnB() - e.getPositionWorldOnB()).length(), 2e-4f) << at;
                    EXPECT_LT((g.getPositionWorldOnA() - e.getPositionWorldOnA()).length(), 2e-4f) << at;
                    EXPECT_EQ(g.m_partId0, e.m_partId0) << at;
                    EXPECT_EQ(g.m_index0, e.m_index0) << at << ": the same triangle and child";
                    EXPECT_EQ(g.m_partId1, e.m_partId1) << at;
                    EXPECT_EQ(g.m_index1, e.m_index1) << at << ": the same triangle and child";
                }
            }
        }
    }
}

}  // namespace
