// The camera keeps to the player while the player runs and sprints across the arena.
#include <gtest/gtest.h>

#include "content/scenes/ArenaScene.h"
#include "movement/BasicBehaviour.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"

namespace {
constexpr double kDt = 1.0 / 60.0;
constexpr float kFollowMargin = 0.5f;  // metres the smoothed offsets may trail their targets
}  // namespace

// SetUp loads the arena afresh for a test and keeps raw pointers into its scene, so player, body
// and cam are usable only while engine holds that scene.
class CameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        Random::InitState(11);
        Controls::Install();
        content::ArenaSettings s;
        s.navMesh = false;
        SceneManager::RegisterScene(3, "Arena", [s](Scene& scene) { content::BuildArenaScene(scene, s); });
        engine.LoadSceneNow(3);
        player = GameObject::Find("Player")->transform();
        cam = GameObject::Find("Main Camera")->GetComponent<ThirdPersonOrbitCam>();
        body = player->GetComponent<Rigidbody>();
        ASSERT_TRUE(player && cam && body);
        // One second of simulation lets the scene settle first, so home is a resting position that
        // each run can return to.
        engine.RunFor(1.0, kDt);
        home = player->position();
    }
    void TearDown() override { PlayerPrefs::Close(); }

    // Reads the offsets at the moment of the call, and takes the length of their sum plus the
    // margin as the largest Gap allowed.
    float Reach() const { return (cam->pivotOffset + cam->camOffset).magnitude() + kFollowMargin; }
    float Gap() const { return Vector3::Distance(cam->transform()->position(), player->position()); }

    TempDir dir;
    Engine engine;
    ScriptedInput input;
    Transform* player = nullptr;
    Rigidbody* body = nullptr;
    Vector3 home;
    ThirdPersonOrbitCam* cam = nullptr;
};

TEST_F(CameraFollowTest, RunningAndSprintingKeepTheCameraAtItsOffset) {
    // Holding the stick forward runs, and sprints after a second; the sprint button sprints at once.
    for (const double dt : {1.0 / 60.0, 1.0 / 24.0, 1.0 / 12.0}) {
        for (const bool sprint : {false, true}) {
            SCOPED_TRACE(testing::Message() << (sprint ? "sprint" : "run") << " at frames of " << dt << " s");
            body->SetPosition(home);
            body->SetVelocity(Vector3::zero());
            // Settles at the fixed kDt whatever dt is, so the jump back to home is not measured as
            // camera lag.
            engine.RunFor(0.5, kDt);
            const Vector3 start = player->position();
            input.SetAxis("Vertical", 1.0f);
            if (sprint) input.Hold("Sprint");
            float worst = 0.0f;
            for (double t = 0.0; t < 3.0; t += dt) {
                engine.RunFrame(dt);
                // Keeps the largest gap of the run, so a lag in a single frame fails the test.
                worst = Mathf::Max(worst, Gap());
            }
            // Guards the camera check: a player standing still would pass it trivially. 12 m in 3
            // s means over 4 m/s on average.
            EXPECT_GT(Vector3::Distance(player->position(), start), 12.0f) << "the player ran and sprinted";
            EXPECT_LE(worst, Reach());
            // Releases stick and button, so the next run settles without input.
            input.Clear();
        }
    }
}
