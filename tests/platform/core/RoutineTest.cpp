// Coroutine scheduling: waits, nesting, stopping, and routines ending with their object.
#include "CoreTestSupport.h"

using namespace coretest;

namespace {

using RoutineTest = EngineTest;
using Entries = std::vector<std::string>;

// Notes "Update <frame>" so routine resumes can be placed relative to it.
class FrameMarker : public Behaviour {
public:
    void Update() override { Note("Update " + std::to_string(Time::frameCount())); }
};

// Reads the frame number when it is called, so a routine that notes this label records the frame
// in which that very line ran, not the one in which the routine started.
std::string Frame(const char* what) { return std::string(what) + " " + std::to_string(Time::frameCount()); }

// The result goes out through a reference held in the coroutine frame, so the caller's int must
// stay alive until the routine has resumed or been stopped. Callers preset it to -1, which then
// means "still waiting".
Routine Seconds(double s, int& resumedFrame) {
    co_await WaitForSeconds(s);
    resumedFrame = Time::frameCount();
    Note(Frame("resumed"));
}

// StartCoroutine runs the body synchronously up to its first co_await: the first note is in the
// journal before a single frame has run. The rest follows in the next frame.
TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    // The routine lambdas here take what they need as parameters instead of captures. Parameters
    // are stored in the coroutine frame, while captures stay in the lambda object and dangle if
    // the routine outlives it.
    auto body = []() -> Routine {
        Note("first part");
        co_await NextFrame();
        Note("second part");
    };
    Coroutine handle = host->StartCoroutine(body());
    EXPECT_TRUE(handle);
    EXPECT_EQ(Journal(), (Entries{"first part"}));
    EXPECT_EQ(engine.routineCount(), 1);
    engine.RunFrame(kFrame60);
    EXPECT_EQ(Journal(), (Entries{"first part", "second part"}));
    engine.RunFrame(kFrame60);
    EXPECT_EQ(engine.routineCount(), 0);
}

struct SecondsCase {
    double dt;
    double seconds;
    // For example, 0.3 s at a dt of 1/60 s needs 18 frames, since 18 / 60 = 0.3.
    int frame;  // first frame whose game time reaches `seconds` when started at time 0
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter,
// so a failing case reads "0.3 s at 60 Hz -> frame 18" instead of a dump of bytes.
void PrintTo(const SecondsCase& c, std::ostream* os) {
    *os << c.seconds << " s at " << 1.0 / c.dt << " Hz -> frame " << c.frame;
}

class WaitForSecondsTest : public RoutineTest, public testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitForSecondsTest, ResumesInTheFirstFrameThatReachesTheWaitAfterUpdate) {
    const SecondsCase& c = GetParam();
    GameObject* go = GameObject::Create("host");
    go->AddComponent<FrameMarker>();
    auto* host = go->AddComponent<Host>();
    int resumedFrame = -1;
    host->StartCoroutine(Seconds(c.seconds, resumedFrame));
    // Stops one frame short of the expected one, so that the check for -1 catches a wait that ends
    // too early and the next single frame catches one that ends too late. For the case with frame
    // 1 this runs no frames at all.
    engine.RunFrames(c.frame - 1, c.dt);
    EXPECT_EQ(resumedFrame, -1);
    engine.RunFrame(c.dt);
    EXPECT_EQ(resumedFrame, c.frame);
    const std::string update = "Update " + std::to_string(c.frame);
    const std::string resumed = "resumed " + std::to_string(c.frame);
    // The two entries must be neighbours: the marker's Update comes first and nothing else is
    // noted before the routine resumes.
    EXPECT_EQ(IndexOf(update) + 1, IndexOf(resumed)) << "resumes right after the frame's Update";
}

// The cases sit on frame boundaries, where accumulated rounding could shift the result by a frame.
// 0.3f is about 0.300000012 as a double, slightly more than three steps of 0.1, yet frame 3 is
// expected. A wait of 0 does not continue at once but in the first frame.
INSTANTIATE_TEST_SUITE_P(FrameRates, WaitForSecondsTest,
                         testing::Values(SecondsCase{1.0 / 60.0, 1.0, 60}, SecondsCase{1.0 / 60.0, 0.3, 18},
                                         SecondsCase{1.0 / 60.0, 7.0, 420}, SecondsCase{1.0 / 30.0, 1.0, 30},
                                         SecondsCase{1.0 / 30.0, 0.3, 9}, SecondsCase{1.0 / 30.0, 7.0, 210},
                                         SecondsCase{0.1, 0.3f, 3}, SecondsCase{0.05, 0.0, 1}));

