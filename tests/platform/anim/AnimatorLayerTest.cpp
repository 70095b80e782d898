// Layers (weights, tags, override posing), crossfaded poses, the humanoid rig and the IK pass.
#include "AnimTestSupport.h"

using namespace animtest;
using B = HumanBodyBones;

namespace {

// The angle is captured by value because the returned function is stored in a state and runs long
// after this call has returned.
PoseFunction ArmAt(float xDeg) {
    return [xDeg](float, const Animator&, HumanPose& p) { p.SetEuler(B::RightUpperArm, xDeg, 0.0f, 0.0f); };
}

/// Layer 0 "Stand" (tag "Move"): spine 10 degrees, right arm -30. Layer 1 "Raise" (tag "Aim"):
/// right arm -90 only. Layer 2 "Quiet": no pose.
AnimatorControllerRef LayeredController(bool ikOnBase, bool ikOnTop) {
    AnimatorController c;
    c.name = "layers";
    AnimatorState stand = MakeState("Stand", 1.0f, true, "Move");
    stand.pose = [](float, const Animator&, HumanPose& p) {
        p.SetEuler(B::Spine, 10.0f, 0.0f, 0.0f);
        p.SetEuler(B::RightUpperArm, -30.0f, 0.0f, 0.0f);
    };
    // The third argument asks for an IK pass on this layer. "Arms" below never asks for one, which
    // is why the IK tests expect calls for layers 0 and 2 only.
    c.AddLayer("Base Layer", 1.0f, ikOnBase).stateMachine.AddState(stand);
    AnimatorState raise = MakeState("Raise", 1.0f, true, "Aim");
    raise.pose = ArmAt(-90.0f);
    // The default weight is 0, so "Raise" stays invisible until a test raises the weight of layer
    // 1.
    c.AddLayer("Arms", 0.0f).stateMachine.AddState(raise);
    c.AddLayer("Top", 1.0f, ikOnTop).stateMachine.AddState(MakeState("Quiet", 1.0f, true));
    return Share(c);
}

float ArmAngle(Animator* a) {
    return AngleBetween(a->GetBoneTransform(B::RightUpperArm)->localRotation(), Quaternion::identity());
}

using LayerTest = AnimTest;

TEST_F(LayerTest, OverrideLayerBlendsOnlyTheBonesItPosesByItsWeight) {
    Animator* a = MakeAnimator(LayeredController(false, false), true);
    ASSERT_TRUE(a->isHuman());
    const std::vector<std::pair<float, float>> weightToArm = {{0.0f, 30.0f}, {0.5f, 60.0f}, {1.0f, 90.0f}};
    // The arm goes from the base's -30 towards -90 by the weight: at 0.5 it is -30 + 0.5 * (-60) =
    // -60, read as 60. The spine must stay at 10 throughout because layer 1 does not pose it.
    for (const auto& [weight, arm] : weightToArm) {
        a->SetLayerWeight(1, weight);
        // A new weight reaches the bones only when the animator next steps.
        engine.RunFrame(kFrame);
        EXPECT_NEAR(ArmAngle(a), arm, 0.5f) << "weight " << weight;
        EXPECT_NEAR(AngleBetween(a->GetBoneTransform(B::Spine)->localRotation(), Quaternion::identity()), 10.0f, 0.5f);
        EXPECT_EQ(a->GetBoneTransform(B::Head)->localRotation(), Quaternion::identity()) << "unposed bones rest";
    }
    // Weights above 1 are clamped when set, and the getter returns the clamped value.
    a->SetLayerWeight(1, 3.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1.0f);
}

TEST_F(LayerTest, LayersHaveNamesIndicesAndTheirOwnStatesAndTags) {
    Animator* a = MakeAnimator(LayeredController(false, false));
    EXPECT_EQ(a->layerCount(), 3);
    EXPECT_EQ(a->GetLayerIndex("Arms"), 1);
    EXPECT_EQ(a->GetLayerIndex("Legs"), -1);
    EXPECT_EQ(a->GetLayerName(2), "Top");
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.0f) << "starts at the layer's default weight";
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("Move"));
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsTag("Aim"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsTag("Aim"));
    // A state name may be qualified with its layer's name, and then the layer has to match too.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Arms.Raise"));
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(1).IsName("Base Layer.Raise"));
    // The capture has to exist before the bad call, or the message would be missed. An index out
    // of range logs and still returns an info that can be queried.
    LogCapture cap;
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(7).IsName("Stand"));
    EXPECT_TRUE(cap.Contains("no layer 7"));
}

