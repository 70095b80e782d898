// A car in a real window: the player walks up, gets in, drives off with the car camera following,
// gets out, and the car is shot to a wreck. Screenshots are checked where the car stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "combat/PlayerHealthManager.h"
#include "content/scenes/TestIslandScene.h"
#include "content/templates/VehicleTemplates.h"
#include "match/MouseOrbitImproved.h"
#include "movement/BasicBehaviour.h"
#include "movement/CarController.h"
#include "movement/PlayerCarHandle.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/EventSystem.h"
#include "support/Picture.h"
#include "support/TempDir.h"
#include "support/TimedSteps.h"
#include "support/WindowGame.h"

namespace {

constexpr float kGround = 300.0f;
const Vector3 kCarAt(0.0f, kGround + 0.6f, 20.0f);

using windowgame::Picture;

struct DriveLog {
    std::string folder;
    std::vector<std::string> shots;
    std::vector<Vector3> carScreen;  // the car's body on screen at each shot
    bool offered = false, entered = false, carCamera = false, leftCar = false, wrecked = false;
    float driven = 0.0f;
    bool finished = false;
};
DriveLog gDrive;

class DriveTour : public Behaviour {
public:
    void Start() override {
        handle = Object::FindObjectOfType<PlayerCarHandle>();  // the player carries the profile's name
        body = handle->GetComponent<Rigidbody>();
        hub = handle->GetComponent<BasicBehaviour>();
        GameObject* go = Object::Instantiate(content::CarTemplate(), kCarAt, Quaternion::identity());
        car = go->GetComponent<CarController>();
        Build();
    }

    void Update() override {
        steps.Tick(Time::time());
    }

private:
    void Shot(const std::string& name) {
        const std::string path = gDrive.folder + "/" + name + ".png";
        Screenshot::Capture(path);
        gDrive.shots.push_back(path);
        gDrive.carScreen.push_back(Camera::main()->WorldToScreenPoint(car->transform()->TransformPoint({0, 0.45f, -1.0f})));
    }

    void Build() {
        steps.StartAt(1.5f);  // the car shows itself within a second of the camera coming near
        auto at = [&](float dt, std::function<void()> fn) { steps.Add(dt, std::move(fn)); };
        // 1. Beside the car's left side, facing it.
        at(0.0f, [this] {
            const Vector3 beside = kCarAt + Vector3(-2.4f, -0.6f, 0.0f);
            body->SetPosition(beside);
            body->SetRotation(Quaternion::Euler(0, 90, 0));
            body->SetVelocity(Vector3::zero());
            hub->SetLastDirection(Vector3::right());
        });
        at(0.5f, [this] {
            gDrive.offered = handle->EnterButton && handle->EnterButton->activeSelf();
            Shot("1_beside");
        });
        // 2. In, and off along the flat for three seconds.
        at(0.0f, [this] { input.Tap("CarEnter"); });
        at(0.3f, [this] {
            gDrive.entered = handle->Driving;
            gDrive.carCamera = car->carCamera && car->carCamera->enabled();
            start = car->transform()->position();
            input.SetAxis("Vertical", 1.0f);
        });
        at(3.0f, [this] {
            input.ClearAxis("Vertical");
            input.Hold("Jump");
        });
        at(2.5f, [this] {  // the camera swings behind the car two seconds after the last look
            input.Release("Jump");
            gDrive.driven = Vector3::Distance(start, car->transform()->position());
            Shot("2_driving");
        });
        // 3. Out, then the car is shot until it burns out.
        at(0.0f, [this] { input.Tap("CarExit"); });
        at(0.5f, [this] {
            gDrive.leftCar = !handle->Driving;
            for (int k = 0; k < 20; ++k) car->TakeDamage(30.0f, "Car");
        });
        at(1.0f, [this] {
            gDrive.wrecked = car->Destroyed && car->Destroyed->activeSelf();
            Shot("3_wreck");
        });
        at(0.3f, [] {
            gDrive.finished = true;
            Engine::Current().Quit();
        });
    }

    ScriptedInput input;
    TimedSteps steps;
    Rigidbody* body = nullptr;
    BasicBehaviour* hub = nullptr;
    PlayerCarHandle* handle = nullptr;
    CarController* car = nullptr;
    Vector3 start;
};

void BuildDriveScene(Scene& scene) {
    content::TestIslandSettings s;
    s.gridSide = 2;
    s.totalEnemyCount = 1;
    s.groundHeight = kGround;
    content::BuildTestIsland(scene, s);
    scene.CreateGameObject("DriveTour")->AddComponent<DriveTour>();
}

}  // namespace

TEST(CarWindowTest, WalkUpDriveOffGetOutAndShootTheCarToAWreck) {
    TempDir dir;
    gDrive = DriveLog{};
    gDrive.folder = windowgame::ShotsFolder("CAR_SHOTS", dir.path());  // set it to keep the pictures
    const int code = windowgame::Play(dir.path(), 3, "DriveYard", BuildDriveScene);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(gDrive.finished) << "the tour did not run to its end";
    EXPECT_TRUE(gDrive.offered);
    EXPECT_TRUE(gDrive.entered);
    EXPECT_TRUE(gDrive.carCamera);
    EXPECT_GT(gDrive.driven, 10.0f);
    EXPECT_TRUE(gDrive.leftCar);
    EXPECT_TRUE(gDrive.wrecked);

    ASSERT_EQ(gDrive.shots.size(), 3u);
    std::vector<Picture> pictures(3);
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(pictures[i].Read(gDrive.shots[i])) << gDrive.shots[i];
    // The camera follows the car: it is on screen, in its red paint, while driven.
    const Vector3 s = gDrive.carScreen[1];
    ASSERT_GT(s.z, 0.0f);
    EXPECT_GT(s.x, 200.0f);
    EXPECT_LT(s.x, 1080.0f);
    const Color paint = pictures[1].At(s.x, s.y);
    EXPECT_GT(paint.r, paint.g + paint.b) << "red paint (" << paint.r << ", " << paint.g << ", " << paint.b << ")";
    // The wreck is black where the paint was.
    const Vector3 w = gDrive.carScreen[2];
    const Color wreck = pictures[2].At(w.x, w.y);
    EXPECT_LT(wreck.r + wreck.g + wreck.b, 0.6f) << "burnt (" << wreck.r << ", " << wreck.g << ", " << wreck.b << ")";
}