TEST_F(RoutineTest, WaitForSecondsStartedMidRunCountsFromItsStart) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    engine.RunFrames(25, 0.02);  // t = 0.5
    int resumedFrame = -1;
    host->StartCoroutine(Seconds(0.1, resumedFrame));
    // The wait should end after 5 of these 10 frames, because 0.1 / 0.02 = 5 and 25 + 5 = 30. If
    // it were measured from time 0 it would already be over and end in frame 26.
    engine.RunFrames(10, 0.02);
    EXPECT_EQ(resumedFrame, 30);
}

// Starts a NextFrame routine from a given point of the frame.
class NextFrameStarter : public Behaviour {
public:
    // Selects the point of the frame from which the routine is started. Only the chosen hook acts;
    // the others fall through without effect.
    enum class From { Update, LateUpdate, Invoke } from = From::Update;
    int startAtFrame = 3;
    int startedFrame = -1;
    int resumedFrame = -1;

    void Update() override {
        if (from == From::Update) MaybeStart();
        // A zero delay still lets the callback run in the same frame, which the test confirms by
        // comparing startedFrame with startAtFrame.
        if (from == From::Invoke && Time::frameCount() == startAtFrame) Invoke([this] { MaybeStart(); }, 0.0f);
    }
    void LateUpdate() override {
        if (from == From::LateUpdate) MaybeStart();
    }

private:
    void MaybeStart() {
        // Starts at most once, and only in the chosen frame. Once startedFrame is set, a further
        // call in that frame does nothing.
        if (Time::frameCount() != startAtFrame || startedFrame >= 0) return;
        startedFrame = Time::frameCount();
        StartCoroutine(Body());
    }
    Routine Body() {
        co_await NextFrame();
        resumedFrame = Time::frameCount();
    }
};

TEST_F(RoutineTest, NextFrameResumesInTheFollowingFrameWhereverItWasStarted) {
    using From = NextFrameStarter::From;
    for (From from : {From::Update, From::LateUpdate, From::Invoke}) {
        auto* starter = GameObject::Create("starter")->AddComponent<NextFrameStarter>();
        starter->from = from;
        // The rounds share one engine, so the start frame is relative to the current count: 3, 9
        // and 15 for the three rounds. Six frames per round cover the start in the third and the
        // resume in the fourth.
        starter->startAtFrame = Time::frameCount() + 3;
        engine.RunFrames(6, kFrame60);
        EXPECT_EQ(starter->startedFrame, starter->startAtFrame) << static_cast<int>(from);
        EXPECT_EQ(starter->resumedFrame, starter->startAtFrame + 1) << static_cast<int>(from);
    }
}

// Four frames have run when the routine starts, so its first wait ends in frame 5, and each
// further NextFrame costs exactly one more frame. Both resumes come after that frame's Update.
TEST_F(RoutineTest, NextFrameStartedBetweenFramesResumesInTheNextFrame) {
    GameObject* go = GameObject::Create("host");
    go->AddComponent<FrameMarker>();
    auto* host = go->AddComponent<Host>();
    engine.RunFrames(4, kFrame60);
    auto body = []() -> Routine {
        co_await NextFrame();
        Note(Frame("resumed"));
        co_await NextFrame();
        Note(Frame("resumed"));
    };
    host->StartCoroutine(body());
    Journal().clear();
    engine.RunFrames(2, kFrame60);
    EXPECT_EQ(Journal(), (Entries{"Update 5", "resumed 5", "Update 6", "resumed 6"}));
}

