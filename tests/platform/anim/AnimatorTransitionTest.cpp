// State machine: transition conditions, exit times, triggers, any-state transitions, crossfades
// and what the state queries report.
#include "AnimTestSupport.h"

using namespace animtest;
using Mode = AnimatorConditionMode;

namespace {

/// "A" -> "B" under the given transition; parameters f (float), i (int), b (bool), t (trigger).
AnimatorControllerRef TwoStates(AnimatorStateTransition t, bool loopA = false) {
    AnimatorController c;
    c.name = "two states";
    c.AddFloat("f");
    c.AddInt("i");
    c.AddBool("b");
    c.AddTrigger("t");
    auto& layer = c.AddLayer("Base Layer");
    layer.stateMachine.AddState(MakeState("A", 1.0f, loopA));
    layer.stateMachine.AddState(MakeState("B", 1.0f, true));
    // The destination is set here whatever the caller put in it, and it has to happen before the
    // transition is moved into the state machine on the next line.
    t.destination = "B";
    layer.stateMachine.AddTransition("A", std::move(t));
    return Share(c);
}

// Looks at the current state only. While a crossfade runs, the state being left is still the
// current one, so this turns true when the crossfade ends, not when it starts.
bool InB(const Animator& a) { return a.GetCurrentAnimatorStateInfo(0).IsName("B"); }

// One row of the condition table: the conditions put on "A" -> "B", the parameter writes made
// before the first frame, and whether "B" must be reached.
struct ConditionCase {
    const char* label;
    std::vector<AnimatorCondition> conditions;
    // May be null, which leaves every parameter at its default and so tests what a condition makes
    // of an untouched value.
    std::function<void(Animator&)> set;
    bool takesTransition;
};
// GoogleTest finds this overload by argument type and prints the label when a case fails; without
// it the message would show the raw bytes of the struct.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.label; }


class ConditionTest : public AnimTest, public ::testing::WithParamInterface<ConditionCase> {};

// The parameters are written before the first frame, so the first check already sees them. A case
// that must not transition has to hold out for all three frames, which also catches a transition
// taken late.
TEST_P(ConditionTest, TransitionIsTakenExactlyWhenEveryConditionHolds) {
    const ConditionCase& c = GetParam();
    Animator* a = MakeAnimator(TwoStates(To("B", c.conditions)));
    if (c.set) c.set(*a);
    engine.RunFrames(3, kFrame);
    EXPECT_EQ(InB(*a), c.takesTransition);
}

// Greater and Less are strict: "f" at 0.5 against a threshold of 0.5 must stay in "A", and so must
// "i" at 2 against 2. A null setter relies on the defaults, so "i" must not start at 2 and "b"
// must start false. Setting and resetting a trigger between two frames must leave nothing to take.
// The labels become part of the test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTest,
    ::testing::Values(
        ConditionCase{"FloatGreaterAbove", {{Mode::Greater, "f", 0.5f}}, [](Animator& a) { a.SetFloat("f", 0.6f); }, true},
        ConditionCase{"FloatGreaterAtThreshold", {{Mode::Greater, "f", 0.5f}}, [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
        ConditionCase{"FloatLessBelow", {{Mode::Less, "f", 0.5f}}, [](Animator& a) { a.SetFloat("f", 0.4f); }, true},
        ConditionCase{"FloatLessAbove", {{Mode::Less, "f", 0.5f}}, [](Animator& a) { a.SetFloat("f", 0.7f); }, false},
        ConditionCase{"IntEqualsSame", {{Mode::Equals, "i", 2}}, [](Animator& a) { a.SetInteger("i", 2); }, true},
        ConditionCase{"IntEqualsOther", {{Mode::Equals, "i", 2}}, [](Animator& a) { a.SetInteger("i", 3); }, false},
        ConditionCase{"IntNotEqualSame", {{Mode::NotEqual, "i", 2}}, [](Animator& a) { a.SetInteger("i", 2); }, false},
        ConditionCase{"IntNotEqualDefault", {{Mode::NotEqual, "i", 2}}, nullptr, true},
        ConditionCase{"IntGreaterAbove", {{Mode::Greater, "i", 2}}, [](Animator& a) { a.SetInteger("i", 3); }, true},
        ConditionCase{"IntGreaterAtThreshold", {{Mode::Greater, "i", 2}}, [](Animator& a) { a.SetInteger("i", 2); }, false},
        ConditionCase{"IntLessBelow", {{Mode::Less, "i", 2}}, [](Animator& a) { a.SetInteger("i", 1); }, true},
        ConditionCase{"IntLessAtThreshold", {{Mode::Less, "i", 2}}, [](Animator& a) { a.SetInteger("i", 2); }, false},
        ConditionCase{"BoolIfSet", {{Mode::If, "b"}}, [](Animator& a) { a.SetBool("b", true); }, true},
        ConditionCase{"BoolIfClear", {{Mode::If, "b"}}, nullptr, false},
        ConditionCase{"BoolIfNotSet", {{Mode::IfNot, "b"}}, [](Animator& a) { a.SetBool("b", true); }, false},
        ConditionCase{"BoolIfNotClear", {{Mode::IfNot, "b"}}, nullptr, true},
        ConditionCase{"TriggerSet", {{Mode::If, "t"}}, [](Animator& a) { a.SetTrigger("t"); }, true},
        ConditionCase{"TriggerNotSet", {{Mode::If, "t"}}, nullptr, false},
        ConditionCase{"TriggerReset", {{Mode::If, "t"}}, [](Animator& a) { a.SetTrigger("t"); a.ResetTrigger("t"); }, false},
        ConditionCase{"AllHold", {{Mode::If, "b"}, {Mode::Greater, "f", 0.5f}},
                      [](Animator& a) { a.SetBool("b", true); a.SetFloat("f", 0.9f); }, true},
        ConditionCase{"OneFails", {{Mode::If, "b"}, {Mode::Greater, "f", 0.5f}},
                      [](Animator& a) { a.SetBool("b", true); a.SetFloat("f", 0.1f); }, false}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.label); });

// Times are in seconds except `exitTime`, which is a fraction of the state's length. "A" lasts 1
// s, so an exit time of 0.5 falls at 0.5 s and the two scales can be compared directly.
struct ExitTimeCase {
    const char* label;
    bool loop;
    float exitTime;
    bool withCondition;   // also needs bool b
    float setConditionAt; // seconds; < 0: never
    float runFor;         // seconds
    bool takesTransition;
};
void PrintTo(const ExitTimeCase& c, std::ostream* os) { *os << c.label; }


class ExitTimeTest : public AnimTest, public ::testing::WithParamInterface<ExitTimeCase> {};

// Steps frame by frame instead of in one run, so that the condition can be set at a chosen moment
// relative to the exit time.
TEST_P(ExitTimeTest, TransitionWaitsForTheExitTime) {
    const ExitTimeCase& c = GetParam();
    AnimatorStateTransition t = To("B");
    t.hasExitTime = true;
    t.exitTime = c.exitTime;
    if (c.withCondition) t.conditions = {{Mode::If, "b"}};
    Animator* a = MakeAnimator(TwoStates(t, c.loop));
    // Rounded, not truncated: 0.45 s at 60 frames per second is 27 frames, but the float division
    // can land just below 27 and a plain cast would then lose a frame.
    const int frames = static_cast<int>(std::lround(c.runFor / kFrame));
    // -1 never equals a frame index, so the bool stays false for the whole run.
    const int setFrame = c.setConditionAt < 0.0f ? -1 : static_cast<int>(std::lround(c.setConditionAt / kFrame));
    for (int f = 0; f < frames; ++f) {
        // Set before the frame is run, so this frame's check is the first to see it.
        if (f == setFrame) a->SetBool("b", true);
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(InB(*a), c.takesTransition);
}

// Take the two looping cases with a late condition. The bool is set at frame 36 (0.6 s), after the
// first exit moment at frame 30 (0.5 s), so the next chance is frame 90 (1.5 s). A run of 84
// frames (1.4 s) still ends in "A", one of 96 (1.6 s) ends in "B". An exit time of 1.5 means the
// middle of the second pass: it must not fire at 0.5 s in the first one.
INSTANTIATE_TEST_SUITE_P(
    ExitTimes, ExitTimeTest,
    ::testing::Values(
        ExitTimeCase{"BeforeExitTime", false, 0.5f, false, -1.0f, 0.45f, false},
        ExitTimeCase{"AfterExitTime", false, 0.5f, false, -1.0f, 0.55f, true},
        // Once a non-looping state is past its exit time, the condition may come later.
        ExitTimeCase{"NonLoopingConditionLater", false, 0.5f, true, 0.7f, 0.75f, true},
        ExitTimeCase{"NonLoopingConditionNever", false, 0.5f, true, -1.0f, 2.0f, false},
        // A looping state checks at the exit moment of each pass: a condition that comes after it
        // waits for the next pass.
        ExitTimeCase{"LoopingMissedThisPass", true, 0.5f, true, 0.6f, 1.4f, false},
        ExitTimeCase{"LoopingNextPass", true, 0.5f, true, 0.6f, 1.6f, true},
        ExitTimeCase{"LoopingExitPastOneBefore", true, 1.5f, false, -1.0f, 1.45f, false},
        ExitTimeCase{"LoopingExitPastOneAfter", true, 1.5f, false, -1.0f, 1.55f, true}),
    [](const ::testing::TestParamInfo<ExitTimeCase>& info) { return std::string(info.param.label); });

using TriggerTest = AnimTest;

// The transition needs both the trigger and "b". For ten frames only the trigger holds, so the
// check fails each time, and a failed check must not use the trigger up.
TEST_F(TriggerTest, TriggerStaysSetUntilTheTransitionTestingItIsTaken) {
    Animator* a = MakeAnimator(TwoStates(To("B", {{Mode::If, "t"}, {Mode::If, "b"}})));
    a->SetTrigger("t");
    engine.RunFrames(10, kFrame);
    EXPECT_FALSE(InB(*a));
    EXPECT_TRUE(a->GetBool("t")) << "a trigger no transition took must stay set";

    // With "b" set as well, the trigger from ten frames ago is still good: the transition is taken
    // in the very next frame, and only now is the trigger cleared.
    a->SetBool("b", true);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(InB(*a));
    EXPECT_FALSE(a->GetBool("t")) << "the transition that took the trigger consumes it";
}

// Only a transition that names the trigger in its own conditions may clear it. "A" -> "B" tests
// just "b" and has to leave "t" set for "B" -> "C".
TEST_F(TriggerTest, TransitionNotTestingATriggerLeavesItSet) {
    AnimatorController c;
    c.name = "trigger bystander";
    c.AddBool("b");
    c.AddTrigger("t");
    auto& sm = c.AddLayer("Base Layer").stateMachine;
    sm.AddState(MakeState("A"));
    sm.AddState(MakeState("B"));
    sm.AddState(MakeState("C"));
    sm.AddTransition("A", To("B", {{Mode::If, "b"}}));
    sm.AddTransition("B", To("C", {{Mode::If, "t"}}));
    Animator* a = MakeAnimator(Share(c));
    a->SetTrigger("t");
    a->SetBool("b", true);
    // Both transitions could be taken from the start, yet one frame moves the layer by a single
    // transition. It is in "B" after the first frame and in "C" after the second.
    engine.RunFrame(kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_TRUE(a->GetBool("t"));
    engine.RunFrame(kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("C"));
    EXPECT_FALSE(a->GetBool("t"));
}

using AnyStateTest = AnimTest;

// "Hit" is reached from any state by the trigger "hit", while "Idle" also has its own way to
// "Walk". `canTransitionToSelf` decides whether the trigger may restart "Hit" while it is already
// playing.
AnimatorControllerRef WithAnyState(bool canTransitionToSelf) {
    AnimatorController c;
    c.name = "any state";
    c.AddTrigger("hit");
    c.AddBool("go");
    auto& sm = c.AddLayer("Base Layer").stateMachine;
    sm.AddState(MakeState("Idle", 1.0f, true));
    sm.AddState(MakeState("Walk", 1.0f, true));
    sm.AddState(MakeState("Hit", 1.0f, false));
    sm.AddTransition("Idle", To("Walk", {{Mode::If, "go"}}));
    AnimatorStateTransition any = To("Hit", {{Mode::If, "hit"}});
    any.canTransitionToSelf = canTransitionToSelf;
    sm.AddAnyStateTransition(any);
    return Share(c);
}

// In the first frame both "Idle" -> "Walk" and the any-state transition to "Hit" hold. Landing in
// "Hit" with the trigger cleared shows that the any-state transition was looked at first; the
// other order would end in "Walk".
TEST_F(AnyStateTest, AnyStateTransitionsAreCheckedBeforeTheStatesOwn) {
    Animator* a = MakeAnimator(WithAnyState(false));
    a->SetBool("go", true);
    a->SetTrigger("hit");
    engine.RunFrame(kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_FALSE(a->GetBool("hit"));
}

// Each round builds a new animator, so neither the playing time nor the trigger of the first round
// reaches the second.
TEST_F(AnyStateTest, RestartsThePlayingStateOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf ? "can transition to self" : "cannot transition to self");
        Animator* a = MakeAnimator(WithAnyState(toSelf));
        a->Play("Hit");
        engine.RunFrames(30, kFrame);  // half-way through Hit
        a->SetTrigger("hit");
        engine.RunFrame(kFrame);
        // "Hit" lasts 1 s, so 30 frames bring it to 0.5. A restart in the 31st frame puts the time
        // back near 0; without one it goes on to about 0.52. The state's name is the same either
        // way, so only the time tells the two apart.
        const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
        if (toSelf) {
            EXPECT_LT(t, 0.1f);
            EXPECT_FALSE(a->GetBool("hit"));
        } else {
            EXPECT_GT(t, 0.5f);
            EXPECT_TRUE(a->GetBool("hit")) << "the trigger was not taken";
        }
        Object::Destroy(a->gameObject());
        engine.RunFrame(kFrame);
    }
}

using CrossfadeTest = AnimTest;

// "Jump" lasts 0.8 s and its exit time of 0.3 falls at 0.24 s. "Grounded" starts true, so unless a
// test clears it the jump ends by itself at that point. The crossfade lengths, 0.1 and 0.2, are in
// seconds.
AnimatorControllerRef JumpController() {
    AnimatorController c;
    c.name = "jump";
    c.AddBool("Jump");
    c.AddBool("Grounded", true);
    auto& sm = c.AddLayer("Base Layer").stateMachine;
    sm.AddState(MakeState("Locomotion", 1.0f, true, "Move"));
    sm.AddState(MakeState("Jump", 0.8f, false, "Air"));
    sm.AddTransition("Locomotion", To("Jump", {{Mode::If, "Jump"}}, 0.1f));
    AnimatorStateTransition finish = To("Locomotion", {{Mode::If, "Grounded"}}, 0.2f);
    // A name of its own lets the transition be queried by that name as well as by its path of
    // source and destination.
    finish.name = "finishJump";
    finish.hasExitTime = true;
    finish.exitTime = 0.3f;
    sm.AddTransition("Jump", finish);
    return Share(c);
}

// "Grounded" is held false until the jump is past its exit time. That leaves the condition as the
// only thing missing, and the test decides in which frame "finishJump" starts.
TEST_F(CrossfadeTest, NamedTransitionIsReportedWhileItCrossfades) {
    Animator* a = MakeAnimator(JumpController());
    a->SetBool("Jump", true);
    a->SetBool("Grounded", false);
    engine.RunFrame(kFrame);
    // A bool is not consumed like a trigger. Left true, it would start another jump as soon as the
    // layer is back in "Locomotion".
    a->SetBool("Jump", false);
    // Long enough for the 0.1 s crossfade into "Jump" to end and for the state to pass its exit
    // time at 0.24 s, but shorter than its 0.8 s.
    engine.RunFor(0.5, kFrame);
    ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_FALSE(a->GetAnimatorTransitionInfo(0).IsName("finishJump"));

    a->SetBool("Grounded", true);
    engine.RunFrame(kFrame);
    ASSERT_TRUE(a->IsInTransition(0));
    // The same transition answers to its own name and to the path built from the layer and state
    // names.
    const AnimatorTransitionInfo info = a->GetAnimatorTransitionInfo(0);
    EXPECT_TRUE(info.IsName("finishJump"));
    EXPECT_TRUE(info.IsUserName("finishJump"));
    EXPECT_TRUE(info.IsName("Base Layer.Jump -> Base Layer.Locomotion"));
    EXPECT_FALSE(info.IsName("startJump"));
    // Until the crossfade is over the state being left counts as the current one and the
    // destination as the next one.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Locomotion"));

    engine.RunFor(0.1, kFrame);
    EXPECT_TRUE(a->GetAnimatorTransitionInfo(0).IsName("finishJump"));
    // 0.1 s into a crossfade of 0.2 s is about half. The tolerance covers the frame already run
    // above, which is worth 0.08.
    EXPECT_NEAR(a->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 0.1f);

    // Brings the total to 0.25 s, past the 0.2 s of the crossfade.
    engine.RunFor(0.15, kFrame);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_FALSE(a->GetAnimatorTransitionInfo(0).IsName("finishJump"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
    // After the crossfade there is no next state, so the query matches no name, not even that of
    // the state just entered.
    EXPECT_FALSE(a->GetNextAnimatorStateInfo(0).IsName("Locomotion"));
}

// Play and the crossfade calls take effect at once: the states and durations are checked before
// another frame is run.
TEST_F(CrossfadeTest, PlayAndCrossFadeSwitchStatesByName) {
    Animator* a = MakeAnimator(JumpController());
    // The state may be given with its layer name in front, or without it as in the calls below.
    // The last argument is the start time as a fraction of the state's length.
    a->Play("Base Layer.Jump", 0, 0.25f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);

    // The length is in seconds here, whatever the length of the state being left.
    a->CrossFadeInFixedTime("Locomotion", 0.3f);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_FLOAT_EQ(a->GetAnimatorTransitionInfo(0).duration, 0.3f);
    EXPECT_TRUE(a->GetAnimatorTransitionInfo(0).IsName("Base Layer.Jump -> Base Layer.Locomotion"));
    engine.RunFor(0.35, kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));

    // Normalised crossfade length: a fraction of the current state's length (1 s here).
    a->CrossFade("Jump", 0.5f);
    // Half of the 1 s "Locomotion" gives 0.5 s. Taken from "Jump", which lasts 0.8 s, it would be
    // 0.4 s.
    EXPECT_FLOAT_EQ(a->GetAnimatorTransitionInfo(0).duration, 0.5f);

    LogCapture cap;
    a->Play("NoSuchState");
    EXPECT_TRUE(cap.Contains("no state 'NoSuchState'"));
    // No frame has run since CrossFade, so the crossfade to "Jump" must still be in progress; an
    // unknown name may not cancel it.
    EXPECT_TRUE(a->IsInTransition(0)) << "a failed Play changes nothing";
}

TEST_F(CrossfadeTest, StateInfoReportsNamesTagsLengthAndLoops) {
    Animator* a = MakeAnimator(JumpController());
    // "Locomotion" loops every 1 s, so 2.5 s are two full passes and a half. The normalised time
    // keeps growing and does not wrap back to 0.
    engine.RunFor(2.5, kFrame);
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Locomotion"));
    EXPECT_TRUE(info.IsName("Base Layer.Locomotion"));
    EXPECT_FALSE(info.IsName("Jump"));
    EXPECT_TRUE(info.IsTag("Move"));
    EXPECT_FALSE(info.IsTag("Air"));
    // The short hash is that of the bare state name, without "Base Layer." in front.
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Locomotion"));
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_NEAR(info.normalizedTime, 2.5f, 0.02f) << "the integer part counts the loops";
    EXPECT_TRUE(a->HasState(0, Animator::StringToHash("Jump")));
    EXPECT_FALSE(a->HasState(0, Animator::StringToHash("Swim")));
}

using ControllerDataTest = AnimTest;

// Four of the five transitions are broken, each in its own way. Finalize must log every one and
// return false, yet leave a controller that still works with the good transition.
TEST_F(ControllerDataTest, BrokenTransitionsAreLoggedAndLeftOut) {
    AnimatorController c;
    c.name = "broken";
    c.AddFloat("f");
    c.AddBool("b");
    auto& sm = c.AddLayer("Base Layer").stateMachine;
    sm.AddState(MakeState("A"));
    sm.AddState(MakeState("B"));
    sm.AddTransition("A", To("Nowhere", {{Mode::If, "b"}}));
    sm.AddTransition("A", To("B", {{Mode::If, "missing"}}));
    sm.AddTransition("A", To("B", {{Mode::Equals, "f", 1.0f}}));  // Equals needs an int
    sm.AddTransition("A", To("B"));                                 // no condition, no exit time
    sm.AddTransition("A", To("B", {{Mode::If, "b"}}));              // the one good transition
    LogCapture cap;
    EXPECT_FALSE(c.Finalize());
    EXPECT_TRUE(cap.Contains("no destination state"));
    EXPECT_TRUE(cap.Contains("no parameter 'missing'"));
    EXPECT_TRUE(cap.Contains("does not apply to float parameter 'f'"));
    EXPECT_TRUE(cap.Contains("needs a condition or an exit time"));

    Animator* a = MakeAnimator(std::make_shared<const AnimatorController>(c));
    engine.RunFrames(3, kFrame);
    // Staying in "A" shows that the transition without condition or exit time is really gone,
    // since nothing would have held it back.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    // The transition to "Nowhere" tests the same bool, so reaching "B" also shows that it no
    // longer stands in the way.
    a->SetBool("b", true);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

// Finalize is left out on purpose. The animator gets the controller as const and so cannot
// finalize it in place.
TEST_F(ControllerDataTest, UnfinalizedControllerIsFinalizedAsACopy) {
    AnimatorController c;
    c.name = "raw";
    c.AddBool("b");
    auto& sm = c.AddLayer("Base Layer").stateMachine;
    sm.AddState(MakeState("A"));
    sm.AddState(MakeState("B"));
    sm.AddTransition("A", To("B", {{Mode::If, "b"}}));
    // Opened before the animator is made, so the warning is caught whether it is logged on
    // assignment or in the first frame.
    LogCapture cap;
    Animator* a = MakeAnimator(std::make_shared<const AnimatorController>(c));
    a->SetBool("b", true);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(cap.Contains("was not finalized"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

// Without a controller the queries give neutral answers: no layers, no transition, a state that
// matches no name, and -1 for a layer index. Writing a parameter is logged and otherwise ignored.
TEST_F(ControllerDataTest, AnimatorWithoutControllerIsHarmless) {
    Animator* a = MakeAnimator(nullptr);
    engine.RunFrames(3, kFrame);
    LogCapture cap;
    EXPECT_EQ(a->layerCount(), 0);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_EQ(a->GetLayerIndex("Base Layer"), -1);
    a->SetFloat("Speed", 1.0f);
    EXPECT_TRUE(cap.Contains("no controller"));
}

}  // namespace
