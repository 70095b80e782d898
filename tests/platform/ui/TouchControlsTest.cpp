// On-screen controls feeding Controls: a held TouchButton holds its named button (toggle mode
// flips it), the stick's offset becomes the move axes, the look pad's drags become look deltas.
#include "platform/input/Controls.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchLookPad.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UiTestSupport.h"

using namespace uitest;

class TouchControlsTest : public UiFixture {
protected:
    TouchControlsTest() {
        Controls::Install();
        canvas = MakeCanvas();
    }
    Canvas* canvas;
};

TEST_F(TouchControlsTest, HeldTouchButtonHoldsItsControl) {
    Image* img = MakeImage(canvas->transform(), "FireButton", 1000, 100, 120, 120);
    TouchButton* fire = img->gameObject()->AddComponent<TouchButton>();
    fire->buttonName = "Fire1";
    EventSystem::InjectPointer(0, Vector2(1060, 160), true);
    Frame();  // handled this frame; Controls latches it at the start of the next
    EXPECT_TRUE(fire->pressed());
    Frame();
    EXPECT_TRUE(Controls::GetButton("Fire1"));
    EXPECT_TRUE(Controls::GetButtonDown("Fire1"));
    // A second finger on it and the first lifting keep it held; the last lifting releases it.
    EventSystem::InjectPointer(1, Vector2(1070, 170), true);
    EventSystem::InjectPointer(0, Vector2(1060, 160), false);
    Frame(2);
    EXPECT_TRUE(Controls::GetButton("Fire1"));
    EXPECT_FALSE(Controls::GetButtonDown("Fire1"));
    // Sliding off the button does not let go; lifting anywhere does.
    EventSystem::InjectPointer(1, Vector2(300, 300), true);
    Frame(2);
    EXPECT_TRUE(Controls::GetButton("Fire1"));
    EventSystem::InjectPointer(1, Vector2(300, 300), false);
    Frame(2);
    EXPECT_FALSE(Controls::GetButton("Fire1"));
    // A tap inside one frame still shows as a press.
    EventSystem::Tap(Vector2(1060, 160));
    Frame();
    Frame();
    EXPECT_TRUE(Controls::GetButtonDown("Fire1"));
    // Hiding the button releases it.
    EventSystem::InjectPointer(2, Vector2(1060, 160), true);
    Frame(2);
    EXPECT_TRUE(Controls::GetButton("Fire1"));
    img->gameObject()->SetActive(false);
    Frame(2);
    EXPECT_FALSE(Controls::GetButton("Fire1"));
}

TEST_F(TouchControlsTest, ToggleModeFlipsOnEachPress) {
    TouchButton* sprint = MakeImage(canvas->transform(), "Sprint", 0, 0, 100, 100)->gameObject()->AddComponent<TouchButton>();
    sprint->buttonName = "Sprint";
    sprint->toggleMode = true;
    EventSystem::Tap(Vector2(50, 50));
    Frame(3);
    EXPECT_TRUE(Controls::GetButton("Sprint"));  // stays on after the finger lifted
    EventSystem::Tap(Vector2(50, 50));
    Frame(3);
    EXPECT_FALSE(Controls::GetButton("Sprint"));
}

TEST_F(TouchControlsTest, ButtonImageShowsTheControlColour) {
    Image* img = MakeImage(canvas->transform(), "Reload", 0, 0, 100, 100);
    TouchButton* b = img->gameObject()->AddComponent<TouchButton>();
    b->buttonName = "Reload";
    Controls::SetButtonColor("Reload", Color(1, 0, 0, 1));
    Frame();
    EXPECT_EQ(img->color, Color(1, 0, 0, 1));
    EventSystem::InjectPointer(0, Vector2(50, 50), true);
    Frame();
    EXPECT_EQ(img->color, Color(0.7f, 0, 0, 1));
}

TEST_F(TouchControlsTest, StickOffsetDrivesTheMoveAxes) {
    GameObject* stickObject = MakeRect(canvas->transform(), "Stick", 100, 100, 200, 200);  // centre (200, 200)
    stickObject->AddComponent<Image>();
    RectTransform* handle = RectTransform::Ensure(GameObject::Create("Handle", stickObject->transform()));
    handle->sizeDelta = Vector2(60, 60);
    handle->gameObject()->AddComponent<Image>();
    TouchStick* stick = stickObject->AddComponent<TouchStick>();
    stick->radius = 80;
    stick->handle = handle;
    struct Case {
        Vector2 finger;
        Vector2 axes;
    };
    const Case cases[] = {
        {{240, 200}, {0.5f, 0.0f}},
        {{200, 120}, {0.0f, -1.0f}},
        {{400, 200}, {1.0f, 0.0f}},                  // beyond the radius: full tilt
        {{300, 300}, {0.70710678f, 0.70710678f}},  // clamped to the circle
        {{204, 200}, {0.0f, 0.0f}},                  // inside the dead zone
    };
    EventSystem::InjectPointer(4, Vector2(200, 200), true);
    Frame();
    for (const Case& c : cases) {
        EventSystem::InjectPointer(4, c.finger, true);
        Frame(2);
        EXPECT_NEAR(Controls::GetAxis("Horizontal"), c.axes.x, 1e-4f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(Controls::GetAxis("Vertical"), c.axes.y, 1e-4f) << c.finger.x << "," << c.finger.y;
    }
    EXPECT_NEAR(handle->anchoredPosition.x, 4.0f, 1e-4f);  // the handle follows even in the dead zone
    // Another finger does not steal the stick.
    EventSystem::InjectPointer(5, Vector2(150, 200), true);
    Frame(2);
    EXPECT_NEAR(Controls::GetAxis("Horizontal"), 0.0f, 1e-4f);
    EventSystem::InjectPointer(4, Vector2(280, 200), true);
    Frame(2);
    EXPECT_NEAR(Controls::GetAxis("Horizontal"), 1.0f, 1e-4f);
    EventSystem::InjectPointer(4, Vector2(280, 200), false);
    Frame(2);
    EXPECT_EQ(Controls::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(handle->anchoredPosition, Vector2::zero());
}

TEST_F(TouchControlsTest, LookPadDragsBecomeLookDeltas) {
    GameObject* pad = MakeRect(canvas->transform(), "LookPad", 640, 0, 640, 720);
    pad->AddComponent<Image>()->color = Color::clear();
    TouchLookPad* look = pad->AddComponent<TouchLookPad>();
    look->sensitivity = 0.5f;
    EventSystem::InjectPointer(0, Vector2(900, 300), true);
    Frame(2);
    EXPECT_EQ(Controls::GetAxis("Mouse X"), 0.0f);
    EventSystem::InjectPointer(0, Vector2(910, 304), true);
    EventSystem::InjectPointer(1, Vector2(700, 100), true);  // a second finger on the pad is ignored
    EventSystem::InjectPointer(1, Vector2(760, 160), true);
    Frame(2);
    EXPECT_NEAR(Controls::GetAxis("Mouse X"), 5.0f, 1e-4f);
    EXPECT_NEAR(Controls::GetAxis("Mouse Y"), 2.0f, 1e-4f);  // finger up is looking up
    Frame();
    EXPECT_EQ(Controls::GetAxis("Mouse X"), 0.0f);  // used once
}
