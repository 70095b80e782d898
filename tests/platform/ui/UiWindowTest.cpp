// The interface in a real window: a scene with every widget, texts in Latin, Devanagari and Arabic
// and some 3D objects is driven by SDL mouse and text events pushed into the window's queue; the
// widgets must react and screenshots must show them (button colours, text pixels, the slider
// handle). Needs a display: run with xvfb-run -a -s "-screen 0 1280x720x24". Set UI_TEST_SHOT_DIR
// to a folder to keep the screenshots.
#include <SDL.h>

#include "content/tables/Icons.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr Color kButtonColor(0.2f, 0.5f, 0.9f);
constexpr Color kPanelColor(0.05f, 0.05f, 0.08f);
constexpr Color kHandleColor(1.0f, 0.85f, 0.0f);
constexpr Color kCheckColor(0.1f, 0.8f, 0.2f);
// Tight enough to tell the button's two states apart: halving takes it from about 51,128,230 to
// 26,64,115, so even the closest channel differs by 25.
constexpr int kColorTolerance = 12;  // per 8-bit channel
constexpr int kMaxFrames = 900;      // the scenario gives up after this many frames

/// A screenshot read back, with pixels addressed like the interface (origin lower-left, y up).
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool Load(const std::string& path) { return Screenshot::ReadPng(path, width, height, rgba); }
    // Needs a loaded picture, since clamping has no valid pixel to fall back on when rgba is
    // empty. The pointer is into rgba and lasts only until that is reloaded.
    const uint8_t* At(int x, int y) const {
        x = Mathf::Clamp(x, 0, width - 1);
        y = Mathf::Clamp(y, 0, height - 1);
        // The file's rows run from the top, so y is flipped: in a 720-pixel-high picture y = 535
        // is row 184.
        return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    }
    // Coordinates are truncated to a pixel, and alpha is left out of the comparison.
    bool Near(Vector2 p, const Color& c) const {
        const uint8_t* px = At(static_cast<int>(p.x), static_cast<int>(p.y));
        for (int i = 0; i < 3; ++i)
            if (std::abs(px[i] - c.byte(i)) > kColorTolerance) return false;
        return true;
    }
    // Used both in failure messages and as a value: the scroll check compares two of these
    // strings.
    std::string Describe(Vector2 p) const {
        const uint8_t* px = At(static_cast<int>(p.x), static_cast<int>(p.y));
        return std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]);
    }
    /// Pixels in the rectangle brighter than `level` on every channel (text on a dark panel).
    int Bright(const Rect& r, int level) const {
        int n = 0;
        // The far edges are excluded, so rectangles that touch do not count a pixel twice.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                const uint8_t* px = At(x, y);
                // The comparison adds 0 or 1. All three channels must pass, so a saturated colour
                // with one low channel is not taken for white text.
                n += px[0] > level && px[1] > level && px[2] > level;
            }
        return n;
    }
    /// Pixels darker than `level` on every channel (text on a light box).
    int Dark(const Rect& r, int level) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                const uint8_t* px = At(x, y);
                n += px[0] < level && px[1] < level && px[2] < level;
            }
        return n;
    }
    /// Mean x of the pixels of colour c along row y between x0 and x1, or -1.
    float MeanX(int y, int x0, int x1, const Color& c) const {
        float sum = 0;
        int n = 0;
        for (int x = x0; x < x1; ++x)
            if (Near(Vector2(static_cast<float>(x), static_cast<float>(y)), c)) {
                sum += static_cast<float>(x);
                ++n;
            }
        // The mean of all matches is the middle of the drawn shape: pixels 140 to 159 give 149.5.
        // With no match, -1 lets callers test for a value above 0.
        return n ? sum / static_cast<float>(n) : -1.0f;
    }
};

// ---- SDL events as the window would deliver them (window coordinates: origin top-left) ----
void PushButton(Vector2 p, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(p.x);
    // SDL counts y from the top, so an interface y of 630 on a 720-high screen is sent as 90.
    e.button.y = Screen::height() - static_cast<int>(p.y);
    // SDL copies the event into its queue, so the local one may go away. Nothing reacts until the
    // loop runs and reads the queue.
    SDL_PushEvent(&e);
}

void PushMotion(Vector2 p, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // The mask says which buttons are down during the move; a drag needs the left one set here as
    // well as the earlier press.
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    e.motion.x = static_cast<int>(p.x);
    e.motion.y = Screen::height() - static_cast<int>(p.y);
    SDL_PushEvent(&e);
}

