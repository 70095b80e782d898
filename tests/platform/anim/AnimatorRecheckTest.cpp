// A layer whose transitions were all checked and failed looks at them again only for parameters
// that took another value since: every way a parameter changes, and every way a state is entered,
// must wake it.
#include "AnimTestSupport.h"

using namespace animtest;
using Mode = AnimatorConditionMode;

namespace {

/// Layer 0 "Base Layer": "Idle" goes to "Curving" (whose curve writes "f" = 1) on bool "curveOn",
/// and to "Consume" on trigger "go" together with bool "b2" (taking the trigger).
/// Layer 1 "Watch": "Wait" goes to "Woken" under `wake` (an any-state transition when `anyState`),
/// "Wait" goes to "Other" on bool "enter" (crossfade `enterSeconds`), "Other" goes to "Woken" on
/// bool "c".
AnimatorControllerRef WatchController(std::vector<AnimatorCondition> wake, bool anyState = false,
                                      float enterSeconds = 0.0f) {
    AnimatorController c;
    c.name = "watch";
    c.AddFloat("f");
    c.AddInt("i");
    for (const char* b : {"b", "b2", "c", "curveOn", "enter"}) c.AddBool(b);
    c.AddTrigger("t");
    c.AddTrigger("go");
    auto& base = c.AddLayer("Base Layer").stateMachine;
    base.AddState(MakeState("Idle", 1.0f, true));
    AnimatorState curving = MakeState("Curving", 1.0f, true);
    curving.curves = {{"f", AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f)}};
    base.AddState(curving);
    base.AddState(MakeState("Consume", 1.0f, true));
    base.AddTransition("Idle", To("Curving", {{Mode::If, "curveOn"}}));
    base.AddTransition("Idle", To("Consume", {{Mode::If, "go"}, {Mode::If, "b2"}}));
    auto& watch = c.AddLayer("Watch").stateMachine;
    watch.AddState(MakeState("Wait", 1.0f, true));
    watch.AddState(MakeState("Other", 1.0f, true));
    watch.AddState(MakeState("Woken", 1.0f, true));
    if (!wake.empty()) {
        if (anyState) watch.AddAnyStateTransition(To("Woken", wake));
        else watch.AddTransition("Wait", To("Woken", wake));
    }
    watch.AddTransition("Wait", To("Other", {{Mode::If, "enter"}}, enterSeconds));
    watch.AddTransition("Other", To("Woken", {{Mode::If, "c"}}));
    return Share(c);
}

bool Woken(const Animator& a) { return a.GetCurrentAnimatorStateInfo(1).IsName("Woken"); }

struct WakeCase {
    const char* label;
    std::vector<AnimatorCondition> wake;
    bool anyState;
    std::function<void(Animator&)> setup;   // before the layer settles
    std::function<void(Animator&)> change;  // once it has
    int framesToWake;                       // frames after the change until "Woken"
};
void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.label; }