TEST_F(RoutineTest, FrozenTimeHoldsGameTimeWaitsButNotRealtimeWaits) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    Time::SetTimeScale(0.0f);
    int scaledFrame = -1, realFrame = -1;
    host->StartCoroutine(Seconds(0.5, scaledFrame));
    auto real = [](int& frame) -> Routine {
        co_await WaitForSecondsRealtime(0.5);
        frame = Time::frameCount();
    };
    host->StartCoroutine(real(realFrame));
    // 120 frames are 2 s of real time but no game time. The realtime wait ends in frame 30 (30 /
    // 60 = 0.5 s), while the scaled one has made no progress.
    engine.RunFrames(120, kFrame60);
    EXPECT_EQ(scaledFrame, -1);
    EXPECT_EQ(realFrame, 30);
    Time::SetTimeScale(1.0f);
    engine.RunFrames(30, kFrame60);
    // With the scale back at 1 the full 0.5 s of game time still has to pass: 120 frozen frames
    // plus 30 running ones give frame 150.
    EXPECT_EQ(scaledFrame, 150);
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileResumeAfterUpdateInTheFrameTheConditionHolds) {
    GameObject* go = GameObject::Create("host");
    go->AddComponent<FrameMarker>();
    auto* host = go->AddComponent<Host>();
    bool open = false;
    int polls = 0;
    auto body = [](bool& flag, int& count) -> Routine {
        // The condition captures the routine's parameters by reference. That holds because they
        // live in the coroutine frame, which stays in place while the routine is suspended here.
        co_await WaitUntil([&] {
            ++count;
            return flag;
        });
        Note(Frame("until"));
        co_await WaitWhile([&] { return flag; });
        Note(Frame("while"));
    };
    host->StartCoroutine(body(open, polls));
    engine.RunFrames(5, kFrame60);
    // Five frames give five polls, so starting the routine does not itself evaluate the condition.
    EXPECT_EQ(polls, 5) << "polled once per frame";
    open = true;
    Journal().clear();
    engine.RunFrames(3, kFrame60);
    // The flag is seen in frame 6, and the routine goes straight on to WaitWhile. That wait holds
    // through frames 7 and 8 because the flag is still true, and it ends in frame 9, after the
    // flag is cleared.
    EXPECT_EQ(Journal(), (Entries{"Update 6", "until 6", "Update 7", "Update 8"}));
    open = false;
    engine.RunFrame(kFrame60);
    EXPECT_EQ(Journal().back(), "while 9");
}

// With 0 frames the loop never suspends, so the routine finishes within the call that started it.
// Outer uses this to check that awaiting such a routine does not cost a frame.
Routine Inner(int frames) {
    Note(Frame("inner begins"));
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    Note(Frame("inner ends"));
}

Routine Outer() {
    Note(Frame("outer begins"));
    co_await Inner(2);
    Note(Frame("outer continues"));
    co_await Inner(0);  // ends at once
    Note(Frame("outer after instant inner"));
    co_await NextFrame();
    Note(Frame("outer ends"));
}

TEST_F(RoutineTest, NestedRoutinesRunInSequenceAndTheOuterContinuesInTheSameFrame) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    // Advances to frame 1 first. Inner(2) then ends in frame 3, Outer and the instant Inner(0)
    // carry on in that same frame, and only Outer's own NextFrame moves it to frame 4.
    engine.RunFrame(kFrame60);
    host->StartCoroutine(Outer());
    engine.RunFrames(5, kFrame60);
    EXPECT_EQ(Journal(), (Entries{"outer begins 1", "inner begins 1", "inner ends 3", "outer continues 3",
                                  "inner begins 3", "inner ends 3", "outer after instant inner 3", "outer ends 4"}));
    EXPECT_EQ(engine.routineCount(), 0);
}

// The probe is a local of the coroutine frame, so its flag reports when that frame is destroyed.
// The loop is far longer than the frames a test runs, so reachedEnd turning true would mean that a
// stop had failed.
Routine Probed(bool& destroyed, bool& reachedEnd) {
    FrameProbe probe(destroyed);
    for (int i = 0; i < 1000; ++i) co_await NextFrame();
    reachedEnd = true;
}

Routine ProbedNested(bool& outerDestroyed, bool& innerDestroyed, bool& reachedEnd) {
    FrameProbe probe(outerDestroyed);
    bool innerEnd = false;
    // The inner routine holds a reference to innerEnd, which lives in this outer frame, so the
    // outer frame must not go away while the inner one can still run.
    co_await Probed(innerDestroyed, innerEnd);
    reachedEnd = true;
}

