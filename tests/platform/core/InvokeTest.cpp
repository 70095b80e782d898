// Invoke, InvokeRepeating, CancelInvoke and IsInvoking on game time.
#include "CoreTestSupport.h"

using namespace coretest;

namespace {

using InvokeTest = EngineTest;

// The callback keeps a reference to the vector, so the vector must outlive any invoke that can
// still run. It stores frame numbers rather than a count, so a test can check when a call came as
// well as how often.
std::function<void()> NoteFrame(std::vector<int>& frames) {
    return [&frames] { frames.push_back(Time::frameCount()); };
}

TEST_F(InvokeTest, InvokeCallsOnceWhenTheDelayHasPassed) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<int> frames;
    host->Invoke("once", NoteFrame(frames), 0.5f);
    EXPECT_TRUE(host->IsInvoking("once"));
    EXPECT_TRUE(host->IsInvoking());
    EXPECT_FALSE(host->IsInvoking("other"));
    engine.RunFrames(10, 0.1);
    // Ten frames of 0.1 cover one second. The 0.5 delay is reached in frame 5, and the five frames
    // after it must add no second entry.
    EXPECT_EQ(frames, (std::vector<int>{5}));
    EXPECT_FALSE(host->IsInvoking());
}

TEST_F(InvokeTest, InvokeRepeatingCallsAfterTheDelayAndThenEveryRate) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<int> frames;
    host->InvokeRepeating("tick", NoteFrame(frames), 0.2f, 0.3f);
    engine.RunFrames(10, 0.1);
    // Due times are 0.2, 0.5 and 0.8. The next would be 1.1, just past these ten frames, so the
    // ten frames run after the cancel would expose it.
    EXPECT_EQ(frames, (std::vector<int>{2, 5, 8}));
    EXPECT_TRUE(host->IsInvoking("tick"));
    host->CancelInvoke("tick");
    EXPECT_FALSE(host->IsInvoking("tick"));
    engine.RunFrames(10, 0.1);
    EXPECT_EQ(frames.size(), 3u);
}

TEST_F(InvokeTest, CancelByNameLeavesTheOthersAndCancelAllStopsEverything) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    std::vector<int> a, b, c;
    host->InvokeRepeating("a", NoteFrame(a), 0.1f, 0.1f);
    host->InvokeRepeating("b", NoteFrame(b), 0.1f, 0.1f);
    other->InvokeRepeating("a", NoteFrame(c), 0.1f, 0.1f);
    engine.RunFrames(2, 0.1);
    host->CancelInvoke("a");
    engine.RunFrames(2, 0.1);
    // The cancel falls between frames 2 and 3, so a keeps its two calls while b and c go on to
    // four.
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 4u);
    EXPECT_EQ(c.size(), 4u) << "cancelling by name only touches the caller's invokes";
    host->CancelInvoke();
    EXPECT_FALSE(host->IsInvoking());
    EXPECT_TRUE(other->IsInvoking("a"));
    engine.RunFrames(2, 0.1);
    EXPECT_EQ(b.size(), 4u);
    EXPECT_EQ(c.size(), 6u);
}

TEST_F(InvokeTest, UsesGameTime) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<int> frames;
    Time::SetTimeScale(0.0f);
    host->Invoke(NoteFrame(frames), 0.1f);
    engine.RunFrames(20, 0.1);
    EXPECT_TRUE(frames.empty());
    Time::SetTimeScale(0.5f);
    engine.RunFrames(2, 0.1);
    // Frames 1 to 20 add no game time at scale 0 but still count as frames. At scale 0.5 a frame
    // adds 0.05, so the 0.1 delay is reached two frames later, in frame 22.
    EXPECT_EQ(frames, (std::vector<int>{22}));
}

TEST_F(InvokeTest, CallsInOrderOfDueTimeThenOfRequest) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> order;
    // All three fall due inside a single 0.1 frame. The latest is requested first, so plain
    // request order would fail the check.
    host->Invoke([&] { order.push_back("late"); }, 0.08f);
    host->Invoke([&] { order.push_back("first"); }, 0.05f);
    host->Invoke([&] { order.push_back("second"); }, 0.05f);
    engine.RunFrame(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "late"}));
}

TEST_F(InvokeTest, DestroyedOwnerIsNeverCalledAndAnInvokeMayDestroyItsOwner) {
    GameObject* go = GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    int calls = 0;
    host->InvokeRepeating("boom", [&] {
        ++calls;
        // The owner is destroyed from inside its own callback at 0.1. Later due times pass in the
        // remaining four frames and must not raise the count.
        Object::Destroy(go);
    }, 0.1f, 0.1f);
    engine.RunFrames(5, 0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(InvokeTest, InvokeCanCancelItselfAndStartNewInvokes) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<int> frames;
    host->InvokeRepeating("self", [&] {
        frames.push_back(Time::frameCount());
        host->CancelInvoke("self");
        // Requested at 0.1 with a delay of 0.2, so it is due in frame 3. The minus sign tells this
        // call apart from the repeating one.
        host->Invoke("followUp", [&] { frames.push_back(-Time::frameCount()); }, 0.2f);
    }, 0.1f, 0.1f);
    engine.RunFrames(6, 0.1);
    EXPECT_EQ(frames, (std::vector<int>{1, -3}));
}

TEST_F(InvokeTest, NonPositiveRepeatRateWarnsAndCallsOnce) {
    LogCapture log;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int calls = 0;
    host->InvokeRepeating("bad", [&] { ++calls; }, 0.0f, -1.0f);
    // A null callback is dropped at the request, so nothing is pending under its name even before
    // a frame has run.
    host->Invoke("empty", nullptr, 0.0f);
    EXPECT_TRUE(log.Contains("InvokeRepeating 'bad'"));
    EXPECT_FALSE(host->IsInvoking("empty"));
    engine.RunFrames(5, 0.1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
