// Deferred destruction: end of frame, delays in game time, Ref handles and destroys from callbacks.
#include "CoreTestSupport.h"

using namespace coretest;

namespace {

using DestroyTest = EngineTest;
using Entries = std::vector<std::string>;

// Destroys its target from Update, then checks the target is still usable in LateUpdate.
class Killer : public Behaviour {
public:
    // Null means idle. The test sets it between two frames, and LateUpdate clears it again, so one
    // assignment leads to one destroy request.
    GameObject* target = nullptr;
    // Starts out false, so the test also fails if LateUpdate never gets to look at the target.
    bool targetUsableInLateUpdate = false;
    void Update() override {
        if (!target) return;
        // Only files a request: the victim, created after the killer, still gets its own Update
        // later in this same pass.
        Object::Destroy(target);
        Note("destroy requested");
    }
    void LateUpdate() override {
        if (!target) return;
        // Reads the target three ways after the request: its component, its name and its child
        // link must still be whole.
        targetUsableInLateUpdate = target->GetComponent<Recorder>() != nullptr && target->name() == "victim" &&
                                   target->transform()->childCount() == 1;
        // Dropped while the object still exists; at the end of this frame it goes, and the next
        // Update would otherwise use a dangling pointer.
        target = nullptr;
    }
};

TEST_F(DestroyTest, TakesEffectAtTheEndOfTheFrameWithOnDisableThenOnDestroyForTheWholeTree) {
    GameObject* killerObject = GameObject::Create("killer");
    auto* killer = killerObject->AddComponent<Killer>();
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Recorder>("v");
    GameObject* child = GameObject::Create("child", victim->transform());
    child->AddComponent<Recorder>("c");
    // Handles to the root, to a child and to a component on the child: one destroy of the root has
    // to empty all three.
    Ref<GameObject> victimRef(victim);
    Ref<GameObject> childRef(child);
    Ref<Recorder> childComponent(child->GetComponent<Recorder>());
    // This frame gets Awake, OnEnable and Start out of the way, so that the cleared journal below
    // holds nothing but the frame of the destruction.
    engine.RunFrame(kFrame60);

    Journal().clear();
    killer->target = victim;
    engine.RunFrame(kFrame60);
    EXPECT_TRUE(killer->targetUsableInLateUpdate);
    // The destroyed tree still gets the frame's Update and LateUpdate. Then OnDisable runs for
    // parent and child before the first OnDestroy, so an OnDestroy never meets a part of its tree
    // that is still enabled.
    EXPECT_EQ(JournalWithout(":FixedUpdate"), (Entries{"destroy requested", "v:Update", "c:Update", "v:LateUpdate", "c:LateUpdate",
                                  "v:OnDisable", "c:OnDisable", "v:OnDestroy", "c:OnDestroy"}));
    EXPECT_TRUE(victimRef == nullptr);
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_TRUE(childComponent == nullptr);
    EXPECT_FALSE(childComponent);
    EXPECT_EQ(GameObject::Find("child"), nullptr);

    Journal().clear();
    // Two more frames show that nothing of the tree is left in the lists of per-frame calls.
    engine.RunFrames(2, kFrame60);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(DestroyTest, DestroyingAComponentKeepsItsObject) {
    GameObject* go = GameObject::Create("go");
    auto* r = go->AddComponent<Recorder>("r");
    auto* other = go->AddComponent<Recorder>("other");
    Ref<Recorder> ref(r);
    // A second handle to the same component through its base class; it must go null together with
    // the one of the exact type.
    Ref<Component> asComponent(r);
    engine.RunFrame(kFrame60);

    Journal().clear();
    Object::Destroy(r);
    Object::Destroy(r);  // a second request changes nothing
    EXPECT_TRUE(ref != nullptr) << "still there until the end of the frame";
    engine.RunFrame(kFrame60);
    // A fixed step lasts 0.02 s. The first frame brings 0.0167 s and no step, the second makes it
    // 0.0333 s, hence exactly one FixedUpdate here. OnDisable and OnDestroy appear once although
    // two requests were made.
    EXPECT_EQ(EntriesStartingWith("r:"), (Entries{"r:FixedUpdate", "r:Update", "r:LateUpdate", "r:OnDisable",
                                                  "r:OnDestroy"}));
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(asComponent == nullptr);
    // While r lived it was the first match; now the lookup falls through to the second Recorder.
    EXPECT_EQ(go->GetComponent<Recorder>(), other);
    EXPECT_EQ(go->components().size(), 2u);  // transform and the other one
}

TEST_F(DestroyTest, DelayIsGameTime) {
    struct Case {
        float timeScale;
        float delay;
        double dt;
        int framesBefore;  // frames after which the object must still exist
    };
    // Game time per frame is dt times the scale. First row: 4 frames give 0.4 s of the 0.5 s, the
    // fifth reaches it. Last row: each frame counts 0.05 s, so 9 frames give 0.45 s and the tenth
    // is due.
    const Case cases[] = {
        {1.0f, 0.5f, 0.1, 4},
        {1.0f, 1.0f, kFrame60, 59},
        {0.5f, 0.5f, 0.1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " scale " << c.timeScale);
        Time::SetTimeScale(c.timeScale);
        // The engine is the same for all cases, so its clock is already running for the later
        // ones: the delay has to count from the request, not from zero.
        GameObject* go = GameObject::Create("delayed");
        Ref<GameObject> ref(go);
        Object::Destroy(go, c.delay);
        // A request with a delay does not mark the object yet; until the time is up it counts as
        // an ordinary live one.
        EXPECT_FALSE(go->destroyRequested());
        engine.RunFrames(c.framesBefore, c.dt);
        EXPECT_TRUE(ref != nullptr);
        engine.RunFrame(c.dt);
        EXPECT_TRUE(ref == nullptr);
    }
}

TEST_F(DestroyTest, DelayedDestroyNeverHappensWhileTimeIsFrozen) {
    Time::SetTimeScale(0.0f);
    GameObject* go = GameObject::Create("frozen");
    Ref<GameObject> ref(go);
    Object::Destroy(go, 0.1f);
    // Ten seconds pass outside, but at scale 0 none of them is game time.
    engine.RunFrames(100, 0.1);
    EXPECT_TRUE(ref != nullptr);
    Time::SetTimeScale(1.0f);
    // One frame at normal speed adds 0.1 s, which is just enough for the delay of 0.1 s.
    engine.RunFrame(0.1);
    EXPECT_TRUE(ref == nullptr);
}

// Destroys `next` from its own OnDestroy.
class Chain : public Behaviour {
public:
    explicit Chain(std::string label) : label_(std::move(label)) {}
    // Null at the last link, which ends the chain.
    GameObject* next = nullptr;
    void OnDestroy() override {
        Note(label_ + ":OnDestroy");
        // This request arrives while the engine is already carrying out destructions, so it has to
        // be picked up by the same end-of-frame work.
        if (next) Object::Destroy(next);
        Object::Destroy(gameObject());  // already going: ignored
    }

private:
    std::string label_;
};

TEST_F(DestroyTest, DestroyRequestedInsideOnDestroyHappensInTheSameFrame) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    a->AddComponent<Chain>("a")->next = b;
    b->AddComponent<Chain>("b")->next = c;
    c->AddComponent<Chain>("c");
    Ref<GameObject> refC(c);
    engine.RunFrame(kFrame60);
    Object::Destroy(a);
    engine.RunFrame(kFrame60);
    // Only a was requested from outside; b and c follow from the OnDestroy before them, all within
    // one frame. One entry each also shows that the request an object makes for itself is not
    // carried out a second time.
    EXPECT_EQ(Journal(), (Entries{"a:OnDestroy", "b:OnDestroy", "c:OnDestroy"}));
    EXPECT_TRUE(refC == nullptr);
}

// Destroys its own object from Update and keeps using it for the rest of the frame.
class SelfDestruct : public Behaviour {
public:
    void Update() override {
        // Requests the object and then this component of it as well; the two overlap, and
        // OnDestroy must still come only once.
        Object::Destroy(gameObject());
        Object::Destroy(this);
        transform()->SetPosition({1, 2, 3});
        gameObject()->SetName("still here");
        Note(std::string("after destroy: ") + gameObject()->name());
    }
    void OnDestroy() override { Note("self:OnDestroy"); }
};

TEST_F(DestroyTest, DestroyingItselfDuringUpdateIsDeferredAndSafe) {
    GameObject* go = GameObject::Create("self");
    go->AddComponent<SelfDestruct>();
    Ref<GameObject> ref(go);
    // Three frames but a single "after destroy" entry: the object was gone before the second
    // Update.
    engine.RunFrames(3, kFrame60);
    EXPECT_EQ(Journal(), (Entries{"after destroy: still here", "self:OnDestroy"}));
    EXPECT_TRUE(ref == nullptr);
}

TEST_F(DestroyTest, NeverActivatedObjectsGoWithoutCallbacks) {
    GameObject* go = GameObject::Create("sleeper");
    // Has to come before AddComponent: on an active object the Recorder would wake and the journal
    // would not stay empty.
    go->SetActive(false);
    go->AddComponent<Recorder>("s");
    Ref<GameObject> ref(go);
    Object::Destroy(go);
    engine.RunFrame(kFrame60);
    EXPECT_TRUE(Journal().empty()) << "no Awake, so no OnDestroy";
    EXPECT_TRUE(ref == nullptr);
}

TEST_F(DestroyTest, DestroyingATransformIsRefused) {
    // Made before the refused call so that it is there to catch the message.
    LogCapture log;
    GameObject* go = GameObject::Create("keep");
    Ref<GameObject> ref(go);
    Object::Destroy(go->transform());
    // A null target must do no harm: the frame below still runs and the object is still there.
    Object::Destroy(static_cast<Object*>(nullptr));
    engine.RunFrame(kFrame60);
    EXPECT_TRUE(log.Contains("Destroying the Transform of 'keep' is not allowed"));
    EXPECT_TRUE(ref != nullptr);
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(DestroyTest, RefBehavesLikeAPointerUntilItsTargetGoes) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Ref<GameObject> ra(a), ra2(a), rb(b), none;
    EXPECT_TRUE(ra == ra2);
    EXPECT_TRUE(ra != rb);
    EXPECT_TRUE(ra == a);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(ra->name(), "a");

    // From here on ra2 is not read again; what it referred to is followed through the handle moved
    // from it.
    Ref<GameObject> moved(std::move(ra2));
    Ref<GameObject> copy;
    // Now three handles made in different ways (from a pointer, by move, by assignment) refer to
    // a, and all must empty when it goes.
    copy = moved;
    Object::Destroy(a);
    engine.RunFrame(kFrame60);
    EXPECT_TRUE(ra == nullptr);
    EXPECT_TRUE(moved == nullptr);
    EXPECT_TRUE(copy == nullptr);
    EXPECT_TRUE(ra == none) << "a dead handle equals an empty one";
    EXPECT_TRUE(rb != nullptr);
    // A handle whose target has died can be given a new one and compares like any other again.
    copy = b;
    EXPECT_TRUE(copy == rb);
}

TEST_F(DestroyTest, TheSceneListKeepsTheOrderOfWhatStaysWhateverIsDestroyed) {
    // Indices of 30 root objects (the middle one with a child) destroyed in one frame: the newest,
    // the oldest, a tree, and more than a handful at once.
    const std::vector<std::vector<int>> cases = {
        {29}, {0}, {15}, {3, 29, 0}, {1, 4, 7, 10, 13, 16, 19, 22, 25, 28}, {}};
    // The cases share one engine, so each must leave the scene empty for the next.
    for (const auto& doomed : cases) {
        SCOPED_TRACE(::testing::PrintToString(doomed));
        std::vector<GameObject*> made;
        for (int i = 0; i < 30; ++i) made.push_back(GameObject::Create("o" + std::to_string(i)));
        // Created after the 30 roots, so it stands last in the list, far from its parent;
        // destroying o15 has to take out two places that are not neighbours.
        GameObject::Create("o15/child", made[15]->transform());
        Scene* scene = made[0]->scene();
        std::vector<std::string> before, expected;
        for (const auto& go : scene->objects()) before.push_back(go->name());
        for (const std::string& name : before) {
            // The child is not in the doomed indices itself; it goes exactly when its parent,
            // number 15, does.
            bool gone = name == "o15/child" && std::count(doomed.begin(), doomed.end(), 15);
            // Compares whole names, so dooming 1 removes "o1" but not "o10" or "o15".
            for (int i : doomed) gone = gone || name == "o" + std::to_string(i);
            if (!gone) expected.push_back(name);
        }
        for (int i : doomed) Object::Destroy(made[static_cast<size_t>(i)]);
        engine.RunFrames(1, kFrame60);
        std::vector<std::string> after;
        for (const auto& go : scene->objects()) after.push_back(go->name());
        EXPECT_EQ(after, expected);
        // Looping over the list while asking for destruction works because the list itself changes
        // only at the end of the frame run below.
        for (const auto& go : scene->objects()) Object::Destroy(go.get());
        engine.RunFrames(1, kFrame60);
        EXPECT_TRUE(scene->objects().empty());
    }
}

}  // namespace
