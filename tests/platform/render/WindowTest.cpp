// Real windows under a virtual X server: the game's start-up path opens a window, draws a known
// scene and saves a screenshot, and the pixels are checked where the scene puts things.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/DecalSystem.h"
#include "platform/render/Graphics.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/Overlay.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WaterRenderer.h"
#include "platform/render/Window.h"
#include "support/TempDir.h"

namespace {

constexpr int kSightLayer = 8;
constexpr std::chrono::milliseconds kSlowFirstFrame{1500};
const Color kFog{0.80f, 0.80f, 0.86f, 1.0f};
const Vector3 kCameraPos{0, 3, -12};
const Vector3 kLookAt{0, 2, 0};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    /// Pixel at screen coordinates (origin lower left, like Camera and Overlay).
    Color At(float sx, float sy) const {
        const int x = std::clamp(static_cast<int>(sx), 0, width - 1);
        const int y = std::clamp(height - 1 - static_cast<int>(sy), 0, height - 1);
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
};

std::string Describe(const Color& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
    return buf;
}

MaterialPtr Mat(const Color& c, MaterialMode mode = MaterialMode::Shaded) { return std::make_shared<Material>(c, mode); }

GameObject* Box(Scene& scene, const char* name, const Vector3& at, const MaterialPtr& m, float size = 2.0f) {
    GameObject* go = scene.CreateGameObject(name);
    go->transform()->SetPosition(at);
    go->AddComponent<MeshRenderer>(MeshBuilder::Cube(Vector3::one() * size), m);
    return go;
}

/// Draws into the interface pass: a magenta square, half of it under the overlay's white one.
class OverlaySquare : public Behaviour {
public:
    void OnOverlay() override { Overlay::DrawRect({10, 10, 40, 40}, Color::white()); }
};

bool gVignette = false;

// The known scene: sky, fogged green ground, a red cube in the middle, a blue one on the left, a
// dissolved one up on the right, and a green one drawn by a second, depth-only camera.
void BuildProbeScene(Scene& scene) {
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 30.0f;
    RenderSettings::fogEndDistance = 120.0f;
    RenderSettings::fogColor = kFog;
    RenderSettings::skyTopColor = {0.10f, 0.30f, 0.80f, 1.0f};
    RenderSettings::skyHorizonColor = {0.60f, 0.72f, 0.92f, 1.0f};

    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50, 20, 0});
    sun->AddComponent<Light>();

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(kCameraPos);
    cam->transform()->LookAt(kLookAt);
    auto* main = cam->AddComponent<Camera>();
    main->farClipPlane = 500.0f;
    main->cullingMask = ~(1u << kSightLayer);
    if (gVignette) {
        auto* pp = cam->AddComponent<PostProcess>();
        pp->vignette = true;
        pp->vignetteStrength = 1.0f;
    }

    GameObject* sight = scene.CreateGameObject("Sight Camera");
    sight->transform()->SetPosition(kCameraPos);
    sight->transform()->LookAt(kLookAt);
    auto* second = sight->AddComponent<Camera>();
    second->depth = 1.0f;
    second->clearFlags = CameraClearFlags::Depth;
    second->cullingMask = 1u << kSightLayer;
    second->nearClipPlane = 0.05f;

    GameObject* ground = scene.CreateGameObject("Ground");
    ground->AddComponent<MeshRenderer>(MeshBuilder::Plane(400, 400, 8, 8), Mat({0.2f, 0.6f, 0.2f}));
    Box(scene, "Red", {0, 2, 0}, Mat(Color::red(), MaterialMode::Unlit));
    Box(scene, "Blue", {-5, 1, 2}, Mat(Color::blue()));
    auto gone = Mat(Color::yellow(), MaterialMode::Unlit);
    gone->SetFloat("_DissolveAmount", 1.01f);
    Box(scene, "Dissolved", {5, 5, 2}, gone);
    GameObject* near = Box(scene, "SightBox", {3, 2.5f, -7}, Mat(Color::green(), MaterialMode::Unlit), 0.6f);
    near->SetLayer(kSightLayer);
    scene.CreateGameObject("Hud")->AddComponent<OverlaySquare>();
}

