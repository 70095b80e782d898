// The behaviour hub: stick filtering, sprinting and its ends, and which behaviour runs.
#include "movement/MovementFixture.h"

namespace {

/// A stand-in player behaviour that counts what the hub asks of it.
template <int N>
class Probe : public GenericBehaviour {
public:
    // The counters only go up, so a test that asks whether a probe ran during some stretch of time
    // copies the count first and compares afterwards. The template number makes each alias a
    // separate component type, so several probes can sit on one player and be told apart.
    int fixedSteps = 0;
    int lateUpdates = 0;
    int overridden = 0;
    void LocalFixedUpdate() override { ++fixedSteps; }
    void LocalLateUpdate() override { ++lateUpdates; }
    void OnOverride() override { ++overridden; }
};
using Current = Probe<1>;
using Overrider = Probe<2>;
using SecondOverrider = Probe<3>;

}  // namespace

// One stick position and what the hub must make of it: `horizontal` and `vertical` go in as raw
// axes, `h` and `v` are expected back from GetH and GetV.
struct StickCase {
    float horizontal, vertical;
    float h, v;
};

class StickFilterTest : public MovementFixture, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickFilterTest, SmallSideTiltIsNothingAndMoreThanHalfIsFull) {
    const StickCase& c = GetParam();
    PlaceAt({0, 0, -10});
    input.SetAxis("Horizontal", c.horizontal);
    input.SetAxis("Vertical", c.vertical);
    Frames(2);
    EXPECT_FLOAT_EQ(hub->GetH(), c.h);
    EXPECT_FLOAT_EQ(hub->GetV(), c.v);
    EXPECT_FLOAT_EQ(anim->GetFloat("V"), c.v) << "the animator gets the filtered forward input undamped";
    // Moving is judged on the filtered values, so a stick tilted 0.05 to the side counts as
    // standing still.
    EXPECT_EQ(hub->IsMoving(), c.h != 0.0f || c.v != 0.0f);
}

// The cases sit on both sides of each limit. Sideways, 0.05 and -0.09 become 0 while 0.15 passes
// unchanged. Forward, 0.6 becomes 1 and -0.6 becomes -1, but exactly 0.5 stays 0.5, because only
// more than half counts as full.
INSTANTIATE_TEST_SUITE_P(Inputs, StickFilterTest,
                         ::testing::Values(StickCase{0.0f, 0.6f, 0.0f, 1.0f}, StickCase{0.05f, 0.0f, 0.0f, 0.0f},
                                           StickCase{-0.09f, 0.4f, 0.0f, 0.4f}, StickCase{0.15f, -0.6f, 0.15f, -1.0f},
                                           StickCase{-1.0f, 0.5f, -1.0f, 0.5f}));

TEST_F(MovementFixture, FullForwardForOneSecondSprintsAndStoppingEndsIt) {
    PlaceAt({0, 0, -18});
    // 0.8 is past half, so the filter turns it into a full 1, and that is what lets the run time
    // fill.
    input.SetAxis("Vertical", 0.8f);
    Run(0.9);
    EXPECT_FALSE(hub->IsSprinting());
    EXPECT_FLOAT_EQ(cam->targetFOV, cam->defaultFOV);
    // 0.9 + 0.2 makes 1.1 s of full forward, just past the one second a sprint needs; the checks
    // at 0.9 s show that it does not start early.
    Run(0.2);
    EXPECT_TRUE(hub->IsSprinting());
    EXPECT_FLOAT_EQ(cam->targetFOV, 100.0f);
    Run(0.3);
    EXPECT_NEAR(anim->GetFloat("Speed"), 2.0f, 0.05f) << "sprint speed";

    input.ClearAxis("Vertical");
    Frames(2);
    EXPECT_FALSE(hub->IsSprinting());
    // The run time is emptied as well, so time gathered before the stop does not count towards the
    // next sprint.
    EXPECT_FLOAT_EQ(hub->runTime, 0.0f);
    EXPECT_FLOAT_EQ(cam->targetFOV, cam->defaultFOV);
}

