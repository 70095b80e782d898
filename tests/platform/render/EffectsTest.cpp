// Simulation data that lives without a GPU: particles, trails, decals and debug lines.
#include "RenderTestSupport.h"
#include "platform/render/CameraView.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/DecalSystem.h"
#include "platform/render/DrawList.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/TrailRenderer.h"

using namespace rendertest;

namespace {

// With a step of 0.02 s, one simulated second is 50 frames, so the rates and times below come out
// as whole numbers of steps or close to them.
constexpr double kDt = 0.02;

class EffectsTest : public RenderTest {
protected:
    // The object is returned still inactive: a test sets its own fields first and then calls
    // SetActive(true), which is what starts the system. Emitting 10 a second with a fixed life of
    // 2 s gives 20 particles alive once births and deaths balance.
    ParticleSystem* MakeSystem(const char* name = "Fx") {
        GameObject* go = GameObject::Create(name);
        // Configured before it first plays (as a prefab would be).
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        // Both ends of the range are equal, so lifetime and speed have no random spread and the
        // counts in the tests can be worked out by hand.
        ps->startLifetime = {2.0f, 2.0f};
        ps->startSpeed = {1.0f, 1.0f};
        ps->rateOverTime = 10.0f;
        return ps;
    }
};

TEST_F(EffectsTest, EmissionRateAndLifetimeSetTheCount) {
    ParticleSystem* ps = MakeSystem();
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    engine.RunFor(1.0, kDt);
    EXPECT_EQ(ps->particleCount(), 10);
    engine.RunFor(3.0, kDt);
    // Steady state: rate * lifetime alive at once.
    EXPECT_NEAR(ps->particleCount(), 20, 1);
    // A particle that reaches its lifetime has to be gone from the list by the end of the frame,
    // not merely hidden.
    for (const Particle& p : ps->particles()) EXPECT_LT(p.age, p.lifetime);

    // Stop ends emission but leaves living particles to age. About 20 are alive here with ages
    // spread over 0 to 2 s, so one second later the older half has died and 10 remain. After 2.1 s
    // even the youngest is past its 2 s.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    engine.RunFor(1.0, kDt);
    EXPECT_NEAR(ps->particleCount(), 10, 1) << "the living ones fade out as usual";
    engine.RunFor(1.1, kDt);
    EXPECT_EQ(ps->particleCount(), 0);
    // isPlaying turns false as soon as Stop is called, while isStopped is checked here once the
    // last particle is gone.
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(EffectsTest, BurstsLimitsAndOneShotSystems) {
    ParticleSystem* ps = MakeSystem();
    ps->rateOverTime = 0.0f;
    ps->looping = false;
    ps->duration = 1.0f;
    // Each burst is a time in the cycle and a count. The one at 0.5 s asks for 5, but with 30
    // alive and a limit of 32 only 2 are born.
    ps->bursts = {{0.0f, 30}, {0.5f, 5}};
    ps->maxParticles = 32;
    ps->gameObject()->SetActive(true);
    EXPECT_EQ(ps->particleCount(), 30) << "a burst at time 0 fires on Play";
    engine.RunFor(0.6, kDt);
    EXPECT_EQ(ps->particleCount(), 32) << "capped by maxParticles";
    // Now at 1.2 s, past the duration of 1 s, so a system that does not loop has stopped emitting.
    // Unlike after Stop, it still counts as playing until its last particle dies, at about 2.5 s.
    engine.RunFor(0.6, kDt);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "finished emitting, particles still alive";
    engine.RunFor(2.0, kDt);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3) << "Emit works while stopped";
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectsTest, LoopingBurstsRepeatEveryCycle) {
    ParticleSystem* ps = MakeSystem();
    ps->rateOverTime = 0.0f;
    ps->duration = 0.5f;
    ps->startLifetime = {10.0f, 10.0f};
    // The cycle is 0.5 s long, so the burst fires at 0.25, 0.75, 1.25 and 1.75 s: 4 times 4 is 16.
    // The 10 s lifetime keeps the early ones alive to be counted.
    ps->bursts = {{0.25f, 4}};
    ps->gameObject()->SetActive(true);
    engine.RunFor(2.0, kDt);
    EXPECT_EQ(ps->particleCount(), 16);
}

TEST_F(EffectsTest, SimulationSpaceGravityAndPause) {
    ParticleSystem* world = MakeSystem("World");
    ParticleSystem* local = MakeSystem("Local");
    for (ParticleSystem* ps : {world, local}) {
        ps->rateOverTime = 0.0f;
        ps->startSpeed = {0.0f, 0.0f};
        ps->startLifetime = {5.0f, 5.0f};
        ps->gameObject()->SetActive(true);
        ps->Emit(1);
    }
    // The space is changed after the first particle was emitted, so that one is cleared and
    // another emitted under the new setting. The other system keeps its default space.
    world->simulationSpace = ParticleSimulationSpace::World;
    world->Clear();
    world->Emit(1);
    // Both objects move after their particles were born at the origin; with zero speed, only the
    // simulation space can decide where the particles are now.
    for (ParticleSystem* ps : {world, local}) ps->transform()->SetPosition({10, 0, 0});
    engine.RunFor(0.2, kDt);
    EXPECT_LT(world->particles()[0].position.magnitude(), 1e-4f) << "world particles stay where they were born";
    Camera* cam = MakeCamera({10, 0, -10});
    DrawList list;
    local->Submit(CameraView::From(*cam), list);
    ASSERT_EQ(list.size(), 1);
    // The mesh's own bounds are compared with a world position, so the submitted vertices must
    // already be in world space.
    EXPECT_LT(Vector3::Distance(list.items()[0].mesh->bounds().center, {10, 0, 0}), 1e-3f) << "local ones follow";

    // Gravity: v = g * modifier * t.
    world->gravityModifier = 0.5f;
    // The particle was at rest until now, so one second at half gravity gives -9.81 * 0.5 * 1 =
    // -4.905 m/s; the tolerance allows for a step's difference.
    engine.RunFor(1.0, kDt);
    EXPECT_NEAR(world->particles()[0].velocity.y, -9.81f * 0.5f, 0.05f);
    world->Pause();
    const Vector3 held = world->particles()[0].position;
    engine.RunFor(0.5, kDt);
    // Paused means not stepped at all, hence the exact comparison. Play then carries on with the
    // same particle instead of starting afresh.
    EXPECT_EQ(world->particles()[0].position, held);
    world->Play();
    engine.RunFor(0.1, kDt);
    EXPECT_NE(world->particles()[0].position, held);
}

TEST_F(EffectsTest, SameSeedSameParticles) {
    // Each run makes a new system, copies position and size of its particles in list order, and
    // then destroys it. The copy has to come before Destroy.
    auto run = [this](uint32_t seed) {
        ParticleSystem* ps = MakeSystem();
        ps->randomSeed = seed;
        ps->startSpeed = {1.0f, 6.0f};
        ps->startSize = {0.1f, 0.9f};
        ps->gameObject()->SetActive(true);
        engine.RunFor(1.0, kDt);
        std::vector<float> out;
        for (const Particle& p : ps->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.size});
        Object::Destroy(ps->gameObject());
        return out;
    };
    // The two runs with seed 7 start at different engine times yet must match float for float, so
    // the random values may depend on the seed alone.
    const auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(EffectsTest, ParticlesFaceTheCameraAndChangeOverLifetime) {
    ParticleSystem* ps = MakeSystem();
    ps->rateOverTime = 0.0f;
    ps->startSpeed = {0.0f, 0.0f};
    ps->startSize = {2.0f, 2.0f};
    ps->colorAtDeath = {1, 1, 1, 0};
    ps->sizeAtDeath = 0.0f;
    ps->gameObject()->SetActive(true);
    ps->Emit(1);
    // At age 1 s of 2 s, size has gone from 2 halfway to 0, giving 1, and alpha halfway to 0,
    // giving 0.5.
    engine.RunFor(1.0, kDt);  // half its life
    Camera* cam = MakeCamera({0, 0, -10});
    DrawList list;
    ps->Submit(CameraView::From(*cam), list);
    ASSERT_EQ(list.size(), 1);
    const Mesh& m = *list.items()[0].mesh;
    // One particle is one quad of 4 vertices, turned to the camera of the Submit call. This camera
    // looks along z, so the quad has no depth in z.
    ASSERT_EQ(m.vertexCount(), 4);
    EXPECT_NEAR(m.bounds().size().x, 1.0f, 0.05f) << "half size at half life";
    EXPECT_NEAR(m.bounds().size().z, 0.0f, 1e-4f) << "in the camera's plane";
    EXPECT_NEAR(m.colors()[0].a, 0.5f, 0.03f);
    const Vector3 face = Vector3::Cross(m.vertices()[1] - m.vertices()[0], m.vertices()[2] - m.vertices()[0]);
    EXPECT_LT(face.z, 0.0f) << "front side towards the camera";
}

TEST_F(EffectsTest, TrailsKeepPointsForTheirTime) {
    GameObject* go = GameObject::Create("Bullet");
    auto* trail = go->AddComponent<TrailRenderer>();
    // The limit lies between two 0.1 s frames, so rounding cannot tip a point over it. Ages 0 to
    // 0.4 s stay, which makes 5 points.
    trail->time = 0.45f;
    trail->minVertexDistance = 0.5f;
    for (int i = 0; i < 10; ++i) {
        go->transform()->SetPosition({0, 0, static_cast<float>(i)});
        engine.RunFrame(0.1);
    }
    // One point per frame (1 m apart); those older than 0.45 s are gone.
    EXPECT_EQ(trail->positionCount(), 5);
    // Points are ordered oldest first, so the last index is the newest.
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vector3(0, 0, 9));
    // A move of 0.2 m is under minVertexDistance and adds nothing, while the point that is now 0.5
    // s old drops out: 5 becomes 4.
    go->transform()->SetPosition({0, 0, 9.2f});
    engine.RunFrame(0.1);
    EXPECT_EQ(trail->positionCount(), 4) << "too close for a new point; the oldest expired";
    trail->emitting = false;
    engine.RunFor(1.0, 0.1);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(EffectsTest, LinesBuildRibbonsAndRejectBadIndices) {
    GameObject* go = GameObject::Create("Laser");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {0, 0, 10}, {5, 0, 10}});
    line->startWidth = line->endWidth = 0.2f;
    {
        LogCapture cap;
        // Three positions make 0 to 2 the valid indices. A bad index is logged and does not
        // lengthen the line, as the 6 vertices below confirm.
        line->SetPosition(7, {1, 1, 1});
        EXPECT_TRUE(cap.Contains("no position 7"));
    }
    Camera* cam = MakeCamera({0, 20, 5}, {90, 0, 0});
    DrawList list;
    RenderWorld::Of(go).Collect(CameraView::From(*cam), list);
    ASSERT_EQ(list.size(), 1);
    const Mesh& m = *list.items()[0].mesh;
    // Two vertices for each of 3 points, and two triangles for each of 2 segments. Closing the
    // loop adds a third segment and so 2 more triangles.
    EXPECT_EQ(m.vertexCount(), 6);
    EXPECT_EQ(m.triangleCount(), 4);
    line->loop = true;
    list.Clear();
    RenderWorld::Of(go).Collect(CameraView::From(*cam), list);
    EXPECT_EQ(list.items()[0].mesh->triangleCount(), 6);
}

