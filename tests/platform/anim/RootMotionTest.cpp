// Root motion: distance, heading, turning, the move hook and the animator speed.
#include "AnimTestSupport.h"

using namespace animtest;

namespace {

/// "Run": forward at "Speed" m/s, turning at "Turn" degrees per second.
AnimatorControllerRef RunController() {
    AnimatorController c;
    c.name = "run";
    c.AddFloat("Speed");
    c.AddFloat("Turn");
    AnimatorState run = MakeState("Run", 0.7f, true);
    // Reads the parameters each time it is called, so a SetFloat between frames changes the motion
    // without a new controller. The velocity is in the object's own space, with z forward.
    run.rootMotion = [](const Animator& a) {
        return RootMotion{Vector3(0.0f, 0.0f, a.GetFloat("Speed")), a.GetFloat("Turn")};
    };
    c.AddLayer("Base Layer").stateMachine.AddState(run);
    return Share(c);
}

using RootMotionTest = AnimTest;

TEST_F(RootMotionTest, RunningForTwoSecondsAtFourMetresPerSecondCoversEightMetres) {
    Animator* a = MakeAnimator(RunController());
    a->applyRootMotion = true;
    a->SetFloat("Speed", 4.0f);
    engine.RunFor(2.0, kFrame);
    const Vector3 p = a->transform()->position();
    EXPECT_NEAR(p.z, 8.0f, 0.05f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(a->velocity().z, 4.0f, 1e-3f);
    // The delta covers the last frame only: 4 m/s over 1/60 s is about 0.067 m.
    EXPECT_NEAR(a->deltaPosition().magnitude(), 4.0f / 60.0f, 1e-4f);
}

TEST_F(RootMotionTest, MovesAlongTheObjectsHeadingAndTurnsByTheTurnRate) {
    Animator* a = MakeAnimator(RunController());
    a->applyRootMotion = true;
    // A yaw of 90 degrees turns local +z to world +x, so 2 m/s for 1 s must show up in x and leave
    // z at 0.
    a->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    a->SetFloat("Speed", 2.0f);
    engine.RunFor(1.0, kFrame);
    EXPECT_NEAR(a->transform()->position().x, 2.0f, 0.03f) << "facing +x";
    EXPECT_NEAR(a->transform()->position().z, 0.0f, 1e-3f);

    // Speed goes to 0 so that only the heading changes: 90 degrees plus 90 degrees per second for
    // 1 s makes 180.
    a->SetFloat("Speed", 0.0f);
    a->SetFloat("Turn", 90.0f);
    engine.RunFor(1.0, kFrame);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 180.0f, 1.0f) << "positive turn rates turn right";
    EXPECT_NEAR(a->angularVelocity().y, 90.0f * Mathf::Deg2Rad, 1e-3f) << "radians per second";
}

// `applyRootMotion` is left at its default, off. The position is compared exactly because nothing
// may write to it.
TEST_F(RootMotionTest, WithoutApplyRootMotionTheDeltasAreReportedButNotApplied) {
    Animator* a = MakeAnimator(RunController());
    a->SetFloat("Speed", 4.0f);
    engine.RunFor(1.0, kFrame);
    EXPECT_EQ(a->transform()->position(), Vector3::zero());
    EXPECT_NEAR(a->velocity().z, 4.0f, 1e-3f);
}

// With a hook set, the animator leaves the transform alone even though `applyRootMotion` is on.
// The hook runs once per frame, and 60 deltas of 3/60 m add up to 3 m.
TEST_F(RootMotionTest, MoveHookReceivesTheDeltasInsteadOfTheTransform) {
    Animator* a = MakeAnimator(RunController());
    a->applyRootMotion = true;
    Vector3 moved;
    int calls = 0;
    a->onAnimatorMove = [&](const Vector3& dp, const Quaternion&) {
        moved += dp;
        ++calls;
    };
    a->SetFloat("Speed", 3.0f);
    engine.RunFrames(60, kFrame);
    EXPECT_EQ(calls, 60);
    EXPECT_NEAR(moved.z, 3.0f, 0.01f);
    EXPECT_EQ(a->transform()->position(), Vector3::zero());
}

TEST_F(RootMotionTest, AnimatorSpeedScalesMotionAndTime) {
    Animator* a = MakeAnimator(RunController());
    a->applyRootMotion = true;
    a->speed = 0.5f;
    a->SetFloat("Speed", 4.0f);
    engine.RunFor(2.0, kFrame);
    // At half speed 2 s count as 1 s of animation: 4 m instead of 8, and 1 / 0.7, about 1.43
    // passes of the 0.7 s state.
    EXPECT_NEAR(a->transform()->position().z, 4.0f, 0.05f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f / 0.7f, 0.03f);

    LogCapture cap;
    // A negative speed is logged and must not play backwards: one frame at -1 would move the
    // object back by 0.067 m, more than the tolerance allows.
    a->speed = -1.0f;
    engine.RunFrame(kFrame);
    EXPECT_TRUE(cap.Contains("below 0"));
    EXPECT_NEAR(a->transform()->position().z, 4.0f, 0.05f);
}

TEST_F(RootMotionTest, DisabledAnimatorIsNotStepped) {
    Animator* a = MakeAnimator(RunController());
    a->applyRootMotion = true;
    a->SetFloat("Speed", 4.0f);
    a->SetEnabled(false);
    engine.RunFor(1.0, kFrame);
    EXPECT_EQ(a->transform()->position(), Vector3::zero());
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // The disabled second is not made up for: only the one after this line counts, giving 4 m and
    // not 8.
    a->SetEnabled(true);
    engine.RunFor(1.0, kFrame);
    EXPECT_NEAR(a->transform()->position().z, 4.0f, 0.05f);
}

}  // namespace