TEST_F(MovementFixture, WalkingBackwardsEndsASprint) {
    PlaceAt({0, 0, -18});
    input.SetAxis("Vertical", 1.0f);
    Run(1.2);
    // Without this the checks below would also pass if no sprint had ever begun.
    ASSERT_TRUE(hub->IsSprinting());
    // The stick is still fully tilted, so it is the direction that ends the sprint and not a lack
    // of input.
    input.SetAxis("Vertical", -1.0f);
    Frames(2);
    EXPECT_FALSE(hub->IsSprinting());
    EXPECT_FLOAT_EQ(cam->targetFOV, cam->defaultFOV);
}

TEST_F(MovementFixture, SprintButtonRunsForwardWhateverTheStickSays) {
    PlaceAt({0, 0, -18});
    // 0.3 is under half and passes the filter unchanged, so the 1.0 seen below can only come from
    // the button.
    input.SetAxis("Vertical", 0.3f);
    input.Hold("Sprint");
    Frames(2);
    EXPECT_FLOAT_EQ(hub->GetV(), 1.0f);
    EXPECT_TRUE(hub->IsSprinting());
    input.Release("Sprint");
    Frames(2);
    EXPECT_FLOAT_EQ(hub->GetV(), 0.3f);
    EXPECT_FALSE(hub->IsSprinting()) << "part forward never fills the run time";
}

TEST_F(MovementFixture, RunningIntoAWallEndsTheSprintAtTheNextCheck) {
    // The 3 m wall stands 6 m ahead: the sprint starts after a second and the wall stops it.
    PlaceAt({content::MovementYard::kWallX[3], 0, 0});
    input.SetAxis("Vertical", 1.0f);
    bool sprinted = false, blocked = false;
    // Gives up after 300 frames, five seconds, so a player who is not stopped fails the asserts
    // below instead of looping forever.
    for (int frame = 0; frame < 60 * 5 && !blocked; ++frame) {
        // Sampled before the frame runs: `checking` going from true to false across one frame
        // marks the end of a speed check. Only a check that ends after the sprint began, with
        // `velo` at 1 or less, counts as blocked.
        const bool pending = mover->checking;
        Frames(1);
        sprinted = sprinted || hub->IsSprinting();
        // A check just finished (the next one starts with the next frame's Update).
        if (pending && !mover->checking && sprinted && mover->velo <= 1.0f) blocked = true;
    }
    ASSERT_TRUE(sprinted);
    ASSERT_TRUE(blocked) << "the player stood at the wall for a whole check";
    EXPECT_LT(player->position().z, content::MovementYard::kWallFaceZ);
    EXPECT_FALSE(hub->IsSprinting());
    // The hub has dropped the sprint by now, but the camera's field of view is only expected back
    // one frame later.
    Frames(1);
    EXPECT_FLOAT_EQ(cam->targetFOV, cam->defaultFOV);
    EXPECT_FLOAT_EQ(mover->speed, 1.0f) << "running, no longer sprinting";
}

