// Frame time of 3D scenes under whatever GL the machine has (Mesa's software renderer on the
// build machines) at 1280x720: 2 000 objects sharing meshes, 2 000 unique meshes, and a match-like
// island (terrain, sea, trees with levels of detail, houses, particles, screen effects).
// Needs a display: without one it starts itself again under xvfb-run, or says why it skipped.
// Prints "BENCH <name> <value> <unit>" lines.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BenchDisplay.h"
#include "platform/app/Application.h"
#include "platform/app/LaunchOptions.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/WaterRenderer.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kWarmupFrames = 20;
constexpr int kMeasuredFrames = 150;
constexpr uint64_t kSeed = 20240611;
constexpr float kIslandSize = 1600.0f;
// 257 samples make 256 cells, so index 128 is exactly the middle.
constexpr int kTerrainSamples = 257;

/// Orbits the camera, times frames after a warm-up, then ends the run.
class FrameTimer : public Behaviour {
public:
    void Update() override {
        // 0.2 radians per second is a full circle in about 31 s. The angle follows time and not
        // frames, so a faster machine covers a shorter arc in its measured frames.
        const float a = Time::time() * 0.2f;
        transform()->SetPosition(centre + Vector3(Mathf::Cos(a), 0, Mathf::Sin(a)) * radius + Vector3(0, height, 0));
        transform()->LookAt(centre);
        // Measured from one Update to the next, so an interval spans a whole frame with its
        // drawing and not just the scripts.
        const auto now = std::chrono::steady_clock::now();
        // Frames 0 to 20 only set last_, so the first interval kept is the one ending at frame 21.
        // Recording goes on through frame 170, which makes exactly 150 values.
        if (frame_ > kWarmupFrames) times.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
        // Summed over the same frames as `times`, so dividing by its size gives the mean per
        // frame.
        draws += frame_ > kWarmupFrames ? Graphics::stats().drawCalls : 0;
        if (++frame_ > kWarmupFrames + kMeasuredFrames) Engine::Current().Quit();
    }
    // Set by AddCameraAndSun before the run starts; the path is a circle of this radius round the
    // centre, raised by height.
    Vector3 centre;
    float radius = 120.0f;
    float height = 40.0f;
    std::vector<double> times;
    long long draws = 0;

private:
    int frame_ = 0;
    std::chrono::steady_clock::time_point last_;
};

// Points to the timer on the current scene's camera and doesn't own it. AddCameraAndSun sets it
// while the scene is built, and Measure reads it after the run, while the engine still exists.
FrameTimer* gTimer = nullptr;

void AddCameraAndSun(Scene& scene, const Vector3& centre, float radius, float height, bool effects) {
    // These settings are static and outlive a scene, so they are reset before the fog is set up;
    // otherwise one case could affect the next.
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 150.0f;
    RenderSettings::fogEndDistance = 700.0f;
    scene.CreateGameObject("Sun")->transform()->SetEulerAngles({45, 30, 0});
    // Takes the object created on the line before, so nothing may be created between the two.
    scene.objects().back()->AddComponent<Light>();
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<Camera>();
    // Beyond the 700 m at which the linear fog is complete, so objects fade out before the far
    // plane cuts them.
    c->farClipPlane = 800.0f;
    if (effects) {
        auto* pp = cam->AddComponent<PostProcess>();
        pp->bloom = pp->vignette = true;
    }
    gTimer = cam->AddComponent<FrameTimer>();
    gTimer->centre = centre;
    gTimer->radius = radius;
    gTimer->height = height;
}

// The three remainders have different periods. Red alone differs for the first ten entries, so up
// to ten materials are distinct, and all channels stay between 0 and 1.
std::vector<MaterialPtr> Palette(int n) {
    std::vector<MaterialPtr> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::make_shared<Material>(Color(0.3f + 0.07f * (i % 10), 0.4f + 0.05f * (i % 7), 0.5f - 0.04f * (i % 9))));
    return out;
}

