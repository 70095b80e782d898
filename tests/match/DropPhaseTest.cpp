/*
 * Flies an aircraft over a test island and checks what follows: leaving it by choice or by force,
 * the fall, the parachute and the landing, then the supply flight and its crate. StartFlight loads
 * the island and fills drop and plane, so it comes before any use of them. The tests then run
 * frames until a condition holds or a time limit passes. Step ties the checks together: 0 aboard,
 * 1 falling, 2 under the parachute, 3 landed. A crate on the ground and the orbit camera are
 * tested without a flight, the camera in an engine of its own.
 */
#include "match/MatchFixture.h"

#include "match/AirCraft.h"
#include "match/AirDrop.h"
#include "match/CaratBox.h"
#include "match/EnymyPerachute.h"
#include "match/MapController.h"
#include "match/MouseOrbitImproved.h"
#include "match/PerachuteControl.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace {

// The test island with an aircraft flying east from x = -1000 at 700 m over a floor at 300 m, the
// jump area 200 m around the centre.
class DropPhaseTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Controls::Install();
    }

    // The assertions in here leave only this function, not the test that called it. After a failed
    // look-up the caller runs on with a null drop or plane.
    void StartFlight(int bots = 0, float flightEnd = 1500.0f) {
        content::TestIslandSettings s;
        s.gridSide = 4;
        s.totalEnemyCount = bots;
        s.aircraft = true;
        s.flightEnd = flightEnd;
        SceneManager::RegisterScene(1, "Menu", [](Scene& scene) { scene.CreateGameObject("MenuCanvas"); });
        SceneManager::RegisterScene(2, "Island", [s](Scene& scene) { content::BuildTestIsland(scene, s); });
        engine.LoadSceneNow(2);
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        drop = Object::FindObjectOfType<PerachuteControl>();
        plane = Object::FindObjectOfType<AirCraft>();
        ASSERT_NE(drop, nullptr);
        ASSERT_NE(plane, nullptr);
        engine.RunFrame(kDt);
    }

    /// Runs frames until `done` holds or `seconds` have passed; false on time-out.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // The condition is tested before the clock, so one that already holds returns true without
        // running a frame, and one met in the last frame still counts.
        const double end = Time::time() + seconds;
        while (!done()) {
            if (Time::time() > end) return false;
            engine.RunFrame(kDt);
        }
        return true;
    }

    /// A flight with one bot, the player jumping at once: the first bot out of the aircraft, half a
    /// second into its fall (null when none left in time).
    AIController* FallingBot() {
        Profile(2);
        StartFlight(/*bots*/ 1);
        ScriptedInput input;
        input.Tap("Jump");
        // The enemy list stays empty while the bot is aboard, so its first entry marks the moment
        // the bot is out.
        if (!RunUntil([&] { return !gc->enemy.empty(); }, 5.0)) return nullptr;
        AIController* bot = gc->enemy[0].get();
        Run(0.5);
        return bot;
    }

    float HeightAboveFloor() const { return drop->transform()->position().y - 300.0f; }

    PerachuteControl* drop = nullptr;
    AirCraft* plane = nullptr;
};

TEST_F(DropPhaseTest, APlayerWhoNeverJumpsIsThrownOutOnLeavingTheJumpArea) {
    Profile(2);
    StartFlight();
    // In the aircraft: the player rides along, the jump button shows inside the area only.
    Run(5.0);
    EXPECT_EQ(drop->Step, 0);
    EXPECT_NEAR(drop->transform()->position().x, plane->transform()->position().x, 2.0f);
    EXPECT_FALSE(drop->OpenButton->activeSelf());
    // The area starts at x = -200. Waiting until -190 puts the aircraft clearly inside before the
    // button is looked at.
    ASSERT_TRUE(RunUntil([&] { return plane->transform()->position().x > -190.0f; }, 30.0));
    EXPECT_TRUE(drop->OpenButton->activeSelf());
    EXPECT_FALSE(gc->PlayerJumped);
    ASSERT_TRUE(RunUntil([&] { return drop->Jumped; }, 30.0));
    // The far edge of the area is x = 200. The 2 m leave room for the distance flown within a
    // frame.
    EXPECT_NEAR(drop->transform()->position().x, 200.0f, 2.0f);
    EXPECT_EQ(drop->Step, 1);
    EXPECT_TRUE(gc->PlayerJumped);
    EXPECT_FALSE(drop->OpenButton->activeSelf());
}