TEST_F(LayerTest, CrossfadeBlendsPosesAndFadesBonesOnlyOneSidePoses) {
    AnimatorController c;
    c.name = "fade";
    auto& sm = c.AddLayer("Base Layer").stateMachine;
    AnimatorState from = MakeState("From", 1.0f, true);
    from.pose = [](float, const Animator&, HumanPose& p) {
        // The arm is posed at 0 on purpose: both sides then pose it and it blends from 0 to -90.
        // The head and hips are posed by this state alone and must fade back to rest.
        p.SetEuler(B::RightUpperArm, 0.0f, 0.0f, 0.0f);
        p.SetEuler(B::Head, 40.0f, 0.0f, 0.0f);
        p.SetOffset(B::Hips, Vector3(0.0f, -0.4f, 0.0f));
    };
    AnimatorState to = MakeState("To", 1.0f, true);
    to.pose = ArmAt(-90.0f);
    sm.AddState(from);
    sm.AddState(to);
    Animator* a = MakeAnimator(Share(c), true);
    engine.RunFrame(kFrame);
    a->CrossFadeInFixedTime("To", 0.2f);
    engine.RunFor(0.1, kFrame);
    ASSERT_TRUE(a->IsInTransition(0));
    // Half-way through the fade the arm is at 90 / 2 = 45, the head at 40 / 2 = 20, and the hips
    // have kept half of their -0.4 offset, 0.2 below their rest height of 1.0.
    EXPECT_NEAR(ArmAngle(a), 45.0f, 3.0f);
    EXPECT_NEAR(AngleBetween(a->GetBoneTransform(B::Head)->localRotation(), Quaternion::identity()), 20.0f, 2.0f);
    EXPECT_NEAR(a->GetBoneTransform(B::Hips)->localPosition().y, 1.0f - 0.2f, 0.02f);
    // Brings the total to 0.3 s, past the end of the 0.2 s fade, so nothing of "From" may remain
    // in the hips.
    engine.RunFor(0.2, kFrame);
    EXPECT_NEAR(ArmAngle(a), 90.0f, 0.5f);
    EXPECT_NEAR(a->GetBoneTransform(B::Hips)->localPosition().y, 1.0f, 1e-4f);
}

/// Records the IK calls it gets and what the posed arm looked like then.
class IkProbe : public Behaviour {
public:
    // Must be set before the first frame that runs the IK pass, because OnAnimatorIK reads the arm
    // through it.
    Animator* animator = nullptr;
    std::vector<int> layers;
    std::vector<float> armAngles;
    bool bendSpine = false;
    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        armAngles.push_back(ArmAngle(animator));
        // Replaces the spine's rotation instead of adding to it, so the result is 45 degrees
        // whatever the layers posed.
        if (bendSpine) animator->GetBoneTransform(B::Spine)->SetLocalRotation(Quaternion::Euler(0.0f, 45.0f, 0.0f));
    }
};

/// Reads the spine after the animator step.
class LateReader : public Behaviour {
public:
    Animator* animator = nullptr;
    // Holds the whole angle from identity, which equals the yaw only because the probe overwrites
    // the base's 10 degree pitch.
    float spineYaw = 0.0f;
    void LateUpdate() override {
        spineYaw = AngleBetween(animator->GetBoneTransform(B::Spine)->localRotation(), Quaternion::identity());
    }
};

TEST_F(LayerTest, IkPassRunsAfterPosingOnIkLayersOnlyForEnabledBehaviours) {
    Animator* a = MakeAnimator(LayeredController(true, true), true);
    // With layer 1 at full weight the final arm angle is 90. Reading 90 already in the call for
    // layer 0 proves that all layers are posed before the first IK call.
    a->SetLayerWeight(1, 1.0f);
    auto* probe = a->gameObject()->AddComponent<IkProbe>();
    probe->animator = a;
    probe->bendSpine = true;
    auto* off = a->gameObject()->AddComponent<IkProbe>();
    off->animator = a;
    off->SetEnabled(false);
    auto* reader = a->gameObject()->AddComponent<LateReader>();
    reader->animator = a;
    engine.RunFrames(2, kFrame);

    // Two frames, each calling the IK layers in index order: 0, then 2.
    EXPECT_EQ(probe->layers, (std::vector<int>{0, 2, 0, 2}));
    for (float angle : probe->armAngles) EXPECT_NEAR(angle, 90.0f, 0.5f) << "IK sees this frame's final pose";
    EXPECT_TRUE(off->layers.empty());
    EXPECT_NEAR(reader->spineYaw, 45.0f, 0.5f) << "what IK did stays for the rest of the frame";

    // Without IK layers nobody is called.
    Animator* quiet = MakeAnimator(LayeredController(false, false), true, "quiet");
    auto* quietProbe = quiet->gameObject()->AddComponent<IkProbe>();
    quietProbe->animator = quiet;
    engine.RunFrames(2, kFrame);
    EXPECT_TRUE(quietProbe->layers.empty());
}