void PushClick(Vector2 p) {
    // The pointer is moved first so that it is already over the target when the press arrives. No
    // frame passes between press and release, so callers must wait some frames before checking the
    // result.
    PushMotion(p, false);
    PushButton(p, true);
    PushButton(p, false);
}

void PushDrag(Vector2 from, Vector2 to, int steps) {
    PushMotion(from, false);
    PushButton(from, true);
    // The last step has a factor of exactly 1 and lands on the target before the release. Ten
    // steps from y = 60 to 210 move 15 pixels each. steps must be at least 1, or the pointer jumps
    // without any held motion.
    for (int i = 1; i <= steps; ++i) PushMotion(Vector2::Lerp(from, to, static_cast<float>(i) / steps), true);
    PushButton(to, false);
}

void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a fixed buffer, so longer text is cut to fit and still ends in a zero byte.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
}

// ---- scene pieces ----
GameObject* Rect(Transform* parent, const std::string& name, float x, float y, float w, float h) {
    // From here on the plain name Rect finds this function, which is why the rectangle type is
    // written ::Rect below.
    GameObject* go = GameObject::Create(name, parent);
    // Anchor and pivot are both the parent's lower-left corner, so x and y can be read straight as
    // the position inside the parent.
    RectTransform::Ensure(go)->Place(Vector2(0, 0), Vector2(w, h), Vector2(x, y), Vector2(0, 0));
    return go;
}

Image* Box(Transform* parent, const std::string& name, float x, float y, float w, float h, const Color& c) {
    Image* img = Rect(parent, name, x, y, w, h)->AddComponent<Image>();
    img->color = c;
    return img;
}

Text* Label(Transform* parent, const std::string& text, int size, const Color& c, TextAnchor align) {
    GameObject* go = GameObject::Create("Text", parent);
    RectTransform::Ensure(go)->Stretch();
    Text* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    // Labels cover their whole widget, so they are kept out of pointer hits and the press reaches
    // the widget underneath.
    t->raycastTarget = false;
    return t;
}

/// Everything the scenario touches.
struct Widgets {
    // The pointers refer to components of the scene's objects; this struct does not own them, so
    // they are good only while the scene lives.
    Button* button = nullptr;
    int clicks = 0;
    Slider* slider = nullptr;
    Toggle* toggle = nullptr;
    Dropdown* dropdown = nullptr;
    InputField* input = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* scrollContent = nullptr;
    // Recorded in canvas units and later used as screenshot pixels, which agree only at a canvas
    // scale of 1.
    std::vector<::Rect> textRects;  // Latin, Devanagari, Arabic
};

// Hands the widgets to the scenario's coroutine. It must be set before the loop starts and point
// to something that outlives the loop.
Widgets* gWidgets = nullptr;

void BuildWorld() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    Camera* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.35f, 0.45f, 0.55f);
    cam->transform()->SetPosition(Vector3(0, 3, -10));
    // Must follow SetPosition, because the direction is worked out from where the camera stands.
    cam->transform()->LookAt(Vector3(0, 0.5f, 0));
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform()->SetEulerAngles(Vector3(50, 30, 0));
    struct Thing {
        MeshPtr mesh;
        Vector3 at;
        Color color;
    };
    // Each height puts the shape's lowest point on the plane at 0: the cube with edge 1.5 is
    // centred at 0.75 and the sphere of radius 0.8 at 0.8.
    const Thing things[] = {
        {MeshBuilder::Plane(20, 20), Vector3(0, 0, 0), Color(0.3f, 0.6f, 0.3f)},
        {MeshBuilder::Cube(Vector3(1.5f, 1.5f, 1.5f)), Vector3(1.5f, 0.75f, 0), Color(0.8f, 0.3f, 0.2f)},
        {MeshBuilder::Sphere(0.8f, 24, 12), Vector3(3.5f, 0.8f, 1), Color(0.9f, 0.9f, 0.3f)},
        {MeshBuilder::Capsule(0.5f, 2.0f), Vector3(-0.5f, 1.0f, 2), Color(0.3f, 0.4f, 0.9f)},
    };
    for (const Thing& t : things) {
        GameObject* go = GameObject::Create("Thing");
        go->AddComponent<MeshRenderer>(t.mesh, std::make_shared<Material>(t.color));
        go->transform()->SetPosition(t.at);
    }
}