/// Runs the game's start-up path with a window and returns the screenshot it saved.
class WindowTest : public ::testing::Test {
protected:
    Picture Run(std::function<void(Scene&)> build, double at, std::vector<std::string> extra = {},
                std::string* out = nullptr) {
        const std::string png = dir.path() + "/shot.png";
        std::filesystem::remove(png);
        std::vector<std::string> args = {"game", "--data-dir", dir.path(), "--screenshot", png, "--at", std::to_string(at)};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        Application::SetOptionsForTest(LaunchOptions{});
        auto setup = [build](Engine&, const LaunchOptions&) {
            Graphics::InstallWindowedLoop();
            Graphics::SetTargetFrameRate(1000);
            Graphics::SetVSync(false);
            SceneManager::RegisterScene(0, "Probe", build);
        };
        if (out) testing::internal::CaptureStdout();
        const int code = Application::Main(static_cast<int>(argv.size()), argv.data(), setup);
        if (out) *out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        Picture p;
        EXPECT_TRUE(Screenshot::ReadPng(png, p.width, p.height, p.rgba)) << "no screenshot at " << png;
        return p;
    }

    /// Where a world point lands on screen for the probe scene's camera.
    Vector3 ScreenOf(const Vector3& world) {
        Engine engine;
        GameObject* go = GameObject::Create("c");
        go->transform()->SetPosition(kCameraPos);
        go->transform()->LookAt(kLookAt);
        return go->AddComponent<Camera>()->WorldToScreenPoint(world);
    }

    TempDir dir;
    LogCapture log;
};

TEST_F(WindowTest, ProbeSceneLandsWhereTheCameraMathsSays) {
    int uiPasses = 0;
    const int pass = Graphics::AddUiPass([&uiPasses](int w, int h) {
        ++uiPasses;
        SpriteBatch batch;
        batch.Begin(w, h);
        batch.Quad({10, 10, 20, 20}, {0, 0, 1, 1}, nullptr, {1, 0, 1, 1});
        batch.Quad({60, 10, 40, 40}, {0, 0, 1, 1}, nullptr, {1, 0, 1, 1});
        batch.End();
    });
    const Picture p = Run(BuildProbeScene, 0.3);
    Graphics::RemoveUiPass(pass);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_GT(uiPasses, 0);
    EXPECT_TRUE(log.Contains("screenshot saved"));
    EXPECT_FALSE(log.Contains("does not compile"));

    const Color red = p.At(ScreenOf({0, 2, 0}).x, ScreenOf({0, 2, 0}).y);
    EXPECT_GT(red.r, 0.9f) << Describe(red);
    EXPECT_LT(red.g, 0.1f) << Describe(red);

    const Vector3 blueAt = ScreenOf({-5, 1, 2});
    const Color blue = p.At(blueAt.x, blueAt.y);
    EXPECT_GT(blue.b, 0.3f) << Describe(blue);
    EXPECT_LT(blue.r, 0.2f) << Describe(blue);
    EXPECT_LT(blue.g, 0.2f) << Describe(blue);

    const Color sky = p.At(640, 715);
    EXPECT_GT(sky.b, sky.r + 0.15f) << "sky at the top " << Describe(sky);

    const Color ground = p.At(640, 5);
    EXPECT_GT(ground.g, ground.r + 0.15f) << Describe(ground);
    EXPECT_GT(ground.g, ground.b + 0.15f) << Describe(ground);

    // Far ground (beyond the fog's end) is the fog colour.
    const Vector3 farAt = ScreenOf({40, 0, 180});
    const Color far = p.At(farAt.x, farAt.y);
    EXPECT_NEAR(far.r, kFog.r, 0.05f) << Describe(far);
    EXPECT_NEAR(far.g, kFog.g, 0.05f) << Describe(far);
    EXPECT_NEAR(far.b, kFog.b, 0.05f) << Describe(far);

    // Fully dissolved: nothing yellow where the cube would be.
    const Vector3 goneAt = ScreenOf({5, 5, 2});
    const Color gone = p.At(goneAt.x, goneAt.y);
    EXPECT_FALSE(gone.r > 0.8f && gone.g > 0.7f && gone.b < 0.3f) << Describe(gone);

    // The second camera drew its cube over the first camera's picture without clearing it.
    const Vector3 sightAt = ScreenOf({3, 2.5f, -7});
    const Color sight = p.At(sightAt.x, sightAt.y);
    EXPECT_GT(sight.g, 0.9f) << Describe(sight);
    EXPECT_LT(sight.r, 0.1f) << Describe(sight);

    // Interface pass, then overlay on top.
    const Color ui = p.At(80, 30);
    EXPECT_GT(ui.r, 0.9f);
    EXPECT_GT(ui.b, 0.9f);
    EXPECT_LT(ui.g, 0.1f);
    const Color over = p.At(15, 15);
    EXPECT_GT(over.g, 0.9f) << "the overlay is drawn after the interface " << Describe(over);
}