TEST_F(MovementFixture, TheCurrentBehaviourRunsUntilOthersOverrideIt) {
    auto* current = player->gameObject()->AddComponent<Current>();
    auto* over = player->gameObject()->AddComponent<Overrider>();
    auto* second = player->gameObject()->AddComponent<SecondOverrider>();
    EXPECT_NE(current->behaviourCode, over->behaviourCode);
    EXPECT_NE(current->behaviourCode, mover->behaviourCode);
    EXPECT_TRUE(hub->IsCurrentBehaviour(mover->behaviourCode));
    EXPECT_EQ(hub->GetDefaultBehaviour(), mover->behaviourCode);

    hub->SubscribeBehaviour(current);
    // Registering takes over from the default behaviour, here the mover. Once `current` is in
    // charge, the same call for `over` changes nothing.
    hub->RegisterBehaviour(current->behaviourCode);
    EXPECT_TRUE(hub->IsCurrentBehaviour(current->behaviourCode));
    hub->RegisterBehaviour(over->behaviourCode);
    EXPECT_TRUE(hub->IsCurrentBehaviour(current->behaviourCode)) << "only the default gives way";
    Run(0.2);
    EXPECT_GT(current->fixedSteps, 0);
    EXPECT_GT(current->lateUpdates, 0);

    // Overriding: the first overrider tells the current behaviour, later ones do not.
    EXPECT_FALSE(hub->IsOverriding());
    EXPECT_TRUE(hub->OverrideWithBehaviour(over));
    // Adding the same overrider twice is refused with false, while a different one joins the
    // first.
    EXPECT_FALSE(hub->OverrideWithBehaviour(over));
    EXPECT_TRUE(hub->OverrideWithBehaviour(second));
    EXPECT_EQ(current->overridden, 1);
    EXPECT_TRUE(hub->IsOverriding());
    EXPECT_TRUE(hub->IsOverriding(over));
    EXPECT_FALSE(hub->IsOverriding(current));
    // Kept for two checks: the count must stand still while overridden and rise again under the
    // lock.
    const int before = current->fixedSteps;
    Run(0.2);
    EXPECT_EQ(current->fixedSteps, before);
    EXPECT_GT(over->fixedSteps, 0);
    EXPECT_GT(second->fixedSteps, 0);

    // A temporary lock gives the current behaviour its steps back while the overriders wait.
    hub->LockTempBehaviour(current->behaviourCode);
    // The lock is already held, so this second request is ignored and the first holder keeps it.
    hub->LockTempBehaviour(over->behaviourCode);
    EXPECT_EQ(hub->behaviourLocked, current->behaviourCode);
    // The status asks whether somebody else holds the lock: false for the holder, true for the
    // others, and true without an argument while anyone holds it.
    EXPECT_FALSE(hub->GetTempLockStatus(current->behaviourCode));
    EXPECT_TRUE(hub->GetTempLockStatus(over->behaviourCode));
    EXPECT_TRUE(hub->GetTempLockStatus());
    const int overSteps = over->fixedSteps;
    Run(0.2);
    EXPECT_GT(current->fixedSteps, before);
    EXPECT_EQ(over->fixedSteps, overSteps);
    hub->UnlockTempBehaviour(over->behaviourCode);
    EXPECT_EQ(hub->behaviourLocked, current->behaviourCode) << "only the holder releases the lock";
    hub->UnlockTempBehaviour(current->behaviourCode);
    EXPECT_FALSE(hub->GetTempLockStatus(over->behaviourCode));

    EXPECT_TRUE(hub->RevokeOverridingBehaviour(over));
    // Revoking returns true only if the behaviour was overriding, so a repeated call gives false.
    EXPECT_FALSE(hub->RevokeOverridingBehaviour(over));
    EXPECT_TRUE(hub->RevokeOverridingBehaviour(second));
    EXPECT_FALSE(hub->IsOverriding());
    // `over` is not the one in charge, so unregistering it leaves `current` in place;
    // unregistering `current` hands control back to the default.
    hub->UnregisterBehaviour(over->behaviourCode);
    EXPECT_TRUE(hub->IsCurrentBehaviour(current->behaviourCode));
    hub->UnregisterBehaviour(current->behaviourCode);
    EXPECT_TRUE(hub->IsCurrentBehaviour(mover->behaviourCode));
}

TEST_F(MovementFixture, EveryBehaviourMustAllowASprint) {
    PlaceAt({0, 0, -18});
    auto* subscribed = player->gameObject()->AddComponent<Current>();
    auto* over = player->gameObject()->AddComponent<Overrider>();
    hub->SubscribeBehaviour(subscribed);
    input.SetAxis("Vertical", 1.0f);
    input.Hold("Sprint");
    Frames(2);
    EXPECT_TRUE(hub->CanSprint());
    EXPECT_TRUE(hub->IsSprinting());

    subscribed->canSprint = false;  // not even in charge, it still forbids the sprint
    EXPECT_FALSE(hub->CanSprint());
    // CanSprint answers at once, but a running sprint ends only when the next frame is worked out.
    // The button is still held, so nothing but the ban can stop it.
    Frames(1);
    EXPECT_FALSE(hub->IsSprinting());
    EXPECT_FLOAT_EQ(cam->targetFOV, cam->defaultFOV);

    subscribed->canSprint = true;
    // `over` was never subscribed, so its ban counts only while it is overriding.
    over->canSprint = false;
    EXPECT_TRUE(hub->CanSprint());
    hub->OverrideWithBehaviour(over);
    EXPECT_FALSE(hub->CanSprint());
    hub->RevokeOverridingBehaviour(over);
    EXPECT_TRUE(hub->CanSprint());
}
