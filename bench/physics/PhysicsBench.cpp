// Physics costs on island-sized scenes: rays (short probes and long sight lines) and sphere casts
// against 2 000 boxes on a 1 km terrain, and one physics step with 50 capsule characters on a 1 km
// terrain (half standing, half walking at 3 m/s), and one frame of 20 characters built like the
// bots (a body of twelve solid parts on animated limbs, a notice sphere and eleven hit spheres) in a
// zone trigger as wide as the terrain that nobody hears, each frame: limbs swung, the root put on
// the ground through Rigidbody::SetPosition, one step.
// Prints "BENCH <name> <value> <unit>" lines (medians of a few repetitions).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace {

constexpr float kTerrainSize = 1000.0f;  // metres along x and z
constexpr float kCellSize = 2.0f;        // 501 x 501 height samples
constexpr int kBoxCount = 2000;
constexpr int kCapsuleCount = 50;
constexpr float kEyeHeight = 1.6f;
// Lengths in metres. kSightLength also serves as the margin that keeps sight targets on the
// terrain.
constexpr float kProbeLength = 5.0f;
constexpr float kSightLength = 150.0f;
constexpr float kCastLength = 20.0f;
constexpr float kCastRadius = 0.3f;
constexpr int kQueries = 20000;
// Odd, so Median returns a true middle run.
constexpr int kRepetitions = 5;
constexpr int kStepsPerRun = 200;
constexpr uint64_t kSeed = 424242;
constexpr int kCharacterCount = 20;
constexpr float kCharacterSpeed = 3.0f;  // m/s, half of them
constexpr float kLimbSwing = 30.0f;      // degrees either way
// Used by the character frames only; the other two benchmarks step by 0.02 s.
constexpr float kStep = 1.0f / 60.0f;

using Clock = std::chrono::steady_clock;

// The amplitudes add up to 11, so the ground stays between -11 and 11 m.
float HeightAt(float x, float z) {
    return 8.0f * std::sin(x * 0.011f) * std::cos(z * 0.013f) + 3.0f * std::sin(x * 0.047f + z * 0.031f);
}

// Builds into the active scene, so a scene must be loaded first. The returned pointer is for
// sampling heights; callers don't delete it.
TerrainCollider* MakeTerrain() {
    GameObject* go = GameObject::Create("terrain");
    // Sample (0, 0) belongs at the object's origin, so moving the object by half the size centres
    // the terrain: sample 250 of 501 lands on world 0.
    go->transform()->SetPosition({-kTerrainSize * 0.5f, 0, -kTerrainSize * 0.5f});
    const int n = static_cast<int>(kTerrainSize / kCellSize) + 1;
    std::vector<float> heights(static_cast<size_t>(n) * static_cast<size_t>(n));
    // Rows run along x, one after the other in z. The height is computed at the sample's world
    // position, which is why the same half size is subtracted as in the object's offset.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            heights[static_cast<size_t>(z) * n + x] =
                HeightAt(x * kCellSize - kTerrainSize * 0.5f, z * kCellSize - kTerrainSize * 0.5f);
    auto* t = go->AddComponent<TerrainCollider>();
    t->SetHeights(n, n, kCellSize, std::move(heights));
    return t;
}

// A random point on the ground, at least `margin` metres from the terrain's edges.
Vector3 GroundPoint(const TerrainCollider* t, float margin) {
    const float h = kTerrainSize * 0.5f - margin;
    Vector3 p(Random::Range(-h, h), 0, Random::Range(-h, h));
    p.y = t->SampleHeight(p);
    return p;
}

// Takes a copy, so sorting leaves the caller's runs in order. The list must not be empty. With
// five runs it returns index 2, so one slow outlier has no effect.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Median nanoseconds per call of fn(i) over kQueries calls.
double TimePerQuery(const std::function<bool(int)>& fn, int& hits) {
    std::vector<double> runs;
    for (int r = 0; r < kRepetitions; ++r) {
        // Reset for each repetition, so the caller gets the hits of one pass over kQueries calls
        // and can divide by kQueries for the share.
        hits = 0;
        const auto start = Clock::now();
        // The time per call includes the call through std::function and the loop itself.
        for (int i = 0; i < kQueries; ++i) hits += fn(i) ? 1 : 0;
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        runs.push_back(ns / kQueries);
    }
    return Median(runs);
}