// Small pieces whose materials differ only in colour (a character's parts), some repeating a mesh,
// are drawn as one merged mesh per look, and each keeps its own colour and lighting.
const Vector3 kPieceSpots[] = {{-6, 2, 0}, {-3, 2, 0}, {0, 2, 0}, {3, 2, 0}, {6, 2, 0}};
const Color kPieceColours[] = {Color::red(), Color::red(), Color::blue(), {1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}};
const Color kLitGrey{0.6f, 0.6f, 0.6f, 1.0f};

void BuildPiecesScene(Scene& scene) {
    RenderSettings::Reset();
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({30, 10, 0});
    sun->AddComponent<Light>();
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(kCameraPos);
    cam->transform()->LookAt(kLookAt);
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    // Unlit pieces: one shared cube mesh and a material each, but the first two share theirs
    // and are drawn as the same mesh and material twice (a repeat that still merges).
    MeshPtr cube = MeshBuilder::Cube(Vector3::one() * 1.5f);
    MaterialPtr red = Mat(kPieceColours[0], MaterialMode::Unlit);
    for (int i = 0; i < 5; ++i) {
        GameObject* go = scene.CreateGameObject("Piece");
        go->transform()->SetPosition(kPieceSpots[i]);
        go->AddComponent<MeshRenderer>(cube, i < 2 ? red : Mat(kPieceColours[i], MaterialMode::Unlit));
    }
    // Lit: two merged pieces (grey and red), and a grey reference drawn on its own (two-sided).
    Box(scene, "LitGrey", {-3, 5, 0}, Mat(kLitGrey), 1.5f);
    Box(scene, "LitRed", {0, 5, 0}, Mat(Color::red()), 1.5f);
    MaterialPtr reference = Mat(kLitGrey);
    reference->doubleSided = true;
    Box(scene, "Reference", {3, 5, 0}, reference, 1.5f);
}

TEST_F(WindowTest, PiecesDifferingOnlyInColourDrawAsOneAndKeepTheirColours) {
    const Picture p = Run(BuildPiecesScene, 0.3);
    ASSERT_EQ(p.width, 1280);
    for (int i = 0; i < 5; ++i) {
        const Vector3 at = ScreenOf(kPieceSpots[i]);
        const Color c = p.At(at.x, at.y);
        EXPECT_NEAR(c.r, kPieceColours[i].r, 0.02f) << i << " " << Describe(c);
        EXPECT_NEAR(c.g, kPieceColours[i].g, 0.02f) << i << " " << Describe(c);
        EXPECT_NEAR(c.b, kPieceColours[i].b, 0.02f) << i << " " << Describe(c);
    }
    const Vector3 greyAt = ScreenOf({-3, 5, -0.75f}), redAt = ScreenOf({0, 5, -0.75f}), refAt = ScreenOf({3, 5, -0.75f});
    const Color grey = p.At(greyAt.x, greyAt.y), red = p.At(redAt.x, redAt.y), ref = p.At(refAt.x, refAt.y);
    EXPECT_GT(ref.r, 0.1f) << "the reference face is lit " << Describe(ref);
    EXPECT_NEAR(grey.r, ref.r, 0.02f) << Describe(grey) << " vs " << Describe(ref);
    EXPECT_NEAR(grey.g, ref.g, 0.02f) << Describe(grey) << " vs " << Describe(ref);
    EXPECT_NEAR(red.r, std::min(1.0f, ref.r / kLitGrey.r), 0.03f) << "red lit as the grey, by its colour " << Describe(red);
    EXPECT_LT(red.g, 0.02f) << Describe(red);
    // Unlit pieces, lit pieces, the reference and the copy to the window: four draws, not eight.
    EXPECT_LE(Graphics::stats().drawCalls, 4);
}