// 2 000 objects on a 400 m field, five shared meshes and ten materials.
void SharedObjects(Scene& scene) {
    AddCameraAndSun(scene, {0, 0, 0}, 150.0f, 35.0f, false);
    scene.CreateGameObject("Ground")->AddComponent<MeshRenderer>(MeshBuilder::Plane(500, 500), std::make_shared<Material>(Color(0.3f, 0.55f, 0.25f)));
    // Built once and handed out as shared pointers, so the 2,000 renderers refer to five meshes.
    const std::vector<MeshPtr> meshes = {MeshBuilder::Cube({2, 2, 2}), MeshBuilder::Sphere(1.2f, 12, 6),
                                         MeshBuilder::Cylinder(0.6f, 3.0f, 10), MeshBuilder::Capsule(0.5f, 2.0f, 10, 3),
                                         MeshBuilder::Cube({4, 1, 4})};
    const auto mats = Palette(10);
    for (int i = 0; i < kObjects; ++i) {
        GameObject* go = scene.CreateGameObject("Obj");
        go->transform()->SetPosition({Random::Range(-200.0f, 200.0f), 1.0f, Random::Range(-200.0f, 200.0f)});
        go->transform()->SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
        // Five divides ten, so the material also fixes the mesh: objects 7 and 17 both get mesh 2
        // and material 7. That leaves ten combinations of 200 objects each.
        go->AddComponent<MeshRenderer>(meshes[i % meshes.size()], mats[i % mats.size()]);
    }
}

// The same field with every object its own mesh (the worst case: no instancing).
void UniqueObjects(Scene& scene) {
    AddCameraAndSun(scene, {0, 0, 0}, 150.0f, 35.0f, false);
    scene.CreateGameObject("Ground")->AddComponent<MeshRenderer>(MeshBuilder::Plane(500, 500), std::make_shared<Material>(Color(0.3f, 0.55f, 0.25f)));
    const auto mats = Palette(10);
    for (int i = 0; i < kObjects; ++i) {
        GameObject* go = scene.CreateGameObject("Obj");
        go->transform()->SetPosition({Random::Range(-200.0f, 200.0f), 1.0f, Random::Range(-200.0f, 200.0f)});
        // Calls the builder for each object, so even cubes of nearly equal size are separate
        // meshes. Only the ten materials are shared.
        go->AddComponent<MeshRenderer>(MeshBuilder::Cube({2, Random::Range(1.0f, 4.0f), 2}), mats[i % mats.size()]);
    }
}

