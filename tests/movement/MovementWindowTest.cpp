// The movement yard in a real window: a scripted tour walks with the on-screen stick, climbs a
// wall, sprints, swims, turns the view with the look pad and looks through a 4X scope, saving a
// screenshot at each stop. The pictures are checked where the tour puts things.
#include "combat/AimBehaviour.h"
#include "combat/InteractiveWeapon.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/scenes/MovementTestScene.h"
#include "movement/BasicBehaviour.h"
#include "movement/MoveBehaviour.h"
#include "movement/PlayerSwiming.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/TempDir.h"
#include "support/TimedSteps.h"
#include "support/WindowGame.h"

namespace {

using Yard = content::MovementYard;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool Read(const std::string& path) { return Screenshot::ReadPng(path, width, height, rgba); }
    /// Pixel at screen coordinates (origin lower left).
    Color At(float sx, float sy) const {
        const int x = std::clamp(static_cast<int>(sx), 0, width - 1);
        const int y = std::clamp(height - 1 - static_cast<int>(sy), 0, height - 1);
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
};

/// What the tour saw, for the checks after the window closed.
struct TourLog {
    std::string folder;
    std::vector<std::string> shots;
    Vector3 onWall;
    bool climbed = false;
    bool sprinted = false;
    bool swam = false;
    float lookTurn = 0.0f;
    Vector3 playerScreen;  // where the player's chest was on screen at the first stop
    bool finished = false;
};
TourLog gTour;

/// Plays the tour: a list of timed steps, each run once when its time has come.
class Tour : public Behaviour {
public:
    void Start() override {
        GameObject* p = GameObject::Find("Player");
        player = p->transform();
        body = p->GetComponent<Rigidbody>();
        hub = p->GetComponent<BasicBehaviour>();
        mover = p->GetComponent<MoveBehaviour>();
        swim = p->GetComponent<PlayerSwiming>();
        anim = p->GetComponent<Animator>();
        cam = hub->GetCamScript();
        stick = Centre("Joystick");
        Build();
    }

    void Update() override {
        steps.Tick(Time::time());
        if (hub->IsSprinting()) gTour.sprinted = true;
        if (swim->InWater) gTour.swam = true;
    }

private:
    static Vector2 Centre(const std::string& name) {
        GameObject* go = GameObject::Find("ScreenHUD/EditableControl/" + name);
        return go ? go->GetComponent<RectTransform>()->screenRect().center() : Vector2();
    }
    void Shot(const std::string& name) {
        const std::string path = gTour.folder + "/" + name + ".png";
        Screenshot::Capture(path);
        gTour.shots.push_back(path);
    }
    void Place(const Vector3& at, float yaw) {
        body->SetPosition(at);
        body->SetRotation(Quaternion::Euler(0, yaw, 0));
        body->SetVelocity(Vector3::zero());
        hub->SetLastDirection(Quaternion::Euler(0, yaw, 0) * Vector3::forward());
        cam->angleH = yaw;
        cam->angleV = 5.0f;
    }
    /// The mouse's left button on the stick, pushed forward (a finger would do the same).
    void StickForward(bool held) {
        EventSystem::InjectPointer(-1, stick, true);
        EventSystem::InjectPointer(-1, stick + Vector2(0, 85), held);
    }