void QueryBenchmarks(Engine& engine) {
    SceneManager::RegisterScene(1, "boxes", [](Scene&) {});
    // The scene is loaded before anything is created, because the objects and the PhysicsWorld
    // used below belong to the active scene.
    engine.LoadSceneNow(1);
    Random::InitState(kSeed);
    TerrainCollider* terrain = MakeTerrain();
    for (int i = 0; i < kBoxCount; ++i) {
        const Vector3 size(Random::Range(1.0f, 4.0f), Random::Range(1.0f, 4.0f), Random::Range(1.0f, 4.0f));
        Vector3 p = GroundPoint(terrain, 10.0f);
        // Lifts the centre by half the height less 0.2 m, so the bottom face sits slightly in the
        // ground: a box 2 m tall is raised 0.8 m and its base ends 0.2 m below the surface at its
        // centre.
        p.y += size.y * 0.5f - 0.2f;
        GameObject* go = GameObject::Create("box");
        go->transform()->SetPositionAndRotation(p, Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
        go->AddComponent<BoxCollider>()->SetSize(size);
    }
    engine.RunFrames(10, 0.02);  // the broadphase settles and is rebuilt once

    struct Query {
        Vector3 origin, dir;
    };
    // All queries are prepared up front, so random numbers, terrain sampling and square roots stay
    // out of the timed loops.
    std::vector<Query> probes, sights, casts;
    for (int i = 0; i < kQueries; ++i) {
        // The margin equals the sight length: eyes lie within 350 m of the centre on each axis, so
        // a target 150 m away is still within 500 m and has ground to sample.
        const Vector3 eye = GroundPoint(terrain, kSightLength) + Vector3(0, kEyeHeight, 0);
        // Probes: short rays in random directions around the player (ground checks, muzzle probes).
        probes.push_back({eye, Random::onUnitSphere()});
        // Sight lines: eye to a point 150 m away at eye height over the ground there.
        const float a = Random::Range(0.0f, 2.0f * Mathf::PI);
        Vector3 target = eye + Vector3(std::cos(a), 0, std::sin(a)) * kSightLength;
        // Adjusting the height after the horizontal offset makes the line slightly longer than 150
        // m on uneven ground. With a difference of 11 m it is about 150.4 m, and the ray stops
        // just short of the target.
        target.y = terrain->SampleHeight(target) + kEyeHeight;
        sights.push_back({eye, (target - eye).normalized()});
        const float b = Random::Range(0.0f, 2.0f * Mathf::PI);
        // A slight downward tilt: over 20 m the sphere's centre drops about 1 m, from 1.6 to 0.6
        // m. On flat ground a sphere of radius 0.3 m therefore stays clear, and hits come from
        // boxes or rising terrain.
        casts.push_back({eye, Vector3(std::cos(b), -0.05f, std::sin(b)).normalized()});
    }
    // Shared by all the lambdas and overwritten by the queries; only the returned bool is counted.
    RaycastHit hit;
    int hits = 0;
    const double probeNs =
        TimePerQuery([&](int i) { return Physics::Raycast(probes[i].origin, probes[i].dir, hit, kProbeLength); }, hits);
    // Nanoseconds per call become calls per second: 500 ns gives 2,000,000 rays/s, and the line
    // after it reports the same value as 0.5 us.
    std::printf("BENCH physics_ray_probe_5m %.0f rays/s\n", 1e9 / probeNs);
    std::printf("BENCH physics_ray_probe_5m_time %.3f us\n", probeNs / 1000.0);
    std::printf("BENCH physics_ray_probe_5m_hit_share %.2f fraction\n", static_cast<double>(hits) / kQueries);
    const double sightNs =
        TimePerQuery([&](int i) { return Physics::Raycast(sights[i].origin, sights[i].dir, hit, kSightLength); }, hits);
    std::printf("BENCH physics_ray_sight_150m %.0f rays/s\n", 1e9 / sightNs);
    std::printf("BENCH physics_ray_sight_150m_time %.3f us\n", sightNs / 1000.0);
    std::printf("BENCH physics_ray_sight_150m_hit_share %.2f fraction\n", static_cast<double>(hits) / kQueries);
    const double castNs = TimePerQuery(
        [&](int i) { return Physics::SphereCast(casts[i].origin, kCastRadius, casts[i].dir, hit, kCastLength); }, hits);
    std::printf("BENCH physics_spherecast_20m_r0.3 %.0f casts/s\n", 1e9 / castNs);
    std::printf("BENCH physics_spherecast_20m_r0.3_time %.3f us\n", castNs / 1000.0);
    std::printf("BENCH physics_spherecast_20m_r0.3_hit_share %.2f fraction\n", static_cast<double>(hits) / kQueries);

    // A step of the all-static scene: what 2 000 idle colliders cost per fixed step.
    PhysicsWorld& world = SceneManager::GetActiveScene()->GetSystem<PhysicsWorld>();
    std::vector<double> runs;
    for (int r = 0; r < kRepetitions; ++r) {
        const auto start = Clock::now();
        // Steps the world directly and not through engine.RunFrames, so the figure holds physics
        // alone.
        for (int s = 0; s < kStepsPerRun; ++s) world.FixedStep(0.02f);
        runs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kStepsPerRun);
    }
    std::printf("BENCH physics_step_2000_static_boxes %.1f us\n", Median(runs));
}

