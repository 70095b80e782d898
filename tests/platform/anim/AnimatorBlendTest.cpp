// Override layers over the base pose: their weight, crossfades between states that pose different
// bones (or none), and poses written straight into the bone entries.
#include "AnimTestSupport.h"

using namespace animtest;
using B = HumanBodyBones;

namespace {

/// Base layer "Stand": spine 10 degrees, right arm -30 (both about x). Layer 1 "Upper": "Empty"
/// (no pose), "Raise" (arm -90), "Reach" (arm -90 written into the bone entry directly), "Lean"
/// (spine 40 only).
AnimatorControllerRef UpperBodyController() {
    AnimatorController c;
    c.name = "upper body";
    AnimatorState stand = MakeState("Stand", 1.0f, true);
    stand.pose = [](float, const Animator&, HumanPose& p) {
        p.SetEuler(B::Spine, 10.0f, 0.0f, 0.0f);
        p.SetEuler(B::RightUpperArm, -30.0f, 0.0f, 0.0f);
    };
    c.AddLayer("Base Layer").stateMachine.AddState(stand);
    // Layer 1 is added without a weight argument, so the tests below set its weight themselves
    // before they rely on it.
    auto& upper = c.AddLayer("Upper").stateMachine;
    // "Empty" gets no pose function. At full weight the layer then sets no bones, and the base's
    // spine 10 and arm 30 must show through.
    upper.AddState(MakeState("Empty", 1.0f, true));
    AnimatorState raise = MakeState("Raise", 1.0f, true);
    raise.pose = [](float, const Animator&, HumanPose& p) { p.SetEuler(B::RightUpperArm, -90.0f, 0.0f, 0.0f); };
    upper.AddState(raise);
    AnimatorState reach = MakeState("Reach", 1.0f, true);
    reach.pose = [](float, const Animator&, HumanPose& p) {
        // The entry is written directly, so the flag has to be raised by hand. A rotation stored
        // without hasRotation would not mark the bone as posed.
        BonePose& arm = p[B::RightUpperArm];
        arm.rotation = Quaternion::Euler(-90.0f, 0.0f, 0.0f);
        arm.hasRotation = true;
    };
    upper.AddState(reach);
    AnimatorState lean = MakeState("Lean", 1.0f, true);
    lean.pose = [](float, const Animator&, HumanPose& p) { p.SetEuler(B::Spine, 40.0f, 0.0f, 0.0f); };
    upper.AddState(lean);
    return Share(c);
}

// Measures the bone's total turn away from identity, without sign or axis. The -90 degree arm
// therefore reads as 90, and the expected values are all positive.
float AngleOf(Animator* a, B bone) {
    return AngleBetween(a->GetBoneTransform(bone)->localRotation(), Quaternion::identity());
}

struct BlendCase {
    const char* label;
    const char* from;   // the upper layer's state
    const char* to;     // crossfaded to over 0.2 s and looked at half-way; null: no crossfade
    // Scales the upper layer's share of each bone it poses: at 0.5 an arm of -30 below and -90
    // above ends at -60.
    float weight;
    float arm, spine;   // degrees expected
};
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.label; }

class BlendTest : public AnimTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, UpperLayerOverridesTheBonesItsStatesPose) {
    const BlendCase& c = GetParam();
    Animator* a = MakeAnimator(UpperBodyController(), true);
    a->SetLayerWeight(1, c.weight);
    a->Play(c.from, 1);
    engine.RunFrames(3, kFrame);
    if (c.to) {
        a->CrossFadeInFixedTime(c.to, 0.2f, 1);
        // Half of the 0.2 s fade. Fading "Empty" to "Raise" takes the arm from 30 to 90, on
        // average 300 degrees a second, so the 3 degree tolerance below allows only about 10 ms of
        // drift.
        engine.RunFor(0.1, kFrame);
        // Stops the case here if the fade has already ended or never began, since the half-way
        // angles would then mean nothing.
        ASSERT_TRUE(a->IsInTransition(1));
    }
    EXPECT_NEAR(AngleOf(a, B::RightUpperArm), c.arm, 3.0f);
    EXPECT_NEAR(AngleOf(a, B::Spine), c.spine, 3.0f);
    // No state in either layer poses the head, so it must be exactly at rest whatever the weight
    // or fade.
    EXPECT_EQ(a->GetBoneTransform(B::Head)->localRotation(), Quaternion::identity());
}

