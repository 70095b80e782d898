// Animation events (once per pass, long frames, handler lifetime) and float curves.
#include "AnimTestSupport.h"

using namespace animtest;
using Mode = AnimatorConditionMode;

namespace {

/// Records the events it receives as "name:arg".
class EventLog : public Behaviour {
public:
    std::vector<std::string> got;
    void Listen(Animator* a, const std::string& name) {
        a->AddEventHandler(this, name, [this, name](int arg) { got.push_back(name + ":" + std::to_string(arg)); });
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(got.begin(), got.end(), entry)); }
};

/// Layer 0: looping "Cycle" (0.1 s) with events "a" at 0.25 and "b" at 0.75.
/// Layer 1: non-looping "Once" (0.1 s) with event "once" at 0.5 and "end" at 1.0.
AnimatorControllerRef EventController() {
    AnimatorController c;
    c.name = "events";
    AnimatorState cycle = MakeState("Cycle", 0.1f, true);
    cycle.events = {{0.25f, "a", 1}, {0.75f, "b", 2}};
    c.AddLayer("Base Layer").stateMachine.AddState(cycle);
    AnimatorState once = MakeState("Once", 0.1f, false);
    once.events = {{0.5f, "once", 3}, {1.0f, "end", 4}};
    c.AddLayer("Other", 1.0f).stateMachine.AddState(once);
    return Share(c);
}

struct FrameCase {
    const char* label;
    double frame;   // seconds per frame
    int frames;
    int expectA, expectB;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.label; }


class EventFrameTest : public AnimTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(EventFrameTest, EveryPassedEventFiresOncePerPass) {
    const FrameCase& c = GetParam();
    Animator* a = MakeAnimator(EventController());
    auto* log = a->gameObject()->AddComponent<EventLog>();
    for (const char* n : {"a", "b", "once", "end"}) log->Listen(a, n);
    engine.RunFrames(c.frames, c.frame);
    EXPECT_EQ(log->Count("a:1"), c.expectA);
    EXPECT_EQ(log->Count("b:2"), c.expectB);
    EXPECT_EQ(log->Count("once:3"), 1) << "a non-looping event fires once however far the state runs";
    EXPECT_EQ(log->Count("end:4"), 1);
    // Looping events come in time order: a, b, a, b...
    std::vector<std::string> cycle;
    for (const auto& e : log->got)
        if (e == "a:1" || e == "b:2") cycle.push_back(e);
    for (size_t i = 0; i < cycle.size(); ++i) EXPECT_EQ(cycle[i], i % 2 == 0 ? "a:1" : "b:2") << "at " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, EventFrameTest,
    ::testing::Values(
        // 0.25 s = 2.5 passes of the 0.1 s cycle: a at 0.25, 1.25, 2.25; b at 0.75, 1.75.
        FrameCase{"OneFrameOfTwoAndAHalfLoops", 0.25, 1, 3, 2},
        FrameCase{"ShortFrames", 1.0 / 60.0, 60, 10, 10},
        FrameCase{"LongFrames", 0.3, 3, 9, 9},
        // Frames of a quarter pass end right on the events: a at 0.25 and 1.25, b at 0.75.
        FrameCase{"FrameEndsExactlyOnEvents", 0.025, 6, 2, 1}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.label); });

using EventHandlerTest = AnimTest;

TEST_F(EventHandlerTest, EveryLiveEnabledHandlerGetsTheEventWithItsArgument) {
    Animator* a = MakeAnimator(EventController());
    auto* first = a->gameObject()->AddComponent<EventLog>();
    auto* second = a->gameObject()->AddComponent<EventLog>();
    auto* disabled = a->gameObject()->AddComponent<EventLog>();
    auto* destroyed = a->gameObject()->AddComponent<EventLog>();
    for (EventLog* l : {first, second, disabled, destroyed}) l->Listen(a, "once");
    int plainCalls = 0;
    a->AddEventHandler(second, "once", [&plainCalls] { ++plainCalls; });
    disabled->SetEnabled(false);
    Object::Destroy(destroyed);
    engine.RunFrame(kFrame);  // destruction takes effect at the end of this frame, before the event
    engine.RunFor(0.2, kFrame);

    EXPECT_EQ(first->got, std::vector<std::string>{"once:3"});
    EXPECT_EQ(second->got, std::vector<std::string>{"once:3"});
    EXPECT_EQ(plainCalls, 1);
    EXPECT_TRUE(disabled->got.empty());
}