TEST_F(WindowTest, VignetteDarkensTheCornersOnly) {
    gVignette = false;
    const Picture plain = Run(BuildProbeScene, 0.2);
    gVignette = true;
    const Picture dark = Run(BuildProbeScene, 0.2);
    gVignette = false;
    const Color c0 = plain.At(1270, 700), c1 = dark.At(1270, 700);
    EXPECT_LT(c1.r + c1.g + c1.b, 0.6f * (c0.r + c0.g + c0.b)) << Describe(c0) << " vs " << Describe(c1);
    const Vector3 redAt = ScreenOf({0, 2, 0});
    EXPECT_GT(dark.At(redAt.x, redAt.y).r, 0.9f) << "the middle keeps its colour";
}

// Everything else the renderer draws, together: terrain, refractive water, particles, trails,
// lines, decals, debug lines, levels of detail, a bone-following mesh and every screen effect.
class Spinner : public Behaviour {
public:
    void Update() override {
        transform()->SetPosition({Mathf::Sin(Time::time() * 3.0f) * 3.0f, 2.0f, 4.0f});
        DebugDraw::Line({-2, 0.5f, 0}, {2, 0.5f, 0}, Color::yellow());
        // A first frame as slow as a cold shader cache makes it: nothing below may depend on it.
        if (Time::frameCount() == 1) std::this_thread::sleep_for(kSlowFirstFrame);
        if (Time::frameCount() == 3) shot = Screenshot::Capture(path);
    }
    std::string path;
    bool shot = false;
};

std::string gSidePath;
Spinner* gSpinner = nullptr;

void BuildEffectsScene(Scene& scene) {
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogDensity = 0.004f;
    scene.CreateGameObject("Sun")->transform()->SetEulerAngles({40, -30, 0});
    scene.objects().back()->AddComponent<Light>();

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 6, -25});
    cam->transform()->LookAt({0, 0, 10});
    cam->AddComponent<Camera>()->farClipPlane = 800.0f;
    auto* pp = cam->AddComponent<PostProcess>();
    pp->bloom = pp->depthOfField = pp->vignette = true;
    pp->exposure = 1.1f;
    pp->saturation = 1.2f;

    std::vector<float> heights(65 * 65);
    for (int z = 0; z < 65; ++z)
        for (int x = 0; x < 65; ++x)
            heights[z * 65 + x] = 4.0f * Mathf::Sin(x * 0.2f) * Mathf::Cos(z * 0.15f) - 1.0f;
    GameObject* ground = scene.CreateGameObject("Terrain");
    ground->transform()->SetPosition({-96, 0, 0});
    ground->AddComponent<TerrainRenderer>()->SetHeights(65, 65, 3.0f, heights);
    auto* sea = scene.CreateGameObject("Sea")->AddComponent<WaterRenderer>();
    sea->quality = WaterQuality::Refractive;

    GameObject* fx = scene.CreateGameObject("Smoke");
    fx->transform()->SetPosition({-3, 1, 5});
    fx->transform()->SetEulerAngles({-90, 0, 0});
    fx->AddComponent<ParticleSystem>()->rateOverTime = 60.0f;
    GameObject* sparks = scene.CreateGameObject("Sparks");
    sparks->transform()->SetPosition({3, 1, 5});
    auto* sp = sparks->AddComponent<ParticleSystem>();
    sp->sharedMaterial = std::make_shared<Material>(Color{1, 0.6f, 0.2f, 1}, MaterialMode::Additive);
    sp->simulationSpace = ParticleSimulationSpace::World;
    sp->gravityModifier = 1.0f;

    GameObject* mover = scene.CreateGameObject("Tracer");
    mover->AddComponent<TrailRenderer>()->time = 1.0f;
    gSpinner = mover->AddComponent<Spinner>();
    gSpinner->path = gSidePath;

    auto* line = scene.CreateGameObject("Laser")->AddComponent<LineRenderer>();
    line->SetPositions({{-4, 3, 0}, {0, 4, 6}, {4, 3, 0}});
    line->startColor = Color::red();

    GameObject* lod = scene.CreateGameObject("Rock");
    lod->transform()->SetPosition({6, 1, 8});
    auto* group = lod->AddComponent<LODGroup>();
    GameObject* hi = scene.CreateGameObject("Rock LOD0", lod->transform());
    auto* hiR = hi->AddComponent<MeshRenderer>(MeshBuilder::Sphere(1, 16, 8), Mat({0.5f, 0.5f, 0.5f}));
    GameObject* lo = scene.CreateGameObject("Rock LOD1", lod->transform());
    auto* loR = lo->AddComponent<MeshRenderer>(MeshBuilder::Sphere(1, 6, 3), Mat({0.5f, 0.5f, 0.5f}));
    group->size = 2.0f;
    group->SetLODs({{0.3f, {hiR}}, {0.01f, {loR}}});

    GameObject* body = scene.CreateGameObject("Body");
    body->transform()->SetPosition({-6, 1, 8});
    GameObject* hand = scene.CreateGameObject("Hand", body->transform());
    hand->transform()->SetLocalPosition({0, 1.5f, 0});
    auto* skinned = scene.CreateGameObject("Arm")->AddComponent<SkinnedMeshRenderer>();
    skinned->mesh = MeshBuilder::Capsule(0.3f, 1.2f);
    skinned->rootBone = hand->transform();

    GameObject* wall = Box(scene, "Wall", {0, 2, 12}, Mat({0.8f, 0.75f, 0.6f}), 4.0f);
    (void)wall;
    scene.AddLoadStep([] {
        for (int i = 0; i < 20; ++i) DecalSystem::Active().Add({-1.5f + 0.15f * i, 2, 9.99f}, Vector3::back());
    });
}

