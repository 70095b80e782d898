// Frame time of a full-screen menu at 1280x720 under whatever GL the machine has (Mesa's software
// renderer on the build machines): a backdrop, forty buttons with captions, labels in Latin, Hindi
// and Arabic, radial fills and a scroll view of fifty rows. Needs a display (see BenchDisplay.h).
// Prints "BENCH <name> <value> <unit>" lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchDisplay.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {

constexpr int kWarmupFrames = 20;
constexpr int kMeasuredFrames = 200;

// Times the gap between successive Update calls, so a sample spans a whole frame and not just this
// method. It also changes the menu on each frame and ends the run once enough samples are in.
class MenuTimer : public Behaviour {
public:
    void Update() override {
        const auto now = std::chrono::steady_clock::now();
        // Updates numbered 0 to 20 record nothing; 21 to 220 record one gap each, which makes 200
        // samples.
        if (frame_ > kWarmupFrames) times.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
        // Updated during warm-up too, so the first recorded gap starts at the previous frame and
        // not at construction.
        last_ = now;
        // Something changes every frame, as on a live menu (currency counters, a spinning fill).
        if (counter) counter->SetText("Gold " + std::to_string(frame_ * 7));
        // Sweeps from 0 to 59/60 and wraps, so it never reaches 1: frame 45 gives 0.75.
        if (spinner) spinner->fillAmount = static_cast<float>(frame_ % 60) / 60.0f;
        if (++frame_ > kWarmupFrames + kMeasuredFrames) Engine::Current().Quit();
    }
    std::vector<double> times;
    // Both pointers stay null until BuildMenu sets them, hence the checks in Update.
    Text* counter = nullptr;
    Image* spinner = nullptr;

private:
    int frame_ = 0;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Carries the timer from BuildMenu, which sets it, to main, which reads the samples after the run.
// It does not own the component, so it must be read while the engine still exists.
MenuTimer* gTimer = nullptr;

Text* Label(Transform* parent, const std::string& text, Vector2 anchor, Vector2 size, int fontSize) {
    GameObject* go = GameObject::Create("Label", parent);
    RectTransform::Ensure(go)->Place(anchor, size, Vector2::zero(), anchor);
    Text* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

void BuildMenu(Scene& scene) {
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* canvas = scene.CreateGameObject("MenuCanvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    RectTransform::Ensure(canvas);
    GameObject* backdrop = GameObject::Create("Backdrop", canvas->transform());
    RectTransform::Ensure(backdrop)->Stretch();
    backdrop->AddComponent<Image>()->color = Color(0.12f, 0.18f, 0.26f);

    for (int i = 0; i < 40; ++i) {
        GameObject* b = GameObject::Create("Button" + std::to_string(i), canvas->transform());
        // Eight columns by five rows: button 13 is column 5, row 1, at (0.68, 0.29), and button 39
        // lands at (0.92, 0.71). The row relies on integer division.
        const Vector2 anchor(0.08f + 0.12f * (i % 8), 0.15f + 0.14f * static_cast<float>(i / 8));
        RectTransform::Ensure(b)->Place(anchor, {130, 60}, Vector2::zero(), anchor);
        b->AddComponent<Image>()->color = Color(0.95f, 0.62f, 0.1f);
        b->AddComponent<Button>();
        Label(b->transform(), "ITEM " + std::to_string(i), {0.5f, 0.5f}, {130, 60}, 22);
    }
    Label(canvas->transform(), "ISLAND STRIKE", {0.5f, 0.93f}, {800, 80}, 56);
    Label(canvas->transform(), "नमस्ते दुनिया", {0.2f, 0.86f}, {400, 50}, 32);
    Label(canvas->transform(), "مرحبا بالعالم 123", {0.8f, 0.86f}, {400, 50}, 32);
    // Kept, unlike the other captions, because MenuTimer rewrites its text on each frame.
    Text* counter = Label(canvas->transform(), "Gold 0", {0.9f, 0.97f}, {220, 40}, 24);

    GameObject* spin = GameObject::Create("Spinner", canvas->transform());
    RectTransform::Ensure(spin)->Place({0.05f, 0.93f}, {64, 64}, Vector2::zero(), {0.05f, 0.93f});
    Image* fill = spin->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;

    GameObject* view = GameObject::Create("ScrollView", canvas->transform());
    RectTransform::Ensure(view)->Place({0.5f, 0.5f}, {300, 200}, Vector2::zero(), {0.5f, 0.5f});
    view->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("Content", view->transform());
    RectTransform* contentRt = RectTransform::Ensure(content);
    // Anchored along the view's whole top edge with the pivot at the top, so a width delta of 0
    // follows the view and the height extends downwards.
    contentRt->SetAnchors({0, 1}, {1, 1});
    contentRt->pivot = {0.5f, 1.0f};
    // 50 rows at 36 units each, 32 for the row and 4 to spare, give 1800 units inside a view 200
    // high. The 50 must match the loop below.
    contentRt->sizeDelta = {0, 50 * 36.0f};
    content->AddComponent<VerticalLayoutGroup>();
    for (int i = 0; i < 50; ++i) {
        Text* row = Label(content->transform(), "Row " + std::to_string(i), {0, 1}, {300, 32}, 20);
        RectTransform::Ensure(row->gameObject())->sizeDelta = {300, 32};
    }
    scroll->content = contentRt;

    GameObject* timer = scene.CreateGameObject("Timer");
    gTimer = timer->AddComponent<MenuTimer>();
    gTimer->counter = counter;
    gTimer->spinner = fill;
}

}  // namespace

int main(int argc, char** argv) {
    // A machine without a usable display ends with status 0, so skipping the benchmark does not
    // count as a failure.
    if (!bench::EnsureDisplay(argc, argv, "bench_ui")) return 0;
    Log::SetLevel(LogLevel::Warning);
    Engine engine;
    engine.SetHeadless(false);
    SceneManager::RegisterScene(0, "MenuBench", BuildMenu);
    engine.LoadSceneNow(0);
    // With vsync on, the figures would show the display's refresh interval instead of the work
    // done. The target of 1000 allows frames as short as 1 ms.
    Graphics::SetVSync(false);
    Graphics::SetTargetFrameRate(1000);
    // RunWindowed carries out the whole measurement, so the timer can only be checked after it.
    // The empty check also protects the division by t.size() and the t.size() - 1 index below.
    if (!Graphics::RunWindowed(engine, LaunchOptions{}) || !gTimer || gTimer->times.empty()) {
        std::printf("bench_ui: could not open a window\n");
        return 1;
    }
    std::vector<double> t = gTimer->times;
    double sum = 0;
    for (double v : t) sum += v;
    const double mean = sum / static_cast<double>(t.size());
    std::sort(t.begin(), t.end());
    std::printf("BENCH ui_fullscreen_menu_frame %.2f ms\n", mean);
    // Takes the sample at the truncated index, without interpolation: for 200 samples 0.95 * 199 =
    // 189.05 picks index 189, the 190th smallest.
    std::printf("BENCH ui_fullscreen_menu_frame_p95 %.2f ms\n", t[static_cast<size_t>(0.95 * (t.size() - 1))]);
    // Derived from the mean frame time, not from averaging each frame's own rate: a 4 ms mean
    // prints 250 fps.
    std::printf("BENCH ui_fullscreen_menu_fps %.1f fps\n", 1000.0 / mean);
    return 0;
}