void BuildInterface(Widgets& w) {
    GameObject* canvasObject = GameObject::Create("Canvas");
    RectTransform::Ensure(canvasObject);
    canvasObject->AddComponent<Canvas>();
    // At 1280x720 the scale is 1, so the positions below are also the pixels the scenario clicks
    // and samples. Moving a widget means changing its probe points too.
    canvasObject->AddComponent<CanvasScaler>();
    Transform* root = canvasObject->transform();

    // Button, its label in the middle.
    Image* buttonImage = Box(root, "Button", 40, 600, 220, 60, kButtonColor);
    w.button = buttonImage->gameObject()->AddComponent<Button>();
    // Without a fade the tint is complete at once, so a screenshot a few frames after the press
    // does not catch a colour in between.
    w.button->colors.fadeDuration = 0.0f;
    // Tints multiply the image colour: white leaves it unchanged while hovered, and the grey below
    // halves it, which is the colour the pressed screenshot is compared with.
    w.button->colors.highlightedColor = Color::white();
    w.button->colors.pressedColor = Color(0.5f, 0.5f, 0.5f);
    // The counter is captured by reference, so w must stay alive for as long as the button can be
    // clicked.
    w.button->AddListener([&w] { ++w.clicks; });
    Label(buttonImage->transform(), "Press", 28, Color::white(), TextAnchor::MiddleCenter);

    // Slider with a fill and a yellow handle.
    Image* track = Box(root, "Slider", 40, 520, 300, 30, Color(0.2f, 0.2f, 0.2f));
    GameObject* fillArea = GameObject::Create("Fill Area", track->transform());
    RectTransform::Ensure(fillArea)->Stretch();
    Image* fill = Box(fillArea->transform(), "Fill", 0, 0, 0, 0, Color(0.3f, 0.7f, 1.0f));
    fill->rectTransform()->Stretch();
    GameObject* handleArea = GameObject::Create("Handle Area", track->transform());
    // The inset leaves the handle 280 of the track's 300 pixels, from x = 50 to 330. The
    // scenario's drag target is computed from these numbers.
    RectTransform::Ensure(handleArea)->Stretch(10);
    Image* handle = Box(handleArea->transform(), "Handle", 0, 0, 0, 0, kHandleColor);
    handle->rectTransform()->sizeDelta = Vector2(20, 20);
    w.slider = track->gameObject()->AddComponent<Slider>();
    w.slider->fillRect = fill->rectTransform();
    w.slider->handleRect = handle->rectTransform();
    w.slider->colors.fadeDuration = 0.0f;

    // Toggle with a green check.
    Image* box = Box(root, "Toggle", 40, 450, 40, 40, Color::white());
    // On screen the check covers x 48 to 72 and y 458 to 482, so the probe at (60, 470) hits its
    // middle.
    Image* check = Box(box->transform(), "Check", 8, 8, 24, 24, kCheckColor);
    w.toggle = box->gameObject()->AddComponent<Toggle>();
    w.toggle->graphic = check;
    w.toggle->colors.fadeDuration = 0.0f;

    // Dropdown.
    Image* dropImage = Box(root, "Dropdown", 40, 390, 220, 40, Color(0.9f, 0.9f, 0.9f));
    w.dropdown = dropImage->gameObject()->AddComponent<Dropdown>();
    w.dropdown->captionText = Label(dropImage->transform(), "", 22, Color::black(), TextAnchor::MiddleLeft);
    w.dropdown->options = {{"Red", content::Icons::Get("rank1")}, {"Green", nullptr}, {"Blue", nullptr}};
    w.dropdown->itemHeight = 36;
    // Called once the caption and the options are both set, since it fills the one from the other.
    w.dropdown->RefreshShownValue();

    // Input field: white box, black text, grey placeholder.
    Image* field = Box(root, "Input", 40, 330, 300, 44, Color::white());
    w.input = field->gameObject()->AddComponent<InputField>();
    w.input->textComponent = Label(field->transform(), "", 26, Color::black(), TextAnchor::MiddleLeft);
    // The grey is about 153 per channel: below the limit of 200 used to find the placeholder, but
    // above the 60 used for typed black text, so the two checks cannot be confused.
    w.input->placeholder = Label(field->transform(), "Type here", 22, Color(0.6f, 0.6f, 0.6f), TextAnchor::MiddleLeft);
    w.input->colors.fadeDuration = 0.0f;

    // Scroll view: six coloured rows in a masked viewport.
    Image* view = Box(root, "Scroll View", 400, 40, 300, 200, Color(0.1f, 0.1f, 0.1f));
    view->gameObject()->AddComponent<RectMask2D>();
    GameObject* contentObject = GameObject::Create("Content", view->transform());
    RectTransform* content = RectTransform::Ensure(contentObject);
    // Hung from the top edge of the viewport, the content has y = 0 when scrolled to the top, and
    // y grows as it moves up. With 600 units in a 200-unit view, the range is 400.
    content->anchorMin = Vector2(0, 1);
    content->anchorMax = Vector2(1, 1);
    content->pivot = Vector2(0.5f, 1);
    content->sizeDelta = Vector2(0, 600);
    // Row 0 is the top one, at y = 500 within the content, and each row has its own shade so that
    // scrolling changes the colour at a fixed pixel.
    for (int i = 0; i < 6; ++i) {
        const float shade = 0.2f + 0.13f * static_cast<float>(i);
        Box(contentObject->transform(), "Row" + std::to_string(i), 0, 500.0f - 100.0f * i, 300, 100,
            Color(shade, 0.3f, 1.0f - shade))->raycastTarget = false;
    }
    w.scroll = view->gameObject()->AddComponent<ScrollRect>();
    w.scroll->content = content;
    w.scroll->horizontal = false;
    w.scroll->movementType = ScrollRect::MovementType::Clamped;
    // Without inertia the content stops where the drag ends, so the distance can be checked
    // exactly.
    w.scroll->inertia = false;
    w.scrollContent = content;

    // Texts in three scripts on dark panels.
    const char* texts[] = {"Hello, world!", "नमस्ते दुनिया", "مرحبا بالعالم"};
    const TextAnchor aligns[] = {TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight};
    for (int i = 0; i < 3; ++i) {
        const ::Rect r(400, 620.0f - 70.0f * i, 480, 60);
        Image* panel = Box(root, "TextPanel" + std::to_string(i), r.x, r.y, r.width, r.height, kPanelColor);
        Label(panel->transform(), texts[i], 34, Color::white(), aligns[i]);
        w.textRects.push_back(r);
    }

    // Icons, a radial cooldown, a raw picture, and the touch controls.
    const char* icons[] = {"fire", "aim", "jump", "reload", "zone", "rank7", "rifle"};
    for (int i = 0; i < 7; ++i) {
        // Four icons to a row, the second row 72 lower: icon 5 is in column 1 at (812, 88).
        Image* icon = Box(root, std::string("Icon ") + icons[i], 740.0f + 72.0f * (i % 4), 160.0f - 72.0f * (i / 4), 64, 64,
                          Color::white());
        icon->sprite = content::Icons::Get(icons[i]);
        icon->raycastTarget = false;
    }
    Image* cooldown = Box(root, "Cooldown", 1050, 40, 64, 64, Color(1, 1, 1, 0.8f));
    cooldown->sprite = content::Icons::Get("reload");
    cooldown->type = Image::Type::Filled;
    cooldown->fillMethod = Image::FillMethod::Radial360;
    cooldown->fillOrigin = Image::kRadialTop;
    // The fill shows 60 percent of the circle, 216 degrees, starting at the top.
    cooldown->fillAmount = 0.6f;
    RawImage* raw = Rect(root, "Raw", 1130, 600, 120, 80)->AddComponent<RawImage>();
    std::vector<uint8_t> checker(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 4; ++c) checker[(y * 16 + x) * 4 + c] = c == 3 ? 255 : ((x / 4 + y / 4) % 2 ? 230 : 40);
    raw->texture = Sprite::FromPixels("checker", 16, 16, checker);
    // Only the left half of the checker is shown, 8 of its 16 columns, stretched over the full
    // width.
    raw->uvRect = ::Rect(0, 0, 0.5f, 1);
    Image* fire = Box(root, "Fire", 1150, 200, 100, 100, Color::white());
    fire->sprite = content::Icons::Fire();
    fire->gameObject()->AddComponent<TouchButton>()->buttonName = "Fire1";
    Image* stickBase = Box(root, "Stick", 1150, 340, 100, 100, Color(1, 1, 1, 0.3f));
    Image* knob = Box(stickBase->transform(), "Knob", 30, 30, 40, 40, Color::white());
    TouchStick* stick = stickBase->gameObject()->AddComponent<TouchStick>();
    stick->handle = knob->rectTransform();
    // Half the base's width, so at full tilt the knob's centre lies on the edge of the base.
    stick->radius = 50;
}

