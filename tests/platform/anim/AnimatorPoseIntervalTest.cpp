// Posing on every Nth step only (level of detail): what still runs every step, what the bones hold
// in between, and changes of the interval.
#include "AnimTestSupport.h"

using namespace animtest;
using B = HumanBodyBones;

namespace {

/// "Walk" (looping, 0.8 s): swings the spine with time, bobs the hips, walks forward at "Speed"
/// and fires "step" twice a pass; to "Stop" (crossfade) once "Speed" drops below 0.5.
AnimatorControllerRef WalkController() {
    AnimatorController c;
    c.name = "walk";
    c.AddFloat("Speed", 2.0f);
    AnimatorState walk = MakeState("Walk", 0.8f, true);
    walk.pose = [](float t, const Animator&, HumanPose& p) {
        p.SetEuler(B::Spine, 30.0f * std::sin(t * 6.2831853f), 10.0f * t, 0.0f);
        p.SetOffset(B::Hips, Vector3(0.0f, 0.05f * std::cos(t * 6.2831853f), 0.0f));
    };
    walk.rootMotion = [](const Animator& a) { return RootMotion{Vector3(0, 0, a.GetFloat("Speed")), 15.0f}; };
    walk.events = {{0.25f, "step", 1}, {0.75f, "step", 2}};
    AnimatorState stop = MakeState("Stop", 1.0f, true);
    stop.pose = [](float, const Animator&, HumanPose& p) { p.SetEuler(B::Spine, -20.0f, 0.0f, 0.0f); };
    AnimatorStateMachine& sm = c.AddLayer("Base Layer").stateMachine;
    sm.AddState(walk);
    sm.AddState(stop);
    sm.AddTransition("Walk", To("Stop", {{AnimatorConditionMode::Less, "Speed", 0.5f}}, 0.2f));
    return Share(c);
}

/// Turns the spine a further 25 degrees from wherever it is, after the animator (an aim solver's
/// way of working).
class SpineTurner : public Behaviour {
public:
    Animator* animator = nullptr;
    void LateUpdate() override {
        Transform* spine = animator->GetBoneTransform(B::Spine);
        spine->SetLocalRotation(spine->localRotation() * Quaternion::Euler(0.0f, 25.0f, 0.0f));
    }
};

void ExpectSameRotation(const Quaternion& a, const Quaternion& b) { EXPECT_LT(AngleBetween(a, b), 0.01f); }

struct Walker {
    Animator* animator;
    std::vector<int> steps;
};

using PoseIntervalTest = AnimTest;

TEST_F(PoseIntervalTest, OnlyThePoseWaitsAndEachPoseIsTheOneEveryStepPosingGives) {
    // Side by side: posed every step, every 3rd step, every 4th step; each turns its spine after
    // the animator, on top of whatever the bones hold.
    Walker walkers[] = {{MakeAnimator(WalkController(), true, "every"), {}},
                        {MakeAnimator(WalkController(), true, "third"), {}},
                        {MakeAnimator(WalkController(), true, "fourth"), {}}};
    walkers[1].animator->poseInterval = 3;
    walkers[2].animator->poseInterval = 4;
    for (Walker& w : walkers) {
        w.animator->applyRootMotion = true;
        w.animator->gameObject()->AddComponent<SpineTurner>()->animator = w.animator;
        w.animator->AddEventHandler(w.animator, "step", [&w](int which) { w.steps.push_back(which); });
    }
    auto spineOf = [](const Walker& w) { return w.animator->GetBoneTransform(B::Spine)->localRotation(); };
    auto hipsOf = [](const Walker& w) { return w.animator->GetBoneTransform(B::Hips)->localPosition(); };

    std::vector<int> poses(3, 0);
    std::vector<Quaternion> heldSpine(3);
    for (int frame = 0; frame < 150; ++frame) {
        if (frame == 90)
            for (Walker& w : walkers) w.animator->SetFloat("Speed", 0.0f);
        engine.RunFrame(kFrame);
        const Walker& ref = walkers[0];
        ASSERT_TRUE(ref.animator->posedLastStep());
        for (int k = 1; k < 3; ++k) {
            const Walker& w = walkers[k];
            SCOPED_TRACE(::testing::Message() << w.animator->gameObject()->name() << " frame " << frame);
            // Everything but the pose runs every step.
            EXPECT_EQ(w.animator->transform()->position(), ref.animator->transform()->position());
            EXPECT_EQ(w.animator->transform()->rotation(), ref.animator->transform()->rotation());
            EXPECT_EQ(w.animator->GetCurrentAnimatorStateInfo(0).normalizedTime,
                      ref.animator->GetCurrentAnimatorStateInfo(0).normalizedTime);
            EXPECT_EQ(w.animator->IsInTransition(0), ref.animator->IsInTransition(0));
            EXPECT_EQ(w.steps, ref.steps);
            if (w.animator->posedLastStep()) {
                ++poses[static_cast<size_t>(k)];
                ExpectSameRotation(spineOf(w), spineOf(ref));
                EXPECT_EQ(hipsOf(w), hipsOf(ref));
                heldSpine[static_cast<size_t>(k)] = spineOf(w);
            } else {
                // The last pose with this frame's turn alone on top: the turns do not pile up.
                ExpectSameRotation(spineOf(w), heldSpine[static_cast<size_t>(k)]);
            }
        }
    }
    EXPECT_FALSE(walkers[0].steps.empty());
    EXPECT_TRUE(walkers[0].animator->GetCurrentAnimatorStateInfo(0).IsName("Stop"));
    EXPECT_NEAR(poses[1], 150 / 3, 1);
    EXPECT_NEAR(poses[2], 150 / 4, 1);
}

TEST_F(PoseIntervalTest, FirstStepPosesAndLoweringTheIntervalPosesAtTheNextStep) {
    Animator* a = MakeAnimator(WalkController(), true);
    a->poseInterval = 5;
    const Quaternion rest = a->GetBoneTransform(B::Spine)->localRotation();
    engine.RunFrame(kFrame);
    EXPECT_TRUE(a->posedLastStep()) << "a fresh binding poses at once";
    EXPECT_NE(a->GetBoneTransform(B::Spine)->localRotation(), rest);
    int held = 0;
    for (int i = 0; i < 3; ++i) {
        engine.RunFrame(kFrame);
        held += a->posedLastStep() ? 0 : 1;
    }
    EXPECT_GE(held, 2);
    a->poseInterval = 1;
    engine.RunFrame(kFrame);
    EXPECT_TRUE(a->posedLastStep());
    a->poseInterval = 0;  // below 1 counts as 1
    engine.RunFrame(kFrame);
    EXPECT_TRUE(a->posedLastStep());

    // Rebinding the bones forgets the held pose: the next step poses whatever the interval.
    a->poseInterval = 50;
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    a->Rebind();
    engine.RunFrame(kFrame);
    EXPECT_TRUE(a->posedLastStep());
}

}  // namespace