TEST_F(EffectsTest, DecalPoolKeepsTheNewest) {
    DecalSystem& decals = DecalSystem::Active();
    decals.SetLimit(3);
    // Five decals at x = 0 to 4 go into a pool of 3: the oldest two are dropped and 2, 3, 4 stay,
    // oldest at the front.
    for (int i = 0; i < 5; ++i) decals.Add({static_cast<float>(i), 1, 0}, Vector3::back());
    ASSERT_EQ(decals.count(), 3);
    EXPECT_EQ(decals.decals().front().position.x, 2.0f);
    EXPECT_EQ(decals.decals().back().position.x, 4.0f);
    {
        LogCapture cap;
        decals.Add({0, 0, 0}, Vector3::zero());
        EXPECT_TRUE(cap.Contains("no usable normal"));
        EXPECT_EQ(decals.count(), 3);
    }
    // Room is made first, otherwise the next Add would push out an old decal and the count would
    // stay at 3.
    decals.SetLimit(10);
    decals.Add({9, 1, 0}, Vector3::back(), 0.2f, Color::white(), 0.5f);
    EXPECT_EQ(decals.count(), 4);
    engine.RunFor(0.6, kDt);
    EXPECT_EQ(decals.count(), 3) << "lifetime ran out";

    // Drawn as one item facing out of the wall (towards -z here), in view only.
    Camera* cam = MakeCamera({3, 1, -5});
    DrawList list;
    RenderWorld::Of(cam->gameObject()).Collect(CameraView::From(*cam), list);
    ASSERT_EQ(list.size(), 1);
    const Mesh& m = *list.items()[0].mesh;
    // The 3 remaining decals share one mesh with 4 vertices each.
    EXPECT_EQ(m.vertexCount(), 12);
    const Vector3 face = Vector3::Cross(m.vertices()[1] - m.vertices()[0], m.vertices()[2] - m.vertices()[0]);
    EXPECT_LT(face.z, 0.0f);
    cam->transform()->SetEulerAngles({0, 180, 0});
    list.Clear();
    RenderWorld::Of(cam->gameObject()).Collect(CameraView::From(*cam), list);
    EXPECT_EQ(list.size(), 0);
}

TEST_F(EffectsTest, DebugLinesLastTheirFrameOrDuration) {
    // The lines are static state shared by the whole process, so leftovers from elsewhere would
    // spoil the counts.
    DebugDraw::Clear();
    DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color::red());
    DebugDraw::Line({0, 0, 0}, {0, 1, 0}, Color::green(), 0.5f);
    DebugDraw::Box(Bounds({0, 0, 0}, {1, 1, 1}), Color::blue(), 0.2f);
    // Two single lines and the 12 edges of the box. The line without a duration goes after one
    // frame (13), the box after 0.3 s (1), and the 0.5 s line by 0.6 s (0).
    EXPECT_EQ(DebugDraw::lines().size(), 14u);
    engine.RunFrame(0.1);
    EXPECT_EQ(DebugDraw::lines().size(), 13u);
    engine.RunFor(0.2, 0.1);
    EXPECT_EQ(DebugDraw::lines().size(), 1u);
    engine.RunFor(0.3, 0.1);
    EXPECT_EQ(DebugDraw::lines().size(), 0u);
}

}  // namespace
