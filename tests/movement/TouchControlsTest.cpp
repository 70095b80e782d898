// The touch controls of the yard drive the player: the stick walks, the look pad turns the view,
// the sprint toggle sprints until the player stops. The mouse's left button is a finger here.
#include "movement/MovementFixture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchButton.h"

namespace {
constexpr int kMouse = -1;
constexpr const char* kButtons[] = {"Fire1", "Aim", "Jump", "Sprint", "Cover", "R", "Q", "Change", "Weapon0",
                                    "Weapon1", "Weapon2", "Aidkit", "ToggelCamera", "Aura", "Pause", "CarEnter",
                                    "CarExit"};

Vector2 CentreOf(const char* name) {
    GameObject* go = GameObject::Find(std::string("ScreenHUD/EditableControl/") + name);
    return go ? go->GetComponent<RectTransform>()->screenRect().center() : Vector2(-1, -1);
}
}  // namespace

TEST_F(MovementFixture, EveryControlHasItsButton) {
    Transform* root = GameObject::Find("ScreenHUD/EditableControl")->transform();
    for (const char* name : kButtons) {
        Transform* t = root->Find(name);
        ASSERT_NE(t, nullptr) << name;
        auto* b = t->GetComponent<TouchButton>();
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->buttonName, name);
        EXPECT_EQ(b->toggleMode, std::string(name) == "Sprint") << name;
    }
    EXPECT_FALSE(root->Find("CarEnter")->gameObject()->activeSelf());
    EXPECT_EQ(mover->SprintButton.get(), root->Find("Sprint")->GetComponent<TouchButton>());
}

TEST_F(MovementFixture, StickWalksAndLookPadTurns) {
    PlaceAt({0, 0, -18});
    const Vector2 stick = CentreOf("Joystick");
    ASSERT_LT(stick.x, 640.0f) << "bottom left";
    ASSERT_LT(stick.y, 360.0f);
    EventSystem::InjectPointer(kMouse, stick, true);
    EventSystem::InjectPointer(kMouse, stick + Vector2(0, 85), true);
    Frames(2);
    EXPECT_FLOAT_EQ(hub->GetV(), 1.0f);
    const float z0 = player->position().z;
    Run(0.5);
    EXPECT_GT(player->position().z - z0, 1.0f);
    EventSystem::InjectPointer(kMouse, stick + Vector2(0, 85), false);
    Frames(2);
    EXPECT_FLOAT_EQ(hub->GetV(), 0.0f);

    // Dragging on the right half of the screen turns the view right.
    const float h0 = cam->angleH;
    const Vector2 from(1000, 450);
    EventSystem::InjectPointer(kMouse, from, true);
    for (int i = 1; i <= 10; ++i) {
        EventSystem::InjectPointer(kMouse, from + Vector2(8.0f * i, 0), true);
        Frames(1);
    }
    EventSystem::InjectPointer(kMouse, from + Vector2(80, 0), false);
    Frames(2);
    EXPECT_GT(cam->angleH - h0, 5.0f);
}

TEST_F(MovementFixture, SprintToggleRunsOnUntilTheStickPullsBack) {
    PlaceAt({0, 0, -18});
    input.SetAxis("Vertical", 0.3f);
    Frames(2);
    EventSystem::Tap(CentreOf("Sprint"));
    Frames(3);
    EXPECT_TRUE(mover->SprintButton->pressed());
    EXPECT_TRUE(hub->IsSprinting());
    EXPECT_FLOAT_EQ(hub->GetV(), 1.0f);
    // Letting go of the stick keeps the sprint running forward.
    input.ClearAxis("Vertical");
    Run(0.5);
    EXPECT_TRUE(hub->IsSprinting());
    EXPECT_NEAR(anim->GetFloat("Speed"), 2.0f, 0.05f);
    // Pulling back switches the toggle off.
    input.SetAxis("Vertical", -1.0f);
    Frames(2);
    EXPECT_FALSE(mover->SprintButton->pressed());
    EXPECT_FALSE(Controls::GetButton("Sprint"));
    input.ClearAxis("Vertical");
    Frames(2);
    EXPECT_FALSE(hub->IsSprinting());
    EXPECT_FLOAT_EQ(hub->GetV(), 0.0f);
}
