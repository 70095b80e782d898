// A headless run draws nothing and never starts SDL video or GL, yet keeps every renderer's data.
#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "RenderTestSupport.h"
#include "platform/app/Application.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/WaterRenderer.h"
#include "platform/render/Window.h"
#include "support/TempDir.h"

using namespace rendertest;

namespace {

// Removes the display variables for the life of the object.
class NoDisplayEnvironment {
public:
    NoDisplayEnvironment() {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
            const char* v = std::getenv(name);
            // The value is copied into a string before unsetenv, since the pointer from getenv
            // need not stay valid after the environment changes. An empty optional records that
            // the variable was not set, which differs from set but empty.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    // Variables that were set get their old value back; one that was unset is left alone, not
    // created as an empty string.
    ~NoDisplayEnvironment() {
        for (const auto& [name, value] : saved_)
            if (value) setenv(name.c_str(), value->c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Puts 23 renderers in the scene: 20 boxes, terrain, water and particles. The camera and the light
// do not count as renderers. Its signature lets it serve both as a direct call and as the builder
// of a registered scene.
void BuildBusyScene(Scene& scene) {
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->AddComponent<PostProcess>()->bloom = true;
    scene.CreateGameObject("Sun")->AddComponent<Light>();
    for (int i = 0; i < 20; ++i) {
        GameObject* go = scene.CreateGameObject("Box");
        go->transform()->SetPosition({static_cast<float>(i), 0, 10});
        go->AddComponent<MeshRenderer>(MeshBuilder::Cube(), std::make_shared<Material>());
    }
    auto* terrain = scene.CreateGameObject("Ground")->AddComponent<TerrainRenderer>();
    // The height list must hold 3 * 3 = 9 values, one per grid point.
    terrain->SetHeights(3, 3, 10.0f, std::vector<float>(9, 1.0f));
    scene.CreateGameObject("Sea")->AddComponent<WaterRenderer>();
    scene.CreateGameObject("Smoke")->AddComponent<ParticleSystem>();
}

TEST_F(RenderTest, HeadlessFramesTouchNeitherVideoNorGl) {
    BuildBusyScene(*engine.activeScene());
    engine.RunFor(1.0, 1.0 / 60.0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_EQ(Window::current(), nullptr);
    EXPECT_FALSE(Graphics::hasGpu());
    // The data is all there.
    RenderWorld& world = *engine.activeScene()->FindSystem<RenderWorld>();
    EXPECT_EQ(world.renderers().size(), 23u);
    EXPECT_EQ(world.cameras().size(), 1u);
    auto* smoke = GameObject::Find("Smoke")->GetComponent<ParticleSystem>();
    // Ten particles after one second show that the simulation itself runs on without a GPU.
    EXPECT_EQ(smoke->particleCount(), 10);
    LogCapture cap;
    // Without a window, Capture fails by returning false and logging the reason.
    EXPECT_FALSE(Screenshot::Capture("/tmp/never.png"));
    EXPECT_TRUE(cap.Contains("no window"));
}

TEST_F(RenderTest, WindowedLoopRefusesWithoutADisplay) {
    // Declared first so that the variables stay removed for the whole test and come back even if
    // it fails.
    NoDisplayEnvironment env;
    LaunchOptions options;
    EXPECT_FALSE(Graphics::RunWindowed(engine, options));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    Window w;
    // Opening a window directly must fail just as the loop does, and must also leave SDL video
    // uninitialised.
    EXPECT_FALSE(w.Open("x", 64, 64));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// Uses plain TEST, without the fixture's engine, because Application::Main hands its own Engine to
// setup.
TEST(HeadlessApplication, HeadlessRunOfTheGameNeverOpensAWindow) {
    TempDir dir;
    int loops = 0;
    auto setup = [&loops](Engine&, const LaunchOptions&) {
        Graphics::InstallWindowedLoop();
        // Wrap the installed loop to see whether it is called at all.
        Application::SetWindowedLoop([&loops](Engine& e, const LaunchOptions& o) {
            ++loops;
            return Graphics::RunWindowed(e, o);
        });
        SceneManager::RegisterScene(0, "Busy", BuildBusyScene);
    };
    // The string is kept in a named variable because argv holds only a pointer to its characters.
    const std::string data = dir.path();
    const char* argv[] = {"game", "--headless", "--sim-seconds", "0.5", "--data-dir", data.c_str()};
    testing::internal::CaptureStdout();
    EXPECT_EQ(Application::Main(6, argv, setup), 0);
    testing::internal::GetCapturedStdout();
    // The counting wrapper replaced the installed loop, so zero means the application did not even
    // try to open a window.
    EXPECT_EQ(loops, 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    // Not asked for headless, but there is no display: the same.
    Application::SetOptionsForTest(LaunchOptions{});
    NoDisplayEnvironment env;
    const char* argv2[] = {"game", "--sim-seconds", "0.5", "--data-dir", data.c_str()};
    testing::internal::CaptureStdout();
    // The missing display is not an error: the run falls back to headless, says so on stdout and
    // still exits with 0.
    EXPECT_EQ(Application::Main(5, argv2, setup), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("No display found"), std::string::npos);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