void StepBenchmark(Engine& engine) {
    SceneManager::RegisterScene(2, "capsules", [](Scene&) {});
    engine.LoadSceneNow(2);
    Random::InitState(kSeed + 1);
    TerrainCollider* terrain = MakeTerrain();
    std::vector<Rigidbody*> walkers;
    std::vector<Vector3> headings;
    // Jitter of up to 1 m each way leaves neighbours at least 6 m apart, so no capsules of radius
    // 0.4 m overlap at the start.
    for (int i = 0; i < kCapsuleCount; ++i) {
        // A loose crowd: a 10 x 5 grid 8 m apart with a little jitter.
        Vector3 p = Vector3(-40.0f + 8.0f * (i % 10), 0, -20.0f + 8.0f * (i / 10)) +
                    Vector3(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f));
        // Starts 5 cm above the ground, so the capsule falls onto the terrain and doesn't begin
        // inside it.
        p.y = terrain->SampleHeight(p) + 0.05f;
        GameObject* go = GameObject::Create("character");
        go->transform()->SetPosition(p);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        // Half the height, which puts the capsule's lowest point at the object's origin. The
        // ground check at the end relies on this when it compares the origin's y with the terrain.
        capsule->SetCenter({0, 0.9f, 0});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(70.0f);
        // Keeps the capsules upright; contacts and friction would otherwise tip them over.
        rb->SetFreezeRotation(true);
        walkers.push_back(rb);
        const float a = Random::Range(0.0f, 2.0f * Mathf::PI);
        // Even indices stand and odd ones walk. The angle is drawn for both, so the random
        // sequence doesn't depend on who walks.
        headings.push_back(i % 2 == 0 ? Vector3::zero() : Vector3(std::cos(a), 0, std::sin(a)) * 3.0f);
    }
    PhysicsWorld& world = SceneManager::GetActiveScene()->GetSystem<PhysicsWorld>();
    auto step = [&] {
        for (size_t i = 0; i < walkers.size(); ++i) {
            // Standing characters get no velocity writes at all, which leaves them entirely to the
            // solver.
            if (headings[i] == Vector3::zero()) continue;
            const Vector3 v = walkers[i]->velocity();
            // Only the horizontal part is imposed. Keeping v.y lets gravity and ground contact
            // act, so walkers follow the slopes.
            walkers[i]->SetVelocity({headings[i].x, v.y, headings[i].z});
        }
        world.FixedStep(0.02f);
    };
    // Fifty steps of 0.02 s are one simulated second, left out of the timing.
    for (int s = 0; s < 50; ++s) step();  // land and start walking
    std::vector<double> runs;
    for (int r = 0; r < kRepetitions; ++r) {
        const auto start = Clock::now();
        for (int s = 0; s < kStepsPerRun; ++s) step();
        runs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kStepsPerRun);
    }
    std::printf("BENCH physics_step_50_capsules %.1f us\n", Median(runs));
    int standing = 0;
    // A check that the timed scene was a sensible one: a capsule that fell through the terrain or
    // was thrown off it is not counted. Walkers count as well as those standing.
    for (Rigidbody* rb : walkers) {
        const Vector3 p = rb->transform()->position();
        if (std::fabs(p.y - terrain->SampleHeight(p)) < 0.1f) ++standing;
    }
    std::printf("BENCH physics_step_50_capsules_on_ground %d capsules\n", standing);
}