// Fade and layer weight multiply. In "FadingAtHalfWeight" the half-way fade gives "Lean" 0.5 and
// the layer weight halves that to 0.25, so the spine is 10 + 0.25 * (40 - 10) = 17.5. In
// "FadingBetweenBones" each bone is posed by one side only and goes half-way to the base: arm 60,
// spine 25.
INSTANTIATE_TEST_SUITE_P(
    Layers, BlendTest,
    ::testing::Values(BlendCase{"PoselessStateLeavesTheBase", "Empty", nullptr, 1.0f, 30.0f, 10.0f},
                      BlendCase{"FullWeight", "Raise", nullptr, 1.0f, 90.0f, 10.0f},
                      BlendCase{"HalfWeight", "Raise", nullptr, 0.5f, 60.0f, 10.0f},
                      BlendCase{"ZeroWeight", "Raise", nullptr, 0.0f, 30.0f, 10.0f},
                      BlendCase{"WrittenIntoTheEntry", "Reach", nullptr, 1.0f, 90.0f, 10.0f},
                      BlendCase{"FadingInFromPoseless", "Empty", "Raise", 1.0f, 60.0f, 10.0f},
                      BlendCase{"FadingOutToPoseless", "Raise", "Empty", 1.0f, 60.0f, 10.0f},
                      BlendCase{"FadingBetweenBones", "Raise", "Lean", 1.0f, 60.0f, 25.0f},
                      BlendCase{"FadingAtHalfWeight", "Empty", "Lean", 0.5f, 30.0f, 17.5f}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.label); });

TEST_F(AnimTest, ABoneOneStatePosedIsNotCarriedIntoTheNextState) {
    // Each state after the other, every one posing other bones than the last.
    Animator* a = MakeAnimator(UpperBodyController(), true);
    // "Lean" follows both arm states, so an arm entry left over from either would show as 90
    // instead of the base's 30. "Empty" comes last to catch a leftover spine of 40.
    const struct {
        const char* state;
        float arm, spine;
    } steps[] = {{"Reach", 90.0f, 10.0f}, {"Lean", 30.0f, 40.0f}, {"Raise", 90.0f, 10.0f},
                 {"Lean", 30.0f, 40.0f}, {"Empty", 30.0f, 10.0f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.state);
        a->Play(step.state, 1);
        // Play switches without a fade, so one frame is enough to show the new state and the
        // tolerance can be tight.
        engine.RunFrame(kFrame);
        EXPECT_NEAR(AngleOf(a, B::RightUpperArm), step.arm, 0.5f);
        EXPECT_NEAR(AngleOf(a, B::Spine), step.spine, 0.5f);
    }
}

TEST(HumanPoseTest, ClearUnsetsEveryBoneHoweverItWasWritten) {
    HumanPose p;
    p.SetEuler(B::Head, 10.0f, 0.0f, 0.0f);
    p.SetOffset(B::Hips, Vector3(0.0f, -0.2f, 0.0f));
    // Only the flag is raised here, with no rotation stored. Together with the offset on the hips
    // it shows that either kind of entry counts as set.
    p[B::LeftFoot].hasRotation = true;
    p.PointDown(B::LeftUpperArm, Vector3(0.0f, 0.0f, 1.0f));
    for (B b : {B::Head, B::Hips, B::LeftFoot, B::LeftUpperArm}) EXPECT_TRUE(p.IsSet(b));
    p.Clear();
    // Checks the stored values as well as the flags. A later writer that raises only hasRotation,
    // as done for the left foot above, would otherwise bring an old rotation back.
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto b = static_cast<B>(i);
        EXPECT_FALSE(p.IsSet(b)) << HumanBodyBoneName(b);
        EXPECT_EQ(p[b].rotation, Quaternion::identity());
        EXPECT_EQ(p[b].offset, Vector3::zero());
    }
}

}  // namespace