TEST_F(WindowTest, EveryEffectDrawsWithoutErrorsAndStatsArePrinted) {
    gSidePath = dir.path() + "/side.png";
    std::string out;
    // The side shot is asked at frame 3 and the stats come once a second: the main shot waits
    // for both time and frames, however long the first frames take.
    const Picture p = Run(BuildEffectsScene, 1.2, {"--stats", "--at-frames", "8"}, &out);
    ASSERT_EQ(p.width, 1280);
    for (const LogLine& line : log.lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.text;
    EXPECT_NE(out.find("stats: frame="), std::string::npos) << out;
    EXPECT_NE(out.find(" ms draws="), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(gSidePath)) << "Screenshot::Capture from game code";
    EXPECT_GT(Graphics::stats().drawCalls, 10);
    EXPECT_GT(Graphics::stats().frameMs, 0.0f);

    // The sea (refractive) in the lower part of the picture, away from the terrain: blue-green.
    const Color sea = p.At(1100, 150);
    EXPECT_GT(sea.b, sea.r) << Describe(sea);
}

// Key presses reach the listeners (the input module's hook) and toggle full screen; minimising
// pauses the application; closing the window ends the run.
class KeyPresser : public Behaviour {
public:
    void Update() override {
        if (Time::frameCount() == 2) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_F11;
            SDL_PushEvent(&e);
            Window(SDL_WINDOWEVENT_MINIMIZED);
        }
        if (Time::frameCount() == 3) Window(SDL_WINDOWEVENT_RESTORED);
        if (Time::frameCount() == 4) {
            fullScreenSeen = Screen::fullScreen();
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        lastFrame = Time::frameCount();
    }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    static void Window(uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    static inline bool fullScreenSeen = false;
    static inline int lastFrame = 0;
    static inline std::vector<bool> pauses;
};

TEST_F(WindowTest, EventsReachListenersAndClosingEndsTheRun) {
    std::vector<uint32_t> seen;
    const int id = Window::AddEventListener([&seen](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN || e.type == SDL_QUIT) seen.push_back(e.type == SDL_QUIT ? 0u : static_cast<uint32_t>(e.key.keysym.sym));
    });
    const std::string data = dir.path();
    const char* argv[] = {"game", "--data-dir", data.c_str()};
    Application::SetOptionsForTest(LaunchOptions{});
    auto setup = [](Engine&, const LaunchOptions&) {
        Graphics::InstallWindowedLoop();
        SceneManager::RegisterScene(0, "Keys", [](Scene& scene) {
            scene.CreateGameObject("Camera")->AddComponent<Camera>();
            scene.CreateGameObject("Keys")->AddComponent<KeyPresser>();
        });
    };
    EXPECT_EQ(Application::Main(3, argv, setup), 0);
    Window::RemoveEventListener(id);
    EXPECT_TRUE(KeyPresser::fullScreenSeen) << "F11 toggles full screen";
    EXPECT_LT(KeyPresser::lastFrame, 10) << "the run ends when the window is closed";
    EXPECT_EQ(seen, (std::vector<uint32_t>{static_cast<uint32_t>(SDLK_F11), 0u}));
    EXPECT_EQ(KeyPresser::pauses, (std::vector<bool>{true, false})) << "minimised, then restored";
    EXPECT_EQ(Window::current(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "video is shut down with the window";
}

// Outlines: a rim around a seen cube, a silhouette through a wall for "always", nothing through a
// wall for "visible only".
const Vector3 kOutlineCamera{0, 0, -12};
const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

void Outlined(GameObject* go, const Color& c, float width, OutlineMode mode) {
    auto* o = go->AddComponent<Outline>();
    o->OutlineColor = c;
    o->OutlineWidth = width;
    o->mode = mode;
}

void BuildOutlineScene(Scene& scene) {
    RenderSettings::Reset();
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(kOutlineCamera);
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    // Seen, rimmed in yellow.
    Outlined(Box(scene, "Seen", {-3, 0, 0}, Mat(Color::red(), MaterialMode::Unlit)), Color::yellow(), 8, OutlineMode::VisibleOnly);
    // Behind walls: green through it, magenta not.
    Outlined(Box(scene, "Through", {3, 0, 0}, Mat(Color::blue(), MaterialMode::Unlit)), Color::green(), 3, OutlineMode::Always);
    Box(scene, "Wall", {2, 0, -4}, Mat(kGrey, MaterialMode::Unlit), 1.0f);  // on the line of sight
    // Outline on the parent: its child's mesh is outlined.
    GameObject* holder = scene.CreateGameObject("Holder");
    GameObject* hidden = Box(scene, "Hidden", {0, -3, 0}, Mat(Color::red(), MaterialMode::Unlit));
    hidden->transform()->SetParent(holder->transform(), true);
    Outlined(holder, Color(1.0f, 0.0f, 1.0f, 1.0f), 8, OutlineMode::VisibleOnly);
    Box(scene, "Wall2", {0, -2, -4}, Mat(kGrey, MaterialMode::Unlit), 1.6f);
}

TEST_F(WindowTest, OutlinesRimWhatIsSeenAndShowThroughWallsOnlyWhenAskedTo) {
    const Picture p = Run(BuildOutlineScene, 0.2);
    Engine engine;
    GameObject* go = GameObject::Create("c");
    go->transform()->SetPosition(kOutlineCamera);
    Camera* cam = go->AddComponent<Camera>();
    auto at = [&](const Vector3& w, float dx = 0.0f) {
        const Vector3 s = cam->WorldToScreenPoint(w);
        return p.At(s.x + dx, s.y);
    };
    const auto near = [](const Color& a, const Color& b) {
        return Mathf::Abs(a.r - b.r) < 0.1f && Mathf::Abs(a.g - b.g) < 0.1f && Mathf::Abs(a.b - b.b) < 0.1f;
    };
    // The seen cube keeps its colour inside and has a yellow rim just left of its left edge.
    EXPECT_TRUE(near(at({-3, 0, -1}), Color::red())) << Describe(at({-3, 0, -1}));
    EXPECT_TRUE(near(at({-4, 0, -1}, -4.0f), Color::yellow())) << Describe(at({-4, 0, -1}, -4.0f));
    EXPECT_FALSE(near(at({-4, 0, -1}, -20.0f), Color::yellow())) << "the rim is only a few pixels wide";
    // Through the small wall: the hidden middle of the cube shows green, the wall's own middle too.
    EXPECT_TRUE(near(at({2, 0, -4.5f}), Color::green())) << Describe(at({2, 0, -4.5f}));
    // The cube's seen part around the wall keeps its colour.
    EXPECT_TRUE(near(at({3.8f, 0.8f, -1}), Color::blue())) << Describe(at({3.8f, 0.8f, -1}));
    // "Visible only" behind a wall that hides the whole cube: the wall stays grey.
    EXPECT_TRUE(near(at({0, -2, -4.8f}), kGrey)) << Describe(at({0, -2, -4.8f}));
}

}  // namespace