TEST_F(DropPhaseTest, JumpIsAcceptedBeforeTheJumpArea) {
    Profile(2);
    StartFlight();
    Run(3.0);
    ScriptedInput input;
    input.Tap("Jump");
    Run(0.1);
    EXPECT_TRUE(drop->Jumped);
    // This is some 500 m before the area begins, where the on-screen button is still hidden. The
    // button's visibility does not decide whether a jump is taken.
    EXPECT_LT(drop->transform()->position().x, -700.0f);
}

TEST_F(DropPhaseTest, ParachuteOpensByItselfAt250MetresAndThePlayerLandsOnFoot) {
    Profile(2);
    StartFlight();
    Run(4.5);  // past the set-up: the fall's controls are up
    EXPECT_FALSE(drop->PlayerControls->activeSelf());
    EXPECT_TRUE(drop->PerachuteRIG->activeSelf());
    ScriptedInput input;
    input.Tap("Jump");
    // This wait has to come first. Step is 0 aboard, so waiting straight away for it to differ
    // from 1 would end at once, before the fall.
    ASSERT_TRUE(RunUntil([&] { return drop->Step == 1; }, 1.0));
    ASSERT_TRUE(RunUntil([&] { return drop->Step != 1; }, 60.0));
    EXPECT_EQ(drop->Step, 2);
    EXPECT_LE(HeightAboveFloor(), 250.0f);
    // The parachute opens in the first frame found at or below 250 m. The lower bound allows for
    // the fall within that frame and fails if the opening comes late.
    EXPECT_GT(HeightAboveFloor(), 248.0f);
    // Gravity is off under the parachute and must be back on after the landing, which is checked
    // further down.
    EXPECT_FALSE(drop->GetComponent<Rigidbody>()->useGravity());

    ASSERT_TRUE(RunUntil([&] { return drop->Step == 3; }, 60.0));
    // The drop component switches itself off once its work is done, and the walking controls, the
    // physics body and the normal camera take over. Each of these is checked, as a missed one
    // would leave the player stuck between two modes.
    EXPECT_FALSE(drop->enabled());
    EXPECT_NEAR(HeightAboveFloor(), 0.0f, 0.7f);
    EXPECT_TRUE(drop->PlayerControls->activeSelf());
    EXPECT_FALSE(drop->PerachuteRIG->activeSelf());
    EXPECT_FALSE(drop->Perachute->activeSelf());
    auto* body = drop->GetComponent<Rigidbody>();
    EXPECT_TRUE(body->useGravity());
    EXPECT_FALSE(body->isKinematic());
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->GetComponent<ThirdPersonOrbitCam>()->enabled());
    EXPECT_FALSE(cam->GetComponent<MouseOrbitImproved>()->enabled());
}

TEST_F(DropPhaseTest, ABotShotInTheAirLandsAtOnce) {
    AIController* bot = FallingBot();
    ASSERT_NE(bot, nullptr);
    auto* fall = bot->GetComponent<EnymyPerachute>();
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->Step, 1);
    EXPECT_GT(bot->transform()->position().y, 600.0f);  // it left from the aircraft
    KillBot(bot, "Hero");
    engine.RunFrame(kDt);
    EXPECT_EQ(fall->Step, 3);
    EXPECT_FALSE(fall->enabled());
    EXPECT_FALSE(fall->Perachute->activeSelf());
    // Landing here is a change of state only: the fall component ends and the parachute hides,
    // while the body is still high in the air one frame after the shot.
    EXPECT_GT(bot->transform()->position().y, 600.0f);
}