TEST_F(RoutineTest, StopCoroutineAndStopAllCoroutinesDestroyTheFrames) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    bool d1 = false, d2 = false, d3 = false, outer = false, end = false;
    Coroutine first = host->StartCoroutine(Probed(d1, end));
    host->StartCoroutine(Probed(d2, end));
    host->StartCoroutine(ProbedNested(outer, d3, end));
    engine.RunFrames(3, kFrame60);
    // Four coroutine frames exist, but the count is 3: a routine awaited by another belongs to the
    // outer one and is not counted separately.
    EXPECT_EQ(engine.routineCount(), 3);

    host->StopCoroutine(first);
    // Checked without running a frame in between, because stopping destroys the coroutine frame
    // during the call and does not leave it for the next frame.
    EXPECT_TRUE(d1);
    EXPECT_FALSE(d2);
    host->StopCoroutine(first);   // already stopped
    host->StopCoroutine(Coroutine{});  // empty handle
    host->StopAllCoroutines();
    EXPECT_TRUE(d2);
    EXPECT_TRUE(d3);
    EXPECT_TRUE(outer);
    engine.RunFrames(3, kFrame60);
    EXPECT_FALSE(end);
    EXPECT_EQ(engine.routineCount(), 0);
}

TEST_F(RoutineTest, StopCoroutineOnlyStopsTheOwnersRoutine) {
    auto* a = GameObject::Create("a")->AddComponent<Host>();
    auto* b = GameObject::Create("b")->AddComponent<Host>();
    bool da = false, end = false;
    // The probe writes this flag when b's routine is destroyed together with the engine, after the
    // locals of this test have gone. A local bool would be a dangling reference by then.
    bool& db = LastingFlag();  // b's routine runs until the engine goes
    Coroutine ha = a->StartCoroutine(Probed(da, end));
    b->StartCoroutine(Probed(db, end));
    // A handle belongs to the behaviour that started the routine; passed to another one it is
    // ignored, even though the handle itself is valid.
    b->StopCoroutine(ha);  // not b's
    EXPECT_FALSE(da);
    a->StopAllCoroutines();
    EXPECT_TRUE(da);
    EXPECT_FALSE(db);
}

TEST_F(RoutineTest, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyedButNotWhenDisabled) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* onChild = child->AddComponent<Host>();
    auto* onParent = parent->AddComponent<Host>();
    GameObject* other = GameObject::Create("other");
    auto* onOther = other->AddComponent<Host>();
    auto* disabled = GameObject::Create("disabled")->AddComponent<Host>();

    bool childGone = false, parentGone = false, otherGone = false, end = false;
    bool& disabledGone = LastingFlag();
    onChild->StartCoroutine(Probed(childGone, end));
    onParent->StartCoroutine(Probed(parentGone, end));
    onOther->StartCoroutine(Probed(otherGone, end));
    int resumes = 0;
    auto counting = [](bool& gone, int& n) -> Routine {
        FrameProbe probe(gone);
        for (;;) {
            co_await NextFrame();
            ++n;
        }
    };
    disabled->StartCoroutine(counting(disabledGone, resumes));
    engine.RunFrame(kFrame60);

    parent->SetActive(false);
    EXPECT_TRUE(childGone) << "deactivating the parent ends the child's routines";
    EXPECT_TRUE(parentGone);
    // Activating the object again does not bring its routines back: the count at the end of the
    // test includes only the one on the disabled component.
    parent->SetActive(true);

    Object::Destroy(other);
    EXPECT_FALSE(otherGone) << "destruction waits for the end of the frame";
    disabled->SetEnabled(false);
    engine.RunFrames(4, kFrame60);
    EXPECT_TRUE(otherGone);
    EXPECT_FALSE(disabledGone);
    // One resume in the frame before the component was disabled and four after it make 5.
    EXPECT_EQ(resumes, 5) << "a disabled component's routine keeps running";
    EXPECT_EQ(engine.routineCount(), 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectWarnsAndDoesNothing) {
    LogCapture log;
    GameObject* go = GameObject::Create("sleeping");
    auto* host = go->AddComponent<Host>();
    go->SetActive(false);
    bool ran = false;
    // The co_return is what makes this lambda a coroutine. Calling it only creates the routine;
    // the body must wait for StartCoroutine, otherwise the flag would be set even though the start
    // is refused.
    auto body = [](bool& flag) -> Routine {
        flag = true;
        co_return;
    };
    Coroutine handle = host->StartCoroutine(body(ran));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the game object 'sleeping' is inactive"));
    EXPECT_EQ(engine.routineCount(), 0);
    // The refused routine is dropped, not queued, so activating the object later must not start
    // it.
    go->SetActive(true);
    engine.RunFrames(2, kFrame60);
    EXPECT_FALSE(ran);
}

// Routines that stop themselves or switch their own object off.
class SelfStopper : public Behaviour {
public:
    enum class How { StopAll, StopHandle, Deactivate, Destroy };
    How how = How::StopAll;
    bool* probeGone = nullptr;
    bool* ranPastStop = nullptr;
    Coroutine handle;

