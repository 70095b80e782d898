// Behaviours sleeping out of the Update pass: what wakes them, and that a woken one keeps its
// place in the order.
#include "CoreTestSupport.h"

using namespace coretest;

namespace {

using SleepTest = EngineTest;

// Notes "<label>:Update"; may wake or put to sleep another behaviour from its own Update.
class Sleeper : public Behaviour {
public:
    explicit Sleeper(std::string label) : label_(std::move(label)) {}
    void Update() override {
        Note(label_ + ":Update");
        // A one-shot request: the pointer is cleared after use, so the target is woken in a single
        // pass and can sleep again later without being disturbed.
        if (wake) wake->WakeUpdate();
        wake = nullptr;
    }
    // Counted rather than noted, so that fixed steps do not show up in the compared sequences.
    void FixedUpdate() override { ++fixedCalls; }
    void LateUpdate() override { Note(label_ + ":LateUpdate"); }
    Behaviour* wake = nullptr;
    int fixedCalls = 0;

private:
    std::string label_;
};

// Clears the journal before the frame, so both the returned copy and any later look at the journal
// cover just this one frame.
std::vector<std::string> Frame(Engine& engine) {
    Journal().clear();
    engine.RunFrame(0.02);
    return EntriesStartingWith("");
}

TEST_F(SleepTest, ASleeperIsSkippedAndWokenInTheSamePassAtItsPlace) {
    GameObject* go = GameObject::Create("go");
    auto* a = go->AddComponent<Sleeper>("a");
    auto* b = go->AddComponent<Sleeper>("b");
    auto* c = go->AddComponent<Sleeper>("c");
    // Lets all three start and update once before one of them is put to sleep.
    engine.RunFrame(0.02);
    EXPECT_NE(b->SleepUpdate(), 0u);
    EXPECT_TRUE(b->updateAsleep());
    // Only Update stops: its other hooks go on.
    EXPECT_EQ(Frame(engine), (std::vector<std::string>{"a:Update", "c:Update", "a:LateUpdate", "b:LateUpdate",
                                                        "c:LateUpdate"}));
    EXPECT_GT(b->fixedCalls, 0);
    // Woken by an earlier behaviour of the pass: called in that pass, between a and c.
    a->wake = b;
    Frame(engine);
    EXPECT_EQ(JournalWithout(":LateUpdate"), (std::vector<std::string>{"a:Update", "b:Update", "c:Update"}));
    // Woken after its turn (by c): from the next pass on.
    a->SleepUpdate();
    c->wake = a;
    // The turn of a has passed when c wakes it, so this pass still goes without it. In the next
    // pass it is back in first place, not appended after c.
    Frame(engine);
    EXPECT_EQ(JournalWithout(":LateUpdate"), (std::vector<std::string>{"b:Update", "c:Update"}));
    Frame(engine);
    EXPECT_EQ(JournalWithout(":LateUpdate"), (std::vector<std::string>{"a:Update", "b:Update", "c:Update"}));
}

TEST_F(SleepTest, WhatWakesASleeper) {
    struct Case {
        const char* what;
        bool wakeOnMove;
        // A plain function pointer, so the lambdas in the table cannot capture anything and are
        // handed the objects they act on.
        void (*act)(GameObject* parent, Behaviour* b);
        bool wakes;
    };
    const Case cases[] = {
        {"its transform moved", true, [](GameObject*, Behaviour* b) { b->transform()->SetPosition({1, 0, 0}); }, true},
        {"its parent moved", true, [](GameObject* p, Behaviour*) { p->transform()->SetPosition({0, 2, 0}); }, true},
        {"a write of the pose it has", true,
         [](GameObject*, Behaviour* b) { b->transform()->SetPosition(b->transform()->position()); }, false},
        {"moved, sleeping without the move watch", false,
         [](GameObject*, Behaviour* b) { b->transform()->SetPosition({1, 0, 0}); }, false},
        {"disabled and enabled", false,
         [](GameObject*, Behaviour* b) {
             b->SetEnabled(false);
             b->SetEnabled(true);
         },
         true},
        {"its object deactivated and activated", false,
         [](GameObject*, Behaviour* b) {
             b->gameObject()->SetActive(false);
             b->gameObject()->SetActive(true);
         },
         true},
        {"nothing", true, [](GameObject*, Behaviour*) {}, false},
    };
    // Each case gets fresh objects: one frame to start, then sleep, then a frame spent asleep,
    // then the act. The frame after that shows whether Update runs again.
    for (const Case& c : cases) {
        Journal().clear();
        GameObject* parent = GameObject::Create("parent");
        GameObject* go = GameObject::Create("go");
        go->transform()->SetParent(parent->transform());
        auto* s = go->AddComponent<Sleeper>("s");
        engine.RunFrame(0.02);
        s->SleepUpdate(c.wakeOnMove);
        engine.RunFrame(0.02);
        c.act(parent, s);
        // The act may itself add entries, for instance when the object is activated again, so only
        // what the next frame notes is counted.
        Journal().clear();
        engine.RunFrame(0.02);
        EXPECT_EQ(CountOf("s:Update"), c.wakes ? 1 : 0) << c.what;
        EXPECT_EQ(s->updateAsleep(), !c.wakes) << c.what;
        // Takes the child with it. All cases use the label "s", so a leftover behaviour would add
        // to the count of the next one.
        Object::Destroy(parent);
        engine.RunFrame(0.02);
    }
}

// SleepUpdate returns a ticket for that particular sleep. WakeUpdate without a ticket ends
// whichever sleep is current, while one with a ticket acts only if that sleep is still going on,
// so a late waker cannot end a newer sleep.
TEST_F(SleepTest, AnOldTicketLeavesALaterSleepAlone) {
    GameObject* go = GameObject::Create("go");
    auto* s = go->AddComponent<Sleeper>("s");
    engine.RunFrame(0.02);
    const uint32_t first = s->SleepUpdate();
    s->WakeUpdate();
    const uint32_t second = s->SleepUpdate();
    EXPECT_NE(first, second);
    s->WakeUpdate(first);
    EXPECT_TRUE(s->updateAsleep());
    s->WakeUpdate(second);
    EXPECT_FALSE(s->updateAsleep());
}

TEST_F(SleepTest, SleepingBeforeStartStillStartsAndWithoutAnUpdateHookIsRefused) {
    GameObject* go = GameObject::Create("go");
    auto* r = go->AddComponent<Recorder>("r");
    auto* quiet = go->AddComponent<LifecycleOnly>("q");
    // Put to sleep before its first frame, it must still get Start and LateUpdate; only Update is
    // withheld.
    r->SleepUpdate();
    // 0 is the refusal and never a real ticket: without an Update hook there is nothing to put to
    // sleep.
    EXPECT_EQ(quiet->SleepUpdate(), 0u);
    EXPECT_FALSE(quiet->updateAsleep());
    engine.RunFrame(0.02);
    EXPECT_EQ(CountOf("r:Start"), 1);
    EXPECT_EQ(CountOf("r:Update"), 0);
    EXPECT_EQ(CountOf("r:LateUpdate"), 1);
    // Destroying a sleeper is as usual.
    Object::Destroy(r);
    engine.RunFrame(0.02);
    EXPECT_EQ(CountOf("r:OnDestroy"), 1);
}

// A module's BeforeUpdate comes after the frame's Start calls and before its Update pass.
class WakeAll : public EngineModule {
public:
    // Plain pointers that are not owned, so the behaviours have to outlive their use here.
    std::vector<Behaviour*> sleepers;
    void BeforeUpdate() override {
        Note("module:BeforeUpdate");
        for (Behaviour* b : sleepers) b->WakeUpdate();
    }
};

TEST_F(SleepTest, ModulesWakeSleepersBeforeTheUpdatePass) {
    WakeAll module;
    engine.AddModule(&module);
    GameObject* go = GameObject::Create("go");
    auto* r = go->AddComponent<Recorder>("r");
    r->SleepUpdate();
    module.sleepers.push_back(r);
    // The sleeper has not started yet, so this one frame must show all three stages: Start, then
    // the module waking it, then an Update in the same frame.
    engine.RunFrame(0.02);
    const int start = IndexOf("r:Start"), before = IndexOf("module:BeforeUpdate"), update = IndexOf("r:Update");
    EXPECT_LT(start, before);
    EXPECT_LT(before, update);
    // The module is a local while the engine belongs to the fixture and lives longer, so it has to
    // be taken out before it goes out of scope.
    engine.RemoveModule(&module);
}

}  // namespace
