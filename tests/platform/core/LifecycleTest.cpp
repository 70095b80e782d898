// Awake / OnEnable / Start / OnDisable ordering and which per-frame hooks the engine dispatches.
#include "CoreTestSupport.h"

using namespace coretest;

namespace {

using LifecycleTest = EngineTest;

using Entries = std::vector<std::string>;

TEST_F(LifecycleTest, ObjectsActivatedTogetherAllAwakeBeforeAnyOnEnable) {
    GameObject* parent = GameObject::Create("parent");
    // Deactivated before anything is added, so Awake is held back for the whole tree and
    // SetActive(true) has to deliver it in one go.
    parent->SetActive(false);
    parent->AddComponent<LifecycleOnly>("p1");
    parent->AddComponent<LifecycleOnly>("p2");
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<LifecycleOnly>("c1");
    GameObject* grandChild = GameObject::Create("grandChild", child->transform());
    grandChild->AddComponent<LifecycleOnly>("g1");
    EXPECT_TRUE(Journal().empty()) << "nothing is awoken under an inactive parent";

    parent->SetActive(true);
    // Two full passes over the tree, parent before child and components in the order they were
    // added. An OnEnable can therefore rely on every Awake of the group having run. Waking object
    // by object would give p1:Awake, p1:OnEnable and so on, and fail here.
    EXPECT_EQ(Journal(), (Entries{"p1:Awake", "p2:Awake", "c1:Awake", "g1:Awake", "p1:OnEnable", "p2:OnEnable",
                                  "c1:OnEnable", "g1:OnEnable"}));
}

TEST_F(LifecycleTest, ComponentAddedAtRuntimeAwakesAtOnceAndStartsNextFrameBeforeItsFirstUpdate) {
    GameObject* go = GameObject::Create("go");
    engine.RunFrames(3, 0.02);
    go->AddComponent<Recorder>("r");
    // Both callbacks run inside AddComponent, before it returns. Start is missing because it waits
    // for the next frame.
    EXPECT_EQ(Journal(), (Entries{"r:Awake", "r:OnEnable"}));

    Journal().clear();
    engine.RunFrame(0.02);  // one fixed step in this frame
    // Start comes ahead of FixedUpdate, not just ahead of Update, so a fixed step never sees a
    // component that has not started.
    EXPECT_EQ(Journal(), (Entries{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));

    Journal().clear();
    engine.RunFrame(0.02);
    EXPECT_EQ(Journal(), (Entries{"r:FixedUpdate", "r:Update", "r:LateUpdate"})) << "Start runs once";
}

TEST_F(LifecycleTest, StartWaitsUntilTheComponentIsEnabled) {
    GameObject* go = GameObject::Create("go");
    auto* r = go->AddComponent<Recorder>("r");
    // The object is active, so AddComponent has already run Awake and OnEnable. Disabling now adds
    // OnDisable but must hold back the Start that is still owed.
    r->SetEnabled(false);
    engine.RunFrames(3, 0.02);
    EXPECT_EQ(Journal(), (Entries{"r:Awake", "r:OnEnable", "r:OnDisable"}));

    Journal().clear();
    r->SetEnabled(true);
    engine.RunFrame(0.02);
    // The owed Start survives the disabled frames. It comes after the new OnEnable and before the
    // first per-frame hook.
    EXPECT_EQ(Journal(), (Entries{"r:OnEnable", "r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBeforeActivationIsAwokenButNotEnabled) {
    GameObject* go = GameObject::Create("go");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("r");
    // Unlike in the test above, the component is disabled before its object was ever active, so
    // neither OnEnable nor OnDisable may appear.
    r->SetEnabled(false);
    go->SetActive(true);
    engine.RunFrame(0.02);
    // Activation gives Awake even to a disabled component. OnEnable and Start need it enabled as
    // well, so the frame adds nothing.
    EXPECT_EQ(Journal(), (Entries{"r:Awake"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DisableAndReEnableCallOnDisableAndOnEnableButNotStartAgain) {
    GameObject* go = GameObject::Create("go");
    auto* r = go->AddComponent<Recorder>("r");
    // This frame uses up the one Start, so a Start in the journal further down could only be a
    // repeat.
    engine.RunFrame(0.02);

    Journal().clear();
    r->SetEnabled(false);
    r->SetEnabled(false);  // no change, no second call
    EXPECT_EQ(Journal(), (Entries{"r:OnDisable"}));
    engine.RunFrames(2, 0.02);
    EXPECT_EQ(Journal(), (Entries{"r:OnDisable"})) << "no per-frame calls while disabled";

    Journal().clear();
    r->SetEnabled(true);
    engine.RunFrame(0.02);
    // The same sequence as for a component enabled for the first time, minus Start.
    EXPECT_EQ(Journal(), (Entries{"r:OnEnable", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheChildrenAndReactivatingEnablesThemWithoutAwake) {
    GameObject* parent = GameObject::Create("parent");
    parent->AddComponent<Recorder>("p");
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* c = child->AddComponent<Recorder>("c");
    engine.RunFrame(0.02);

    Journal().clear();
    parent->SetActive(false);
    // The callbacks run inside SetActive, parent first, and reach components on the child although
    // only the parent's flag was changed.
    EXPECT_EQ(Journal(), (Entries{"p:OnDisable", "c:OnDisable"}));
    // The child's own flag stays true; only the state derived from its ancestors turns false. That
    // kept flag is what lets the child come back with its parent.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(c->isActiveAndEnabled());
    engine.RunFrame(0.02);
    EXPECT_EQ(Journal().size(), 2u) << "no per-frame calls under an inactive parent";

    Journal().clear();
    parent->SetActive(true);
    // No Awake here: both components had theirs when they were added, and it is not repeated on
    // reactivation.
    EXPECT_EQ(Journal(), (Entries{"p:OnEnable", "c:OnEnable"}));
}

TEST_F(LifecycleTest, ChildThatIsInactiveItselfStaysInactiveWhenItsParentActivates) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent->transform());
    // The child is switched off by its own flag as well as by its parent, so activating the parent
    // removes only one of the two obstacles.
    child->SetActive(false);
    child->AddComponent<Recorder>("c");
    parent->SetActive(true);
    engine.RunFrame(0.02);
    EXPECT_TRUE(Journal().empty());
    child->SetActive(true);
    // Awake was still owed from the time the component was added. It is delivered by the call that
    // first makes the child active in the hierarchy.
    EXPECT_EQ(Journal(), (Entries{"c:Awake", "c:OnEnable"}));
}

// A component added from another component's Update is enabled at once, gets Start before any
// of its own per-frame calls and no Update in the frame it was added in.
class Spawner : public Behaviour {
public:
    // The flag is set before the component is added, so later frames add no second one and the
    // counts in the test stay exact.
    void Update() override {
        if (spawned) return;
        spawned = true;
        gameObject()->AddComponent<Recorder>("late");
        Note("spawned");
    }
    bool spawned = false;
};

TEST_F(LifecycleTest, ComponentAddedDuringUpdateGetsStartBeforeItsOwnFirstHook) {
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Spawner>();
    engine.RunFrame(1.0 / 60.0);  // no fixed step in the first frame
    // The component was added during the first frame's Update, so this frame is the first that may
    // call Start and the per-frame hooks on it.
    engine.RunFrame(0.02);
    const auto late = EntriesStartingWith("late:");
    // An assert rather than an expect, because the lines below index into the vector and must not
    // run on a shorter one.
    ASSERT_GE(late.size(), 3u);
    EXPECT_EQ(late[0], "late:Awake");
    EXPECT_EQ(late[1], "late:OnEnable");
    EXPECT_EQ(late[2], "late:Start");
    EXPECT_EQ(CountOf("late:Start"), 1);
    // Its first Update comes only in the next frame, after that frame's fixed step.
    EXPECT_LT(IndexOf("late:FixedUpdate"), IndexOf("late:Update"));
}

// ---- which hooks are dispatched ----

class FixedOnly : public Behaviour {
public:
    // Overrides a single hook, so any listing under another phase would come from the engine and
    // not from this class.
    void FixedUpdate() override { ++fixedCalls; }
    int fixedCalls = 0;
};

class UpdatesBase : public Behaviour {
public:
    void Update() override { ++updateCalls; }
    int updateCalls = 0;
};
// Has no override of its own. The engine must find the one in the base class, so a check that
// looks only at the most derived class would miss it.
class InheritsUpdate : public UpdatesBase {};

class PrivateLateUpdate : public Behaviour {
public:
    int lateCalls = 0;

private:
    // A private override cannot be named from outside the class, but a virtual call through
    // Behaviour still reaches it. Hook detection therefore must not depend on access to the
    // member.
    void LateUpdate() override { ++lateCalls; }
};

// Compares addresses and returns a count rather than a bool, so an expected 1 also rules out a
// component being listed twice in the phase.
int ListedIn(Engine& engine, Phase phase, const Behaviour* b) {
    int n = 0;
    engine.ForEachInPhase(phase, [&](Behaviour& x) { n += &x == b ? 1 : 0; });
    return n;
}

TEST_F(LifecycleTest, OnlyOverriddenPerFrameHooksAreDispatched) {
    GameObject* go = GameObject::Create("go");
    auto* fixed = go->AddComponent<FixedOnly>();
    auto* derived = go->AddComponent<InheritsUpdate>();
    auto* hidden = go->AddComponent<PrivateLateUpdate>();
    auto* none = go->AddComponent<LifecycleOnly>("none");
    engine.RunFrames(10, 0.02);

    // Each 0.02 frame holds one fixed step, so ten frames give ten FixedUpdate calls, the same
    // number as for Update and LateUpdate.
    EXPECT_EQ(fixed->fixedCalls, 10);
    EXPECT_EQ(derived->updateCalls, 10) << "a class inheriting an Update override gets Update";
    EXPECT_EQ(hidden->lateCalls, 10) << "a private override still counts";

    // The call counters cannot show that an unused hook stays out of a list, since an empty base
    // hook would leave no trace. The table asks the phase lists directly, with 0 for hooks a class
    // does not override.
    struct Case {
        const Behaviour* b;
        Phase phase;
        int listed;
    };
    const Case cases[] = {
        {fixed, Phase::FixedUpdate, 1},  {fixed, Phase::Update, 0},        {fixed, Phase::LateUpdate, 0},
        {derived, Phase::Update, 1},     {derived, Phase::FixedUpdate, 0}, {hidden, Phase::LateUpdate, 1},
        {hidden, Phase::Update, 0},      {none, Phase::Update, 0},         {none, Phase::FixedUpdate, 0},
        {none, Phase::LateUpdate, 0},    {none, Phase::Overlay, 0},        {none, Phase::AnimatorIK, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListedIn(engine, c.phase, c.b), c.listed) << "phase " << static_cast<int>(c.phase);
    EXPECT_FALSE(none->HasHook(kHookUpdate));
    EXPECT_TRUE(derived->HasHook(kHookUpdate));
}

TEST_F(LifecycleTest, DisabledComponentsLeaveThePhaseListsAndComeBack) {
    GameObject* go = GameObject::Create("go");
    auto* a = go->AddComponent<UpdatesBase>();
    auto* b = go->AddComponent<UpdatesBase>();
    engine.RunFrame(0.02);
    a->SetEnabled(false);
    // Checked before another frame runs: disabling takes the component off the list at once and
    // leaves its neighbour of the same class on it.
    EXPECT_EQ(ListedIn(engine, Phase::Update, a), 0);
    EXPECT_EQ(ListedIn(engine, Phase::Update, b), 1);
    engine.RunFrame(0.02);
    a->SetEnabled(true);
    engine.RunFrame(0.02);
    // Component a is updated in frames 1 and 3 and misses frame 2, while b is updated in all
    // three.
    EXPECT_EQ(a->updateCalls, 2);
    EXPECT_EQ(b->updateCalls, 3);
    EXPECT_EQ(ListedIn(engine, Phase::Update, a), 1);
}

// Disabling a component that comes later in the list from an earlier one's Update skips it in
// that same pass.
class Disabler : public Behaviour {
public:
    // Null until the test sets it, so the first frame changes nothing and gives the victim a
    // normal update to compare with.
    Behaviour* target = nullptr;
    void Update() override {
        if (target) target->SetEnabled(false);
    }
};

TEST_F(LifecycleTest, ComponentDisabledDuringUpdateIsNotUpdatedInThatPass) {
    GameObject* go = GameObject::Create("go");
    // Added before the victim so that its Update runs first. In the opposite order the victim
    // would already have been updated when it is disabled.
    auto* d = go->AddComponent<Disabler>();
    auto* victim = go->AddComponent<UpdatesBase>();
    engine.RunFrame(0.02);
    EXPECT_EQ(victim->updateCalls, 1);
    d->target = victim;
    engine.RunFrame(0.02);
    // Still 1 after the second frame: the pass had begun with the victim enabled, so the engine
    // has to check again just before each call.
    EXPECT_EQ(victim->updateCalls, 1);
    EXPECT_FALSE(victim->enabled());
}

}  // namespace