// An island like a match's: 1.6 km of terrain, the sea, 1 400 trees with two levels of detail,
// 400 unique houses, 200 crates, smoke, bloom and vignette; the camera circles low over it.
void MatchScene(Scene& scene) {
    AddCameraAndSun(scene, {0, 10, 0}, 180.0f, 30.0f, true);
    std::vector<float> heights(kTerrainSamples * kTerrainSamples);
    // 1600 / 256 = 6.25 m between samples.
    const float cell = kIslandSize / (kTerrainSamples - 1);
    for (int z = 0; z < kTerrainSamples; ++z)
        for (int x = 0; x < kTerrainSamples; ++x) {
            // Distance from the middle, scaled to 0 at the centre, 1 at the middle of an edge and
            // about 1.41 in the corners.
            const float dx = (x - 128) / 128.0f, dz = (z - 128) / 128.0f;
            const float r = std::sqrt(dx * dx + dz * dz);
            // A cone with ripples of up to 4 m. The centre lies between 22 and 30 m, the middle of
            // an edge between -8 and 0 m, and the corners lower still, so the land sinks below
            // zero towards its rim.
            heights[z * kTerrainSamples + x] = 30.0f * (1.0f - r) + 4.0f * Mathf::Sin(x * 0.15f) * Mathf::Cos(z * 0.11f) - 4.0f;
        }
    GameObject* ground = scene.CreateGameObject("Terrain");
    ground->transform()->SetPosition({-kIslandSize / 2, 0, -kIslandSize / 2});
    auto* terrain = ground->AddComponent<TerrainRenderer>();
    terrain->SetHeights(kTerrainSamples, kTerrainSamples, cell, heights);
    scene.CreateGameObject("Sea")->AddComponent<WaterRenderer>()->quality = WaterQuality::Refractive;

    const MeshPtr trunk = MeshBuilder::Cylinder(0.3f, 3.0f, 6, Color(0.45f, 0.3f, 0.2f));
    auto crown = std::make_shared<Mesh>(*MeshBuilder::Sphere(1.8f, 8, 5, Color(0.2f, 0.5f, 0.2f)));
    auto tree = std::make_shared<Mesh>("Tree");
    // The trunk is 3 m tall and raised by half of that, so the tree's base is at its origin. The
    // crown's centre at 4 m puts the top at 5.8 m.
    tree->Append(*trunk, Matrix4x4::Translate({0, 1.5f, 0}));
    tree->Append(*crown, Matrix4x4::Translate({0, 4.0f, 0}));
    // Two cubes with the same colours and nearly the same outline as the full tree, so the change
    // of detail shows little at a distance.
    auto treeFar = std::make_shared<Mesh>("TreeFar");
    treeFar->Append(*MeshBuilder::Cube({0.4f, 3, 0.4f}, Color(0.45f, 0.3f, 0.2f)), Matrix4x4::Translate({0, 1.5f, 0}));
    treeFar->Append(*MeshBuilder::Cube({3, 3, 3}, Color(0.2f, 0.5f, 0.2f)), Matrix4x4::Translate({0, 4.0f, 0}));
    auto plain = std::make_shared<Material>();
    // Draws up to 20 random points and takes the first with ground above 2 m, which keeps things
    // out of the low rim. If none fits, it falls back to the island's centre. It samples the
    // terrain, so the heights must be set before.
    auto place = [&](float range) {
        for (int tries = 0; tries < 20; ++tries) {
            const Vector3 p(Random::Range(-range, range), 0, Random::Range(-range, range));
            const float h = terrain->SampleHeight(p);
            if (h > 2.0f) return Vector3(p.x, h, p.z);
        }
        return Vector3(0, terrain->SampleHeight({0, 0, 0}), 0);
    };
    for (int i = 0; i < 1400; ++i) {
        GameObject* go = scene.CreateGameObject("Tree");
        // At (600, 600) the ground is at most about -1.8 m, so such corners are rejected and the
        // trees gather on the round island.
        go->transform()->SetPosition(place(600.0f));
        auto* lod = go->AddComponent<LODGroup>();
        GameObject* near = scene.CreateGameObject("LOD0", go->transform());
        auto* a = near->AddComponent<MeshRenderer>(tree, plain);
        GameObject* far = scene.CreateGameObject("LOD1", go->transform());
        auto* b = far->AddComponent<MeshRenderer>(treeFar, plain);
        // Close to the 5.8 m height of the full tree.
        lod->size = 6.0f;
        // Ordered from near to far: the detailed mesh has the larger threshold, the simple one the
        // smaller. Both children sit at the tree's origin, so a switch doesn't shift it.
        lod->SetLODs({{0.08f, {a}}, {0.01f, {b}}});
    }
    const auto mats = Palette(6);
    for (int i = 0; i < 400; ++i) {
        // A new mesh for each house with its own dimensions, so houses can't share geometry as
        // trees and crates do.
        auto house = std::make_shared<Mesh>("House");
        const float w = Random::Range(4.0f, 8.0f), d = Random::Range(4.0f, 8.0f), h = Random::Range(3.0f, 6.0f);
        house->Append(*MeshBuilder::Cube({w, h, d}), Matrix4x4::Translate({0, h / 2, 0}), Color(0.85f, 0.8f, 0.7f));
        // The slab is 0.4 m thick and centred 0.2 m above the walls, so it rests on top of them
        // and overhangs by 0.3 m on each side.
        house->Append(*MeshBuilder::Cube({w + 0.6f, 0.4f, d + 0.6f}), Matrix4x4::Translate({0, h + 0.2f, 0}), Color(0.6f, 0.25f, 0.2f));
        // The door's centre lies half its thickness outside the front wall, so its visible face
        // stands 0.1 m proud and doesn't share a plane with the wall.
        house->Append(*MeshBuilder::Cube({1.0f, 2.0f, 0.1f}), Matrix4x4::Translate({0, 1.0f, -d / 2 - 0.05f}), Color(0.3f, 0.2f, 0.1f));
        GameObject* go = scene.CreateGameObject("House");
        go->transform()->SetPosition(place(500.0f));
        go->transform()->SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
        auto* r = go->AddComponent<MeshRenderer>(house, mats[i % mats.size()]);
        r->maxDrawDistance = 600.0f;
    }
    const MeshPtr crate = MeshBuilder::Cube({1, 1, 1}, Color(0.6f, 0.45f, 0.25f));
    for (int i = 0; i < 200; ++i) {
        GameObject* go = scene.CreateGameObject("Crate");
        // Half the crate's height, so it stands on the ground and isn't sunk into it.
        go->transform()->SetPosition(place(300.0f) + Vector3(0, 0.5f, 0));
        // The camera circles at 180 m and crates lie up to 300 m out on each axis, so this limit
        // leaves many of them undrawn at any moment.
        go->AddComponent<MeshRenderer>(crate, plain)->maxDrawDistance = 150.0f;
    }
    for (int i = 0; i < 5; ++i) {
        GameObject* go = scene.CreateGameObject("Smoke");
        go->transform()->SetPosition(place(150.0f));
        go->transform()->SetEulerAngles({-90, 0, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = 30.0f;
        ps->startSize = {2.0f, 4.0f};
        // Alpha reaches zero at the end of a particle's life, so smoke fades away and doesn't
        // vanish at once.
        ps->colorAtDeath = {1, 1, 1, 0};
    }
}

// All zeros stands for a run that gave no measurement; main tests meanMs for it.
struct Result {
    double meanMs = 0, p95Ms = 0, draws = 0;
};

Result Measure(const std::function<void(Scene&)>& build) {
    // Reseeded for every case, so a scene looks the same whichever cases ran before it.
    Random::InitState(kSeed);
    Engine engine;
    engine.SetHeadless(false);
    SceneManager::RegisterScene(0, "Bench", build);
    engine.LoadSceneNow(0);
    Graphics::SetVSync(false);
    // With vertical sync off and the limit at 1000 frames per second, neither the display's
    // refresh rate nor the limiter hides the real cost of frames longer than 1 ms.
    Graphics::SetTargetFrameRate(1000);
    LaunchOptions options;
    Result r;
    if (!Graphics::RunWindowed(engine, options) || !gTimer || gTimer->times.empty()) return r;
    // A copy, so the sort below leaves the timer's own list in frame order.
    std::vector<double> t = gTimer->times;
    double sum = 0;
    for (double v : t) sum += v;
    r.meanMs = sum / static_cast<double>(t.size());
    std::sort(t.begin(), t.end());
    // With 150 values the index is 0.95 * 149 = 141.55, cut to 141, so eight frames come after it
    // in the sorted list.
    r.p95Ms = t[static_cast<size_t>(0.95 * static_cast<double>(t.size() - 1))];
    r.draws = static_cast<double>(gTimer->draws) / static_cast<double>(gTimer->times.size());
    // The timer is destroyed with the engine's scene when this function returns, so the pointer is
    // cleared first.
    gTimer = nullptr;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    // A skipped run returns 0, so a machine without a display doesn't count as a failure.
    if (!bench::EnsureDisplay(argc, argv, "bench_render")) return 0;
    Log::SetLevel(LogLevel::Warning);
    struct Case {
        const char* name;
        std::function<void(Scene&)> build;
    };
    const Case cases[] = {
        {"render_2000_shared_meshes", SharedObjects},
        {"render_2000_unique_meshes", UniqueObjects},
        {"render_match_island", MatchScene},
    };
    int status = 0;
    for (const Case& c : cases) {
        const Result r = Measure(c.build);
        // Measured frames always have a positive mean, so zero can only be the empty Result. The
        // other cases still run, and the exit status records the failure.
        if (r.meanMs <= 0) {
            std::printf("bench_render: %s could not open a window\n", c.name);
            status = 1;
            continue;
        }
        std::printf("BENCH %s_frame %.2f ms\n", c.name, r.meanMs);
        std::printf("BENCH %s_frame_p95 %.2f ms\n", c.name, r.p95Ms);
        // Derived from the mean frame time, so 20 ms gives 50 fps; it is not an average of each
        // frame's own rate.
        std::printf("BENCH %s_fps %.1f fps\n", c.name, 1000.0 / r.meanMs);
        std::printf("BENCH %s_draw_calls %.0f calls\n", c.name, r.draws);
        // Sends out each case's results before the next, possibly long, one starts.
        std::fflush(stdout);
    }
    return status;
}