    Routine Body() {
        FrameProbe probe(*probeGone);
        // This wait lets StartCoroutine return first, so that the test can store the handle before
        // the StopHandle case uses it.
        co_await NextFrame();
        // Each case acts on the routine that is executing it. A coroutine may only be destroyed
        // while suspended, so its frame has to outlast the call, and control returns here and runs
        // on to the next co_await. That is the last point it may reach.
        switch (how) {
            case How::StopAll: StopAllCoroutines(); break;
            case How::StopHandle: StopCoroutine(handle); break;
            case How::Deactivate: gameObject()->SetActive(false); break;
            case How::Destroy: Object::Destroy(gameObject()); break;
        }
        co_await NextFrame();
        *ranPastStop = true;
    }
};

TEST_F(RoutineTest, ARoutineCanStopItselfOrSwitchOffItsObject) {
    using How = SelfStopper::How;
    for (How how : {How::StopAll, How::StopHandle, How::Deactivate, How::Destroy}) {
        SCOPED_TRACE(static_cast<int>(how));
        bool probeGone = false, ranPastStop = false;
        // Held through a Ref because in the Destroy case the object is gone before the cleanup at
        // the end of the round, where a raw pointer would dangle.
        Ref<GameObject> go(GameObject::Create("self"));
        auto* s = go->AddComponent<SelfStopper>();
        s->how = how;
        s->probeGone = &probeGone;
        s->ranPastStop = &ranPastStop;
        s->handle = s->StartCoroutine(s->Body());
        engine.RunFrame(kFrame60);  // the routine acts in this frame
        EXPECT_TRUE(probeGone);
        engine.RunFrames(3, kFrame60);
        EXPECT_FALSE(ranPastStop);
        EXPECT_EQ(engine.routineCount(), 0);
        Object::Destroy(go);
        engine.RunFrame(kFrame60);
    }
}

TEST_F(RoutineTest, WaitForFixedUpdateResumesOncePerFixedStep) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int steps = 0;
    auto body = [](int& n) -> Routine {
        for (;;) {
            co_await WaitForFixedUpdate();
            EXPECT_TRUE(Time::inFixedTimeStep());
            ++n;
        }
    };
    host->StartCoroutine(body(steps));
    // Ten frames of 0.05 s are 0.5 s, or 25 fixed steps of 0.02 s. A frame therefore holds two or
    // three steps, and the routine has to resume in each of them, not once per frame.
    engine.RunFrames(10, 0.05);  // 25 fixed steps
    EXPECT_EQ(steps, 25);
}

TEST_F(RoutineTest, AThrowingRoutineLogsAnErrorAndEnds) {
    LogCapture log;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    auto body = [](int stepsBeforeThrow) -> Routine {
        for (int i = 0; i < stepsBeforeThrow; ++i) co_await NextFrame();
        throw std::runtime_error("boom");
    };
    // With 0 steps the exception is thrown inside StartCoroutine itself, before any wait, and must
    // not reach this caller. With 2 steps it is thrown on a resume inside RunFrames. Both paths
    // log the same message and remove the routine.
    host->StartCoroutine(body(0));
    host->StartCoroutine(body(2));
    engine.RunFrames(3, kFrame60);
    EXPECT_EQ(log.Count("routine stopped by an exception: boom"), 2);
    EXPECT_EQ(engine.routineCount(), 0);
}

TEST_F(RoutineTest, StartedFromAnotherRoutineRunsAtOnceAndIndependently) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    auto child = []() -> Routine {
        Note(Frame("child starts"));
        co_await NextFrame();
        Note(Frame("child resumes"));
    };
    // The child lambda is passed by value, so the parent's coroutine frame owns its own copy.
    auto parent = [](Host* h, auto makeChild) -> Routine {
        h->StartCoroutine(makeChild());
        Note(Frame("parent after start"));
        co_await NextFrame();
        Note(Frame("parent resumes"));
    };
    engine.RunFrame(kFrame60);
    host->StartCoroutine(parent(host, child));
    engine.RunFrames(2, kFrame60);
    // The child runs to its first wait inside the parent's StartCoroutine call, hence its note
    // comes first. In the next frame the parent resumes first, in the order of starting, although
    // the child was the first to reach its wait.
    EXPECT_EQ(Journal(), (Entries{"child starts 1", "parent after start 1", "parent resumes 2", "child resumes 2"}));
}

}  // namespace