    void Build() {
        steps.StartAt(0.8f);
        auto at = [&](float dt, std::function<void()> fn) { steps.Add(dt, std::move(fn)); };
        // 1. Standing in the yard, the HUD over the view.
        at(0.0f, [this] {
            Camera* main = Camera::main();
            gTour.playerScreen = main->WorldToScreenPoint(player->position() + Vector3(0, 1.3f, 0));
            Shot("1_yard");
        });
        // 2. Walk into the 1.3 m wall with the on-screen stick and climb it.
        at(0.3f, [this] { Place({Yard::kWallX[1], 0, Yard::kWallFaceZ - 1.5f}, 0); });
        at(0.3f, [this] { StickForward(true); });
        at(0.6f, [this] {
            StickForward(false);
            input.Tap("Jump");
        });
        at(0.7f, [this] { Shot("2_climbing"); });
        at(2.0f, [this] {
            gTour.onWall = player->position();
            gTour.climbed = !mover->isClimbing && player->position().y > 1.2f;
            Shot("3_on_wall");
        });
        // 3. Sprint towards the shore with the keyboard's sprint, into the sea.
        at(0.2f, [this] {
            Place({0, 0, Yard::kShoreZ - 8.0f}, 0);
            input.SetAxis("Vertical", 1.0f);
            input.Hold("Sprint");
        });
        at(2.2f, [this] {
            input.Release("Sprint");
            input.SetAxis("Vertical", 0.6f);
        });
        // With the swimming offset the camera sits at the surface: looking down keeps it above.
        at(1.3f, [this] { cam->angleV = -12.0f; });
        at(0.3f, [this] { Shot("4_swimming"); });
        // 4. Turn the view with the look pad (a mouse drag over the right half).
        at(0.2f, [this] {
            input.ClearAxis("Vertical");
            look0 = cam->angleH;
            EventSystem::InjectPointer(-1, {900, 400}, true);
        });
        for (int i = 1; i <= 12; ++i)
            at(0.03f, [i] { EventSystem::InjectPointer(-1, {900.0f + 15.0f * i, 400}, true); });
        at(0.1f, [this] {
            EventSystem::InjectPointer(-1, {1080, 400}, false);
            gTour.lookTurn = cam->angleH - look0;
        });
        at(0.3f, [this] { Shot("5_looked_round"); });
        // 5. Back on land, through a 4X scope on a rifle in the right hand.
        at(0.2f, [this] {
            Place({0, 0, -10}, 0);
            Transform* hand = anim->GetBoneTransform(HumanBodyBones::RightHand);
            rifle = GameObject::Create("Rifle", hand)->transform();
            scopeCam = GameObject::Create("ScopeCam", rifle)->transform();
            scopeCam->SetLocalPosition({0, 0.08f, -0.2f});
            player->GetComponent<AimBehaviour>()->SetEnabled(false);  // the view is shown on its own
            anim->SetInteger("Weapon", 2);
            anim->SetBool("Aim", true);
        });
        at(0.6f, [this] {
            auto* record = rifle->gameObject()->AddComponent<InteractiveWeapon>();
            record->ScopeCam = scopeCam;
            record->CurrentScope = 3;
            cam->SetTargetOffsets(record);
        });
        at(1.0f, [this] { Shot("6_scope"); });
        at(0.3f, [] {
            gTour.finished = true;
            Engine::Current().Quit();
        });
    }

    ScriptedInput input;
    TimedSteps steps;
    Transform* player = nullptr;
    Rigidbody* body = nullptr;
    BasicBehaviour* hub = nullptr;
    MoveBehaviour* mover = nullptr;
    PlayerSwiming* swim = nullptr;
    Animator* anim = nullptr;
    ThirdPersonOrbitCam* cam = nullptr;
    Transform* rifle = nullptr;
    Transform* scopeCam = nullptr;
    Vector2 stick;
    float look0 = 0.0f;
};

void BuildTourScene(Scene& scene) {
    content::BuildMovementTestScene(scene);
    scene.CreateGameObject("Tour")->AddComponent<Tour>();
}

bool Brighter(const Color& a, float than) { return a.r + a.g + a.b > than; }

}  // namespace

TEST(MovementWindowTest, TourOfTheYard) {
    TempDir dir;
    gTour = TourLog{};
    gTour.folder = windowgame::ShotsFolder("MOVEMENT_SHOTS", dir.path());  // set it to keep the pictures
    const int code = windowgame::Play(dir.path(), 3, "Yard", BuildTourScene);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(gTour.finished) << "the tour did not run to its end";

    EXPECT_TRUE(gTour.climbed) << "on the wall at y " << gTour.onWall.y;
    EXPECT_TRUE(gTour.sprinted);
    EXPECT_TRUE(gTour.swam);
    EXPECT_GT(gTour.lookTurn, 5.0f);

    std::vector<Picture> pictures(gTour.shots.size());
    for (size_t i = 0; i < gTour.shots.size(); ++i) {
        ASSERT_TRUE(pictures[i].Read(gTour.shots[i])) << gTour.shots[i];
        EXPECT_EQ(pictures[i].width, 1280);
        EXPECT_EQ(pictures[i].height, 720);
    }
    ASSERT_EQ(pictures.size(), 6u);

    // The player's shirt where the camera maths puts the chest.
    const Color chest = pictures[0].At(gTour.playerScreen.x, gTour.playerScreen.y);
    EXPECT_GT(chest.g, chest.b) << "olive shirt (" << chest.r << ", " << chest.g << ", " << chest.b << ")";
    // The 4X scope blacks out the screen's sides and leaves the middle open.
    const Picture& scope = pictures[5];
    EXPECT_FALSE(Brighter(scope.At(30, 620), 0.05f));
    EXPECT_FALSE(Brighter(scope.At(1260, 460), 0.05f));
    EXPECT_TRUE(Brighter(scope.At(700, 420), 0.3f));
}