TEST_F(DropPhaseTest, ABotFallingUnderTheIslandDiesByTheFall) {
    // The capture starts before the bot falls, so that the kill line is in it.
    LogCapture log;
    AIController* bot = FallingBot();
    ASSERT_NE(bot, nullptr);
    auto* fall = bot->GetComponent<EnymyPerachute>();
    ASSERT_NE(fall, nullptr);
    ASSERT_EQ(fall->Step, 1);
    // Slipped through every floor: far below the island, still falling.
    bot->transform()->SetPosition(Vector3(bot->transform()->position().x, -2000.0f, bot->transform()->position().z));
    Run(3);
    EXPECT_LT(bot->HEALTH, 0.0f);
    EXPECT_EQ(bot->KillerName, "FALL");
    EXPECT_TRUE(log.Contains("kill: FALL -> " + bot->gameObject()->name() + " weapon 101"));
    // The bot has had 3 s below the island by now. The death must still count once, not again in
    // later frames.
    EXPECT_EQ(gc->Killed, 1);
}

TEST_F(DropPhaseTest, SupplyFlightAimsWhereThePlayerStoodWhenItBeganAndStaysOffTheMinimap) {
    Profile(2);
    StartFlight(0, /*flightEnd*/ 3000.0f);  // the first flight ends after the player has landed
    // Set while the first flight is still under way, so that the pause before the supply flight is
    // already the short one.
    plane->AirDropPauseTime = 5.0f;
    ASSERT_TRUE(plane->ownDot);
    EXPECT_TRUE(plane->ownDot->gameObject()->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return drop->Step == 3; }, 120.0));  // thrown out and landed
    // Count reaches 1 when the first flight is over. From then on the aircraft's dot must stay
    // hidden, also during the supply flight.
    ASSERT_TRUE(RunUntil([&] { return plane->Count == 1; }, 120.0));
    EXPECT_FALSE(plane->ownDot->gameObject()->activeSelf());
    // The player stands somewhere when the supply flight begins, then walks away.
    Rigidbody* body = drop->GetComponent<Rigidbody>();
    // A kinematic body is not moved by gravity or collisions, so the player stays exactly where
    // the test puts it.
    body->SetIsKinematic(true);
    body->SetPosition({300, 300, 250});
    ASSERT_TRUE(RunUntil([&] { return plane->flying(); }, 10.0));
    EXPECT_FLOAT_EQ(plane->speed, plane->AirDropspeed);
    EXPECT_EQ(plane->playerPos.x, 300.0f);
    EXPECT_EQ(plane->playerPos.z, 250.0f);
    // The height is not the player's own 300 m: the aim takes x and z from the player and a height
    // between 500 and 600 m.
    EXPECT_GE(plane->playerPos.y, 500.0f);
    EXPECT_LT(plane->playerPos.y, 600.0f);
    // The new place is about 814 m from the old one, so a crate aimed at the player's present
    // position would miss the check below by far.
    body->SetPosition({-300, 300, -300});
    ASSERT_TRUE(RunUntil([&] { return plane->droped; }, 60.0));
    EXPECT_FALSE(plane->ownDot->gameObject()->activeSelf());
    AirDrop* crate = Object::FindObjectOfType<AirDrop>();
    ASSERT_NE(crate, nullptr);
    const Vector3 at = crate->transform()->position();
    // Measured on the ground plane, as the crate is still high up at this moment.
    EXPECT_LE(Vector2::Distance(Vector2(at.x, at.z), Vector2(300, 250)), 101.0f);

    // It sinks at 4 m/s, lands, lets its parachute go and shows its smoke.
    Run(1.0);
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->velocity().y, -4.0f, 0.01f);
    // At 4 m/s the time limit covers a descent of 480 m.
    ASSERT_TRUE(RunUntil([&] { return crate->isGrounded; }, 120.0));
    EXPECT_TRUE(crate->Smoke->activeSelf());
    EXPECT_EQ(crate->Pera->transform()->parent(), nullptr);
    Run(5.1);
    // The parachute was cut loose at the landing, so it has to remove itself. The reference turns
    // false once it is destroyed, about 5 s later.
    EXPECT_FALSE(crate->Pera);
}