// One limb: a solid capsule on a bone and a hit sphere (trigger) on an object of its own below it.
Transform* Limb(Transform* parent, const char* name, const Vector3& at, float length) {
    // The bone's origin is the joint. The capsule hangs below it by half its length, so turning
    // the bone swings the limb about its upper end.
    GameObject* bone = GameObject::Create(name, parent);
    bone->transform()->SetLocalPosition(at);
    auto* capsule = bone->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.08f);
    capsule->SetHeight(length);
    capsule->SetCenter({0, -0.5f * length, 0});
    // As a child of the bone, the hit sphere follows each swing without being moved by itself.
    GameObject* hit = GameObject::Create("HitSphere", bone->transform());
    hit->transform()->SetLocalPosition({0, -0.5f * length, 0});
    auto* sphere = hit->AddComponent<SphereCollider>();
    sphere->SetRadius(0.12f);
    sphere->SetIsTrigger(true);
    // Returns the bone, not the hit object, so the next limb can be attached to it and inherit its
    // rotation.
    return bone->transform();
}

void CharacterBenchmark(Engine& engine) {
    SceneManager::RegisterScene(3, "characters", [](Scene&) {});
    engine.LoadSceneNow(3);
    Random::InitState(kSeed + 2);
    TerrainCollider* terrain = MakeTerrain();
    GameObject* zone = GameObject::Create("zone");
    auto* wall = zone->AddComponent<BoxCollider>();
    // The ground stays within 11 m of zero, so a box 40 m tall encloses the characters on it as
    // well. Every collider they carry is then inside this trigger during the timed frames.
    wall->SetSize({kTerrainSize, 40.0f, kTerrainSize});
    wall->SetIsTrigger(true);
    struct Character {
        Rigidbody* body;
        std::vector<Transform*> limbs;
        Vector3 heading;
    };
    std::vector<Character> crowd;
    // Five columns and four rows 12 m apart. Jitter of up to 2 m leaves at least 8 m between
    // neighbours, so the notice spheres of radius 2 m start apart.
    for (int i = 0; i < kCharacterCount; ++i) {
        Vector3 p = Vector3(-30.0f + 12.0f * (i % 5), 0, -20.0f + 12.0f * (i / 5)) +
                    Vector3(Random::Range(-2.0f, 2.0f), 0, Random::Range(-2.0f, 2.0f));
        p.y = terrain->SampleHeight(p);
        GameObject* go = GameObject::Create("character");
        go->transform()->SetPosition(p);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(70.0f);
        rb->SetFreezeRotation(true);
        rb->SetCenterOfMass({0, 0.9f, 0});
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        GameObject* notice = GameObject::Create("TriggerSphere", go->transform());
        auto* sphere = notice->AddComponent<SphereCollider>();
        sphere->SetRadius(2.0f);
        sphere->SetCenter({0, 1.0f, 0});
        sphere->SetIsTrigger(true);
        Character c{rb, {}, Vector3::zero()};
        // Positions are relative to the parent: the hips at 1.05 m, the chest at 1.5 m and the
        // head joint at 1.85 m above the feet before any swing.
        Transform* hips = Limb(go->transform(), "Hips", {0, 1.05f, 0}, 0.2f);
        Transform* chest = Limb(hips, "Chest", {0, 0.45f, 0}, 0.35f);
        c.limbs = {hips, chest, Limb(chest, "Head", {0, 0.35f, 0}, 0.25f)};
        // One arm and one leg per side, mirrored through the sign of x. Three trunk parts and 2 *
        // 4 limb parts make 11 limbs, and the root capsule is the twelfth solid part.
        for (float side : {-1.0f, 1.0f}) {
            Transform* upperArm = Limb(chest, "UpperArm", {0.22f * side, 0.0f, 0}, 0.3f);
            Transform* upperLeg = Limb(hips, "UpperLeg", {0.12f * side, -0.2f, 0}, 0.42f);
            // The order in this list affects nothing but the phase each limb swings with.
            c.limbs.push_back(upperArm);
            c.limbs.push_back(Limb(upperArm, "LowerArm", {0, -0.3f, 0}, 0.28f));
            c.limbs.push_back(upperLeg);
            c.limbs.push_back(Limb(upperLeg, "LowerLeg", {0, -0.42f, 0}, 0.4f));
        }
        const float a = Random::Range(0.0f, 2.0f * Mathf::PI);
        if (i % 2 == 1) c.heading = Vector3(std::cos(a), 0, std::sin(a)) * kCharacterSpeed;
        crowd.push_back(std::move(c));
    }
    PhysicsWorld& world = SceneManager::GetActiveScene()->GetSystem<PhysicsWorld>();
    // Runs on through warm-up and all repetitions, so the swing never jumps back to its start.
    int frame = 0;
    auto step = [&] {
        const float t = static_cast<float>(frame++) * kStep;
        for (size_t i = 0; i < crowd.size(); ++i) {
            // The phase i + k makes neighbouring limbs and characters swing out of step. At 6
            // radians per second a full swing takes about 1.05 s, or 63 frames.
            Character& c = crowd[i];
            // What the animator does: every limb turns a little each frame.
            for (size_t k = 0; k < c.limbs.size(); ++k)
                c.limbs[k]->SetLocalRotation(
                    Quaternion::Euler(kLimbSwing * std::sin(6.0f * t + static_cast<float>(i + k)), 0, 0));
            // What the slope controller does: the body kept on the ground.
            Vector3 p = c.body->transform()->position();
            p.y = terrain->SampleHeight(p);
            // Written every frame, also for those standing, after the limbs have turned and before
            // the step, so FixedStep meets all the moved colliders at once.
            c.body->SetPosition(p);
            const Vector3 v = c.body->velocity();
            c.body->SetVelocity({c.heading.x, v.y, c.heading.z});
        }
        world.FixedStep(kStep);
    };
    for (int s = 0; s < 50; ++s) step();
    std::vector<double> runs;
    for (int r = 0; r < kRepetitions; ++r) {
        // The timed part is the whole frame: turning the limbs, sampling the terrain and placing
        // the bodies count along with the physics step.
        const auto start = Clock::now();
        for (int s = 0; s < kStepsPerRun; ++s) step();
        runs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kStepsPerRun);
    }
    std::printf("BENCH physics_frame_20_characters %.1f us\n", Median(runs));
}

}  // namespace

int main() {
    Log::SetLevel(LogLevel::Warning);
    Engine engine;
    // Each benchmark registers and loads a scene of its own and sets its own seed, so its random
    // layout doesn't depend on the ones before it.
    QueryBenchmarks(engine);
    StepBenchmark(engine);
    CharacterBenchmark(engine);
    return 0;
}