class WakeTest : public AnimTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, ASettledLayerSeesTheChange) {
    const WakeCase& c = GetParam();
    Animator* a = MakeAnimator(WatchController(c.wake, c.anyState));
    if (c.setup) c.setup(*a);
    engine.RunFrames(10, kFrame);
    ASSERT_FALSE(Woken(*a)) << "the transition must not hold before the change";
    // Parameters the layer does not read change meanwhile: nothing to wake for.
    a->SetBool("c", true);
    a->SetBool("c", false);
    engine.RunFrames(5, kFrame);
    ASSERT_FALSE(Woken(*a));
    c.change(*a);
    engine.RunFrames(c.framesToWake - 1, kFrame);
    EXPECT_FALSE(Woken(*a)) << "one frame early";
    engine.RunFrame(kFrame);
    EXPECT_TRUE(Woken(*a));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WakeTest,
    ::testing::Values(
        WakeCase{"SetFloat", {{Mode::Greater, "f", 0.5f}}, false, nullptr,
                 [](Animator& a) { a.SetFloat("f", 1.0f); }, 1},
        WakeCase{"DampedSetFloat", {{Mode::Greater, "f", 0.0001f}}, false, nullptr,
                 [](Animator& a) { a.SetFloat("f", 1.0f, 0.2f, static_cast<float>(kFrame)); }, 1},
        WakeCase{"SetInteger", {{Mode::Equals, "i", 2}}, false, nullptr,
                 [](Animator& a) { a.SetInteger("i", 2); }, 1},
        WakeCase{"IntegerAboveAThreshold", {{Mode::Greater, "i", 2}}, false,
                 [](Animator& a) { a.SetInteger("i", 1); }, [](Animator& a) { a.SetInteger("i", 3); }, 1},
        WakeCase{"SetBool", {{Mode::If, "b"}}, false, nullptr, [](Animator& a) { a.SetBool("b", true); }, 1},
        WakeCase{"ClearBool", {{Mode::IfNot, "b"}}, false, [](Animator& a) { a.SetBool("b", true); },
                 [](Animator& a) { a.SetBool("b", false); }, 1},
        WakeCase{"SetTrigger", {{Mode::If, "t"}}, false, nullptr, [](Animator& a) { a.SetTrigger("t"); }, 1},
        WakeCase{"ResetTrigger", {{Mode::IfNot, "t"}}, false, [](Animator& a) { a.SetTrigger("t"); },
                 [](Animator& a) { a.ResetTrigger("t"); }, 1},
        WakeCase{"SecondConditionCompletes", {{Mode::If, "b"}, {Mode::Equals, "i", 4}}, false,
                 [](Animator& a) { a.SetBool("b", true); }, [](Animator& a) { a.SetInteger("i", 4); }, 1},
        // The base layer starts "Curving" in the first frame and writes "f" after the layers ran.
        WakeCase{"CurveWritesTheParameter", {{Mode::Greater, "f", 0.5f}}, false, nullptr,
                 [](Animator& a) { a.SetBool("curveOn", true); }, 2},
        // The base layer takes "go" in the same frame, before this layer looks.
        WakeCase{"AnotherLayerTakesTheTrigger", {{Mode::IfNot, "go"}}, false, [](Animator& a) { a.SetTrigger("go"); },
                 [](Animator& a) { a.SetBool("b2", true); }, 1},
        WakeCase{"AnyStateTransition", {{Mode::Greater, "f", 0.5f}}, true, nullptr,
                 [](Animator& a) { a.SetFloat("f", 1.0f); }, 1}),
    [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.label); });

struct EnterCase {
    const char* label;
    float enterSeconds;
    std::function<void(Animator&)> enter;
};
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.label; }

class EnterTest : public AnimTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterTest, AStateEnteredWithItsConditionsAlreadyTrueLeavesInTheNextFrame) {
    // "c" is set long before "Other" is entered: no parameter changes after the entry.
    const EnterCase& c = GetParam();
    Animator* a = MakeAnimator(WatchController({}, false, c.enterSeconds));
    a->SetBool("c", true);
    engine.RunFrames(10, kFrame);
    ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Wait"));
    c.enter(*a);
    // Until "Other" plays on its own (a crossfade is not interrupted by transitions).
    for (int frame = 0; frame < 60 && (a->IsInTransition(1) || a->GetCurrentAnimatorStateInfo(1).IsName("Wait"));
         ++frame)
        engine.RunFrame(kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Other"));
    EXPECT_FALSE(a->IsInTransition(1));
    engine.RunFrame(kFrame);
    EXPECT_TRUE(Woken(*a));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EnterTest,
    ::testing::Values(EnterCase{"InstantTransition", 0.0f, [](Animator& a) { a.SetBool("enter", true); }},
                      EnterCase{"CrossfadingTransition", 0.1f, [](Animator& a) { a.SetBool("enter", true); }},
                      EnterCase{"Play", 0.0f, [](Animator& a) { a.Play("Other", 1); }},
                      EnterCase{"CrossFadeInFixedTime", 0.0f,
                                [](Animator& a) { a.CrossFadeInFixedTime("Other", 0.1f, 1); }}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.label); });

TEST_F(AnimTest, ExitTimeComesDueWithoutAnyParameterChange) {
    AnimatorController c;
    c.name = "exit";
    c.AddBool("b", true);
    auto& sm = c.AddLayer("Base Layer").stateMachine;
    sm.AddState(MakeState("Swing", 1.0f, true));
    sm.AddState(MakeState("Done", 1.0f, true));
    AnimatorStateTransition out = To("Done", {{Mode::If, "b"}});
    out.hasExitTime = true;
    out.exitTime = 0.5f;
    sm.AddTransition("Swing", out);
    Animator* a = MakeAnimator(Share(c));
    engine.RunFor(0.45, kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Swing"));
    engine.RunFor(0.1, kFrame);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Done"));
}

}  // namespace