TEST_F(EventHandlerTest, RemovedHandlersAreNotCalled) {
    Animator* a = MakeAnimator(EventController());
    auto* log = a->gameObject()->AddComponent<EventLog>();
    log->Listen(a, "a");
    engine.RunFor(0.1, kFrame);
    EXPECT_EQ(log->Count("a:1"), 1);
    a->RemoveEventHandlers(log);
    engine.RunFor(0.3, kFrame);
    EXPECT_EQ(log->Count("a:1"), 1);
}

TEST_F(EventHandlerTest, HandlersRemovedOrAddedByAHandlerCountFromThatMoment) {
    // "a" comes every 0.1 s. At its first occurrence the first listener removes the second one's
    // handlers (registered after its own, so not yet called) and registers a third listener.
    Animator* a = MakeAnimator(EventController());
    auto* first = a->gameObject()->AddComponent<EventLog>();
    auto* second = a->gameObject()->AddComponent<EventLog>();
    auto* third = a->gameObject()->AddComponent<EventLog>();
    bool changed = false;
    a->AddEventHandler(first, "a", [&](int arg) {
        first->got.push_back("a:" + std::to_string(arg));
        if (changed) return;
        changed = true;
        a->RemoveEventHandlers(second);
        third->Listen(a, "a");
    });
    second->Listen(a, "a");
    engine.RunFor(0.3, kFrame);
    EXPECT_EQ(first->Count("a:1"), 3);
    EXPECT_TRUE(second->got.empty()) << "removed during the delivery, before its turn";
    EXPECT_EQ(third->Count("a:1"), 2) << "added during the delivery: from the next occurrence on";
}

TEST_F(EventHandlerTest, SourceEventsStillFireDuringTheCrossfadeOut) {
    // The reload pattern: the end event sits after the exit time and must not be lost.
    AnimatorController c;
    c.name = "reload";
    c.AddTrigger("reload");
    auto& sm = c.AddLayer("Base Layer").stateMachine;
    sm.AddState(MakeState("Empty", 1.0f, true));
    AnimatorState reload = MakeState("Reload", 1.0f);
    reload.events = {{0.0f, "start", 0}, {0.95f, "done", 0}};
    sm.AddState(reload);
    sm.AddTransition("Empty", To("Reload", {{Mode::If, "reload"}}, 0.0f));
    AnimatorStateTransition back = To("Empty", {}, 0.2f);
    back.hasExitTime = true;
    back.exitTime = 0.9f;
    sm.AddTransition("Reload", back);
    Animator* a = MakeAnimator(Share(c));
    auto* log = a->gameObject()->AddComponent<EventLog>();
    log->Listen(a, "start");
    log->Listen(a, "done");
    a->SetTrigger("reload");
    engine.RunFor(1.5, kFrame);
    EXPECT_EQ(log->got, (std::vector<std::string>{"start:0", "done:0"}));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Empty"));
}

using CurveTest = AnimTest;

TEST_F(CurveTest, CurvesWriteTheirFloatParameter) {
    AnimatorController c;
    c.name = "curves";
    c.AddFloat("pos", -1.0f);
    AnimatorState climb = MakeState("Climb", 1.0f);
    climb.curves = {{"pos", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f)}};
    c.AddLayer("Base Layer").stateMachine.AddState(climb);
    Animator* a = MakeAnimator(Share(c));
    EXPECT_FLOAT_EQ(a->GetFloat("pos"), -1.0f);
    engine.RunFor(0.25, kFrame);
    EXPECT_NEAR(a->GetFloat("pos"), 0.5f, 0.01f);
    engine.RunFor(2.0, kFrame);
    EXPECT_NEAR(a->GetFloat("pos"), 2.0f, 1e-4f) << "a non-looping curve holds its last value";
}

TEST(AnimationCurveTest, EvaluatesKeysWithTangentsAndHoldsOutside) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5f);  // 3t^2 - 2t^3
    EXPECT_FLOAT_EQ(ease.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(4.0f), 1.0f);
    AnimationCurve steps;
    steps.AddKey(1.0f, 5.0f);
    steps.AddKey(0.0f, 1.0f);
    steps.AddKey(1.0f, 3.0f);  // replaces the key at 1
    ASSERT_EQ(steps.length(), 2);
    EXPECT_FLOAT_EQ(steps.Evaluate(1.0f), 3.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
}

}  // namespace