/// Runs the scenario frame by frame inside the windowed loop.
class Scenario : public Behaviour {
public:
    std::string dir;
    // Set only at the very end of Run, so a scenario stopped early by the frame limit or a missing
    // screenshot still fails the test.
    bool finished = false;
    int frames = 0;

    void Start() override { StartCoroutine(Run()); }
    void Update() override {
        // Ends the loop if the coroutine gets stuck on an await; otherwise the windowed run would
        // never return to the test.
        if (++frames > kMaxFrames) {
            ADD_FAILURE() << "the scenario did not finish in " << kMaxFrames << " frames";
            Engine::Current().Quit();
        }
    }

private:
    static Routine Frames(int n) {
        for (int i = 0; i < n; ++i) co_await NextFrame();
    }
    /// Asks for a screenshot of this frame and reads it back once it is saved.
    Routine Capture(const std::string& name, Shot& out) {
        const std::string path = dir + "/" + name + ".png";
        // Checks in these coroutines are EXPECT, not ASSERT, because a failing ASSERT uses a plain
        // return, which a coroutine may not contain.
        EXPECT_TRUE(Screenshot::Capture(path));
        // The request comes back before the file is there, so two frames pass before it is read.
        // out must stay alive across this wait; the callers keep it as a local of their own
        // coroutine.
        co_await Frames(2);
        EXPECT_TRUE(out.Load(path)) << path;
    }