TEST_F(DropPhaseTest, GroundCrateSettlesOnTheFloorAndExpires) {
    Profile(2);
    // No flight is started in this test, so drop and plane stay null.
    StartMatch(0, true);
    GameObject* box = GameObject::Create("Crate");
    box->SetLayer(2);
    box->transform()->SetPosition({10, 310, 10});
    auto* crate = box->AddComponent<CaratBox>();
    // The crate destroys itself later. This reference then reads as false, where the plain pointer
    // would be left dangling.
    const Ref<GameObject> held(box);
    engine.RunFrame(kDt);
    engine.RunFrame(kDt);
    EXPECT_TRUE(crate->ground);
    // From 310 m it reaches its rest height, 0.2 m above the floor, within two frames. That is far
    // too quick for a fall, so the crate is set down on the floor it finds below.
    EXPECT_NEAR(box->transform()->position().y, 300.2f, 1e-3f);
    // Still there after 39 s and gone after 40.5 s, which brackets its lifetime.
    Run(39.0);
    EXPECT_TRUE(held);
    Run(1.5);
    EXPECT_FALSE(held);
}

}  // namespace

namespace {

TEST(MouseOrbitImprovedTest, AirModeOrbitsAndCarModeSwingsBehindAfterTwoQuietSeconds) {
    Engine engine;
    SceneManager::RegisterScene(0, "S", [](Scene&) {});
    engine.LoadSceneNow(0);
    Controls::Install();
    GameObject* plane = GameObject::Create("Plane");
    plane->transform()->SetPositionAndRotation({100, 500, 0}, Quaternion::Euler(0, 90, 0));
    auto* orbit = GameObject::Create("Cam")->AddComponent<MouseOrbitImproved>();
    orbit->AirCraft = plane->transform();
    orbit->TargetAirCarft = true;
    engine.RunFrame(1.0 / 60);
    {
        ScriptedInput input;
        input.SetAxis("Mouse X", 5.0f, 1);  // 5 x 120 x 0.02 = 12 degrees of yaw
        engine.RunFrames(3, 1.0 / 60);
    }
    // Three frames have run but the yaw is 12 degrees, not 36: the scripted axis counts for one
    // frame only.
    EXPECT_NEAR(orbit->x, 12.0f, 1e-3f);
    // The expected place is 15 m back along the camera's own angles, raised by Pheight. The
    // aircraft's heading of 90 degrees plays no part in it.
    const Vector3 want = Vector3(100, 500, 0) + Quaternion::Euler(orbit->y, orbit->x, 0) * Vector3(0, 0, -15.0f) +
                         Vector3(0, orbit->Pheight, 0);
    EXPECT_LT(Vector3::Distance(orbit->transform()->position(), want), 1e-3f);
    // Air mode always orbits, however long nobody looks.
    engine.RunFor(3.0, 1.0 / 60);
    EXPECT_NEAR(orbit->x, 12.0f, 1e-3f);

    // Following a car: after 2 quiet seconds the camera swings round behind it (yaw 90: behind is -x).
    orbit->TargetAirCarft = false;
    // The same object now serves as the car. Its heading of 90 degrees is what the yaw has to
    // reach from 12.
    orbit->target = plane->transform();
    engine.RunFor(10.0, 1.0 / 60);
    const Vector3 p = orbit->transform()->position();
    // The camera eases into place, so nine tenths of the full distance behind the car is enough.
    EXPECT_LT(p.x, 100.0f - orbit->CarDistance * 0.9f);
    EXPECT_NEAR(p.z, 0.0f, 0.5f);
    EXPECT_NEAR(orbit->x, 90.0f, 1.0f);
}

}  // namespace