namespace {
/// Turns every bone a little more each moment of its one looping state.
AnimatorControllerRef TurnEveryBoneController() {
    AnimatorController c;
    c.name = "turn every bone";
    AnimatorState turn = MakeState("Turn", 1.0f, true);
    turn.pose = [](float t, const Animator&, HumanPose& p) {
        for (int i = 0; i < kHumanBoneCount; ++i) {
            p.SetEuler(static_cast<HumanBodyBones>(i), 40.0f * t + static_cast<float>(i), 0.0f, 0.0f);
            p.SetOffset(static_cast<HumanBodyBones>(i), Vector3(0.0f, 0.1f * t, 0.0f));
        }
    };
    c.AddLayer("Base Layer").stateMachine.AddState(turn);
    return Share(c);
}
}  // namespace

TEST_F(PoseIntervalTest, BonesDestroyedDuringPlayAreLeftAloneAndWhatTakesTheirPlaceIsNeverPosed) {
    // Posing every step and every other step; an arm goes during play and new objects are made
    // at once, likely where the arm's objects were.
    Animator* every = MakeAnimator(TurnEveryBoneController(), true, "every");
    Animator* second = MakeAnimator(TurnEveryBoneController(), true, "second");
    second->poseInterval = 2;
    engine.RunFrames(5, kFrame);
    for (Animator* a : {every, second}) Object::Destroy(a->GetBoneTransform(B::LeftUpperArm)->gameObject());
    engine.RunFrame(kFrame);
    std::vector<Transform*> newcomers;
    for (int i = 0; i < 200; ++i) newcomers.push_back(GameObject::Create("newcomer")->transform());
    for (Animator* a : {every, second}) {
        SCOPED_TRACE(a->gameObject()->name());
        EXPECT_EQ(a->GetBoneTransform(B::LeftUpperArm), nullptr);
        EXPECT_EQ(a->GetBoneTransform(B::LeftHand), nullptr) << "went with the arm";
    }
    const Quaternion spineBefore = every->GetBoneTransform(B::Spine)->localRotation();
    engine.RunFrames(6, kFrame);
    EXPECT_GT(AngleBetween(every->GetBoneTransform(B::Spine)->localRotation(), spineBefore), 1.0f)
        << "the other bones are still posed";
    for (Transform* t : newcomers) {
        EXPECT_EQ(t->localRotation(), Quaternion::identity());
        EXPECT_EQ(t->localPosition(), Vector3::zero());
    }
}