    Routine Run() {
        Widgets& w = *gWidgets;
        co_await Frames(5);  // fonts, atlas and textures settle
        const Vector2 buttonSpot(60, 630);  // inside the button, left of its label
        const RectTransform* handle = w.slider->handleRect.get();

        Shot before;
        co_await Capture("before", before);
        // Every later check samples pixels or compares with this picture, so there is no point in
        // going on without it. Quit does not leave the coroutine, hence the co_return.
        if (before.rgba.empty()) {
            Engine::Current().Quit();
            co_return;
        }
        EXPECT_TRUE(before.Near(buttonSpot, kButtonColor)) << before.Describe(buttonSpot);
        for (size_t i = 0; i < w.textRects.size(); ++i)
            EXPECT_GT(before.Bright(w.textRects[i], 150), 150) << "no text drawn in panel " << i;
        EXPECT_GT(before.Dark(::Rect(44, 334, 200, 36), 200), 0) << "no placeholder text";  // grey placeholder
        // Row 535 is the middle of the track, and 40 to 340 is its full width.
        const float handleBefore = before.MeanX(535, 40, 340, kHandleColor);
        EXPECT_GT(handleBefore, 0.0f) << "slider handle not drawn";
        // Ties the drawn pixels to the layout: the handle must appear where its rectangle says it
        // is.
        EXPECT_NEAR(handleBefore, handle->screenRect().center().x, 3.0f);
        EXPECT_FALSE(before.Near(Vector2(60, 470), kCheckColor));  // toggle off
        const Vector2 scrollSpot(550, 140);
        const std::string scrollColourBefore = before.Describe(scrollSpot);

        // Press and hold the button: the pressed tint shows.
        PushMotion(buttonSpot, false);
        PushButton(buttonSpot, true);
        // The queued press has to be handled and drawn before the screenshot is requested.
        co_await Frames(2);
        Shot pressed;
        co_await Capture("pressed", pressed);
        EXPECT_TRUE(pressed.Near(buttonSpot, kButtonColor * 0.5f)) << pressed.Describe(buttonSpot);
        // A press alone must not count; the click comes with the release below.
        EXPECT_EQ(w.clicks, 0);
        PushButton(buttonSpot, false);
        co_await Frames(2);
        EXPECT_EQ(w.clicks, 1);

        // Drag the slider handle to about three quarters; flip the toggle; open the dropdown.
        PushDrag(handle->screenRect().center(), Vector2(40 + 10 + 280 * 0.75f, 535), 12);
        PushClick(Vector2(60, 470));
        PushClick(Vector2(150, 410));
        // The drag and both clicks are queued together and handled in order. The dropdown is
        // opened last, so its list cannot get in the way of the other two.
        co_await Frames(3);
        // The drag ends at x = 260, which is 210 of the 280 pixels of travel. The tolerance of
        // 0.02 allows about 5 pixels.
        EXPECT_NEAR(w.slider->value(), 0.75f, 0.02f);
        EXPECT_TRUE(w.toggle->isOn());
        EXPECT_TRUE(w.dropdown->isExpanded());
        if (w.dropdown->isExpanded()) {
            // List items are named by index and caption, so this name depends on Blue being the
            // third option. The lookup is guarded because a failed EXPECT carries on.
            Transform* blue = w.dropdown->listObject()->transform()->Find("Item 2: Blue");
            EXPECT_NE(blue, nullptr);
            if (blue) PushClick(blue->gameObject()->GetComponent<RectTransform>()->screenRect().center());
        }
        co_await Frames(3);
        EXPECT_FALSE(w.dropdown->isExpanded());
        EXPECT_EQ(w.dropdown->value(), 2);
        EXPECT_EQ(w.dropdown->captionText->text(), "Blue");

        // Type into the input field; scroll the list up by 150 units.
        PushClick(Vector2(190, 352));
        // The field must have taken the focus before any text events arrive.
        co_await Frames(2);
        EXPECT_TRUE(w.input->isFocused());
        PushText("Hi");
        // A second event checks that new text is added to what is there. Both are queued ahead of
        // the drag, so they arrive before the pointer is pressed elsewhere.
        PushText("5");
        PushDrag(Vector2(550, 60), Vector2(550, 210), 10);
        co_await Frames(3);
        EXPECT_EQ(w.input->text(), "Hi5");
        EXPECT_NEAR(w.scrollContent->anchoredPosition.y, 150.0f, 1.0f);
        // Position 1 is the top: 150 of the 400 units of range scrolled leaves 1 - 0.375 = 0.625.
        EXPECT_NEAR(w.scroll->verticalNormalizedPosition(), 0.625f, 0.01f);

        Shot after;
        co_await Capture("after", after);
        const float handleAfter = after.MeanX(535, 40, 340, kHandleColor);
        // From the low end to three quarters is 210 pixels, so 150 leaves room for rounding but
        // not for a handle that stayed put.
        EXPECT_GT(handleAfter, handleBefore + 150.0f) << "the handle did not move on screen";
        EXPECT_TRUE(after.Near(Vector2(60, 470), kCheckColor)) << after.Describe(Vector2(60, 470));
        EXPECT_TRUE(after.Near(buttonSpot, kButtonColor)) << after.Describe(buttonSpot);
        EXPECT_GT(after.Dark(::Rect(44, 334, 120, 36), 60), 20) << "typed text not drawn";
        // The sampled pixel was in row 0; after 150 units it lies 250 below the content's top, in
        // row 2.
        EXPECT_NE(after.Describe(scrollSpot), scrollColourBefore) << "the scroll view did not move on screen";
        // The masked content stays inside the viewport.
        EXPECT_FALSE(after.Near(Vector2(550, 250), Color(0.2f, 0.3f, 0.8f)));
        finished = true;
        Engine::Current().Quit();
    }
};

}  // namespace