TEST_F(LayerTest, IkTakersAddedOrDestroyedDuringPlayAreCalledFromTheNextStepOnOrNoLonger) {
    Animator* a = MakeAnimator(LayeredController(true, true), true);
    auto probeOn = [a] {
        auto* p = a->gameObject()->AddComponent<IkProbe>();
        p->animator = a;
        return p;
    };
    IkProbe* first = probeOn();
    engine.RunFrame(kFrame);
    // Added after a step has already run, so a list of IK receivers gathered once at the start
    // would miss it.
    IkProbe* second = probeOn();
    engine.RunFrame(kFrame);
    // Two frames with two IK layers each make four calls. This has to be read before the component
    // is destroyed below.
    EXPECT_EQ(first->layers.size(), 4u);
    EXPECT_EQ(second->layers, (std::vector<int>{0, 2})) << "added after a step";

    // One goes and another comes in the same frame: the number of components stays the same.
    Object::Destroy(first);
    engine.RunFrame(kFrame);
    // Comes in after the frame that removed the first probe. Noticing changes by the component
    // count alone would miss this swap.
    IkProbe* third = probeOn();
    engine.RunFrames(2, kFrame);
    // The second probe has lived through four frames by now, one before the swap and three after
    // it, at two calls each.
    EXPECT_EQ(second->layers.size(), 8u);
    EXPECT_EQ(third->layers, (std::vector<int>{0, 2, 0, 2}));
}

using RigTest = AnimTest;

TEST_F(RigTest, HumanoidRigHasHumanProportionsAndScalesWithHeight) {
    for (float height : {1.8f, 0.9f}) {
        SCOPED_TRACE(height);
        Animator* a = MakeAnimator(nullptr, false);
        // Moves the root off the origin so that bone positions must follow it. Heights below are
        // therefore taken from y = 2, and left and right are judged against x = 5.
        a->gameObject()->transform()->SetPosition(Vector3(5.0f, 2.0f, 0.0f));
        const auto avatar = BuildHumanoidRig(*a->gameObject(), height);
        ASSERT_TRUE(avatar->isHuman());
        EXPECT_EQ(a->avatar, avatar) << "the rig's avatar goes to the animator of the root";
        ASSERT_TRUE(a->isHuman());
        // Expected heights and tolerances both scale with the rig: at 0.9 m, k is 0.5 and the hips
        // belong at 0.5 within 0.025.
        const float k = height / 1.8f;
        auto heightOf = [&](B bone) { return a->GetBoneTransform(bone)->position().y - 2.0f; };
        EXPECT_NEAR(heightOf(B::Hips), 1.0f * k, 0.05f * k);
        EXPECT_NEAR(heightOf(B::Head), 1.68f * k, 0.06f * k);
        EXPECT_GT(heightOf(B::Head), heightOf(B::Neck));
        EXPECT_GT(heightOf(B::Neck), heightOf(B::RightShoulder));
        EXPECT_NEAR(heightOf(B::LeftHand), 0.9f * k, 0.08f * k);
        EXPECT_NEAR(heightOf(B::RightFoot), 0.08f * k, 0.04f * k);
        EXPECT_LT(a->GetBoneTransform(B::LeftHand)->position().x, 5.0f) << "left is -x";
        EXPECT_GT(a->GetBoneTransform(B::RightHand)->position().x, 5.0f);
        EXPECT_EQ(a->GetBoneTransform(B::RightHand)->parent(), a->GetBoneTransform(B::RightLowerArm));
        // Destruction takes effect during the frame that follows, so the first rig is gone before
        // the next height is built.
        Object::Destroy(a->gameObject());
        engine.RunFrame(kFrame);
    }
}

TEST_F(RigTest, BonesAreFoundByTheDefaultMappingAndMissingOnesAreReported) {
    // The rig is built before the object has an animator, so there is none to receive its avatar
    // and the bones have to be found by name.
    GameObject* go = GameObject::Create("hand made");
    BuildHumanoidRig(*go);
    Animator* a = go->AddComponent<Animator>();
    EXPECT_TRUE(a->isHuman()) << "a Hips child is enough to use the default mapping";
    EXPECT_EQ(a->GetBoneTransform(B::Head)->gameObject()->name(), "Head");

    auto partial = Avatar::DefaultHumanoid();
    partial->SetBone(B::LeftFoot, "NoSuchFoot");
    LogCapture cap;
    a->avatar = partial;
    // One mapped bone that cannot be found is enough to make the animator not human, yet the other
    // bones still resolve, as the right foot shows.
    EXPECT_FALSE(a->isHuman());
    EXPECT_TRUE(cap.Contains("bone LeftFoot ('NoSuchFoot') was not found"));
    EXPECT_EQ(a->GetBoneTransform(B::LeftFoot), nullptr);
    EXPECT_NE(a->GetBoneTransform(B::RightFoot), nullptr);
    // LastBone is a valid argument that yields null, so a loop running up to it gets no stray
    // transform.
    EXPECT_EQ(a->GetBoneTransform(B::LastBone), nullptr);
}

}  // namespace