class UiWindowTest : public UiFixture {};

TEST_F(UiWindowTest, WidgetsReactToSdlInputAndShowOnScreen) {
    // A video driver chosen through the environment may work without a display, so in that case
    // the test still tries.
    if (Application::NoDisplay() && !std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "no display";
    Widgets widgets;
    gWidgets = &widgets;
    TempDir shots;
    Scenario* scenario = nullptr;
    // The callback captures locals by reference, and the scene keeps using widgets afterwards, so
    // both must outlive the windowed run.
    SceneManager::RegisterScene(0, "UiWindowTest", [&](Scene&) {
        BuildWorld();
        BuildInterface(widgets);
        GameObject* go = GameObject::Create("Scenario");
        scenario = go->AddComponent<Scenario>();
        // UI_TEST_SHOT_DIR keeps the screenshots for a look.
        const char* keep = std::getenv("UI_TEST_SHOT_DIR");
        // An unset or empty variable falls back to the temporary folder. Setting dir after
        // AddComponent is early enough, as Run waits five frames before its first screenshot.
        scenario->dir = keep && *keep ? keep : shots.path();
    });
    engine.LoadSceneNow(0);
    LaunchOptions options;
    // Returns when the scenario quits the engine, or false if no window could be opened. The
    // options are fresh ones, without the fixture's headless setting.
    const bool windowed = Graphics::RunWindowed(engine, options);
    // Cleared before the skip below, which returns from the test, so the global never points at a
    // dead local.
    gWidgets = nullptr;
    if (!windowed) GTEST_SKIP() << "no window could be opened";
    ASSERT_NE(scenario, nullptr);
    EXPECT_TRUE(scenario->finished);
}
