// Scene registry, loading at the end of the frame, asynchronous loads and objects kept across loads.
#include "CoreTestSupport.h"

using namespace coretest;

namespace {

using Entries = std::vector<std::string>;

// Gives each test a Menu scene at index 0 and an Arena scene at index 1. They are only registered;
// nothing is built until a test loads one.
class SceneTest : public EngineTest {
protected:
    SceneTest() {
        SceneManager::RegisterScene(0, "Menu", [](Scene& s) {
            s.CreateGameObject("menuRoot")->AddComponent<Recorder>("menu");
            // The parent is looked up as the first root, so menuRoot has to be created before this
            // line and stay the only root ahead of it.
            GameObject* child = s.CreateGameObject("menuChild", s.GetRootGameObjects()[0]->transform());
            child->AddComponent<Recorder>("menuChild");
        });
        SceneManager::RegisterScene(1, "Arena", [](Scene& s) { s.CreateGameObject("arenaRoot")->AddComponent<LifecycleOnly>("arena"); });
    }
};

TEST_F(SceneTest, RegistryAnswersNamesAndCounts) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    EXPECT_TRUE(SceneManager::HasScene(1));
    EXPECT_FALSE(SceneManager::HasScene(7));
    EXPECT_EQ(SceneManager::SceneName(1), "Arena");
    // An unknown index yields an empty name rather than an error.
    EXPECT_EQ(SceneManager::SceneName(7), "");
    EXPECT_EQ(SceneManager::GetActiveScene(), nullptr);
}

TEST_F(SceneTest, BuilderObjectsGetCallbacksOnlyAfterTheBuilderFinishes) {
    std::vector<size_t> journalSizeInBuilder;
    SceneManager::RegisterScene(2, "Built", [&](Scene& s) {
        GameObject* a = s.CreateGameObject("a");
        a->AddComponent<LifecycleOnly>("a");
        // Created without naming the scene, the object still lands in the one being built, not in
        // the active scene; the check of b->scene() below relies on this.
        GameObject* b = GameObject::Create("b", a->transform());
        b->AddComponent<LifecycleOnly>("b");
        GameObject* off = GameObject::Create("off");
        off->AddComponent<LifecycleOnly>("off");
        // Inactive when the builder finishes, this object gets neither Awake nor OnEnable, yet it
        // still counts among the scene's 3 objects.
        off->SetActive(false);
        journalSizeInBuilder.push_back(Journal().size());
        EXPECT_EQ(b->scene(), &s);
        // Nothing has switched the object off. Everything counts as inactive while the builder
        // runs, and that is what holds the callbacks back.
        EXPECT_FALSE(a->activeInHierarchy());
    });
    engine.LoadSceneNow(2);
    ASSERT_EQ(journalSizeInBuilder.size(), 1u);
    EXPECT_EQ(journalSizeInBuilder[0], 0u);
    // Awake runs on all active objects before the first OnEnable, so an OnEnable can rely on every
    // other object of the scene being awake.
    EXPECT_EQ(Journal(), (Entries{"a:Awake", "b:Awake", "a:OnEnable", "b:OnEnable"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Built");
    EXPECT_EQ(SceneManager::GetActiveScene()->objectCount(), 3);
    EXPECT_TRUE(SceneManager::GetActiveScene()->isLoaded());
}

TEST_F(SceneTest, LoadSceneSwitchesAtTheEndOfTheFrame) {
    LogCapture log;
    engine.LoadSceneNow(0);
    EXPECT_TRUE(log.Contains("scene loaded: 0 Menu"));
    // Gets the Start calls of the menu out of the way, so that they do not turn up in the sequence
    // compared below.
    engine.RunFrame(kFrame60);
    Scene* menu = SceneManager::GetActiveScene();
    Ref<GameObject> menuRoot(GameObject::Find("menuRoot"));

    Journal().clear();
    SceneManager::LoadScene("Arena");
    EXPECT_EQ(SceneManager::GetActiveScene(), menu) << "nothing changes before the end of the frame";
    engine.RunFrame(kFrame60);
    EXPECT_TRUE(log.Contains("scene loaded: 1 Arena"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Arena");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
    EXPECT_TRUE(menuRoot == nullptr);
    // The old scene still gets its whole frame. It is then unloaded in two passes, OnDisable for
    // all and then OnDestroy for all, before the new scene wakes. Fixed updates are left out
    // because a 1/60 s frame is shorter than a 0.02 s step and may contain none.
    EXPECT_EQ(JournalWithout(":FixedUpdate"), (Entries{"menu:Update", "menuChild:Update", "menu:LateUpdate", "menuChild:LateUpdate",
                                  "menu:OnDisable", "menuChild:OnDisable", "menu:OnDestroy", "menuChild:OnDestroy",
                                  "arena:Awake", "arena:OnEnable"}));
    Journal().clear();
    engine.RunFrame(kFrame60);
    // The new scene arrives after the frame's Start calls, so its Start waits for the following
    // frame.
    EXPECT_EQ(Journal(), (Entries{"arena:Start"}));
}

TEST_F(SceneTest, DontDestroyOnLoadObjectsSurviveWithTheirChildren) {
    engine.LoadSceneNow(0);
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Recorder>("keeper");
    GameObject* keptChild = GameObject::Create("keptChild", keeper->transform());
    Object::DontDestroyOnLoad(keeper);
    // The move to the persistent scene happens during the call and takes the children along,
    // without waiting for a load.
    EXPECT_EQ(keeper->scene(), engine.persistentScene());
    EXPECT_EQ(keptChild->scene(), engine.persistentScene());
    Ref<GameObject> keeperRef(keeper), childRef(keptChild);

    SceneManager::LoadScene(1);
    engine.RunFrame(kFrame60);
    EXPECT_TRUE(keeperRef != nullptr);
    EXPECT_TRUE(childRef != nullptr);
    // Surviving a load must go unnoticed by the object: it is not disabled and enabled again on
    // the way.
    EXPECT_EQ(CountOf("keeper:OnDisable"), 0);
    EXPECT_EQ(GameObject::Find("keeper/keptChild"), keptChild);
    Journal().clear();
    engine.RunFrame(kFrame60);
    EXPECT_EQ(CountOf("keeper:Update"), 1);
}

TEST_F(SceneTest, DontDestroyOnLoadOnAChildKeepsItsRootAndWarns) {
    LogCapture log;
    engine.LoadSceneNow(0);
    GameObject* child = GameObject::Find("menuRoot/menuChild");
    ASSERT_NE(child, nullptr);
    Object::DontDestroyOnLoad(child);
    EXPECT_TRUE(log.Contains("DontDestroyOnLoad only works for root objects"));
    // The request is not dropped: the whole tree moves, starting from the root of the object that
    // was passed.
    EXPECT_EQ(GameObject::Find("menuRoot")->scene(), engine.persistentScene());
}

TEST_F(SceneTest, UnknownScenesLogAnErrorAndChangeNothing) {
    engine.LoadSceneNow(0);
    Scene* menu = SceneManager::GetActiveScene();
    // Set up after the menu has loaded, so that the final check for "scene loaded" sees only the
    // failed attempts.
    LogCapture log;
    SceneManager::LoadScene(99);
    SceneManager::LoadScene("Nowhere");
    auto op = SceneManager::LoadSceneAsync(42);
    auto opByName = SceneManager::LoadSceneAsync("Nowhere");
    engine.LoadSceneNow(-3);
    engine.RunFrames(3, kFrame60);
    EXPECT_TRUE(log.Contains("no scene with build index 99"));
    EXPECT_TRUE(log.Contains("no scene named 'Nowhere'"));
    EXPECT_TRUE(log.Contains("no scene with build index 42"));
    EXPECT_TRUE(log.Contains("no scene with build index -3"));
    EXPECT_FALSE(log.Contains("scene loaded"));
    // A failed asynchronous load still returns an operation, so callers need no null check. It
    // never becomes done, however, so waiting on it without a limit would hang.
    ASSERT_NE(op, nullptr);
    ASSERT_NE(opByName, nullptr);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(opByName->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene(), menu);
    EXPECT_NE(GameObject::Find("menuRoot"), nullptr);
}

class AsyncLoadTest : public SceneTest, public testing::WithParamInterface<int> {};

// With 4 steps the load takes 5 frames: the builder runs in the first, leaving progress at 0, then
// the steps bring it to 0.225, 0.45, 0.675 and finally 1.0 together with the swap. With 0 steps
// the builder and the swap share one frame.
TEST_P(AsyncLoadTest, ReportsProgressOverFramesAndSwapsWhenEveryStepHasRun) {
    const int steps = GetParam();
    int stepsRun = 0;
    SceneManager::RegisterScene(5, "Big", [&, steps](Scene& s) {
        s.CreateGameObject("bigRoot")->AddComponent<LifecycleOnly>("big");
        // The steps run frames after this loop has ended, so each takes its own copy of i. The
        // scene is captured by reference and must stay at the same address until the last step.
        for (int i = 0; i < steps; ++i)
            s.AddLoadStep([&stepsRun, &s, i] {
                ++stepsRun;
                s.CreateGameObject("part" + std::to_string(i));
            });
    });
    engine.LoadSceneNow(0);
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("Big");
    std::vector<float> progress;
    // The limit lies above the steps + 1 frames that are needed, so a load that gets stuck fails
    // the assertion below instead of looping forever.
    for (int frame = 0; frame < steps + 5 && !op->isDone(); ++frame) {
        engine.RunFrame(kFrame60);
        progress.push_back(op->progress());
        if (!op->isDone()) {
            EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu") << "the old scene runs while loading";
            EXPECT_EQ(CountOf("big:Awake"), 0);
        }
    }
    ASSERT_TRUE(op->isDone()) << "never finished with " << steps << " steps";
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(stepsRun, steps);
    // The builder runs in the first frame, then one step per frame; the swap comes with the last.
    ASSERT_EQ(static_cast<int>(progress.size()), std::max(1, steps + 1));
    // Leaves out the last entry, which is 1.0 and not part of the 0.9 scale. With 0 steps there is
    // just one entry, so the loop body and its division by steps are not reached.
    for (int i = 0; i + 1 < static_cast<int>(progress.size()); ++i)
        EXPECT_NEAR(progress[i], 0.9f * static_cast<float>(i) / static_cast<float>(steps), 1e-6f) << "frame " << i;
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Big");
    EXPECT_EQ(SceneManager::GetActiveScene()->objectCount(), steps + 1);
    EXPECT_EQ(CountOf("big:Awake"), 1);
    EXPECT_EQ(GameObject::Find("menuRoot"), nullptr);
    EXPECT_TRUE(log.Contains("scene loaded: 5 Big"));
}

INSTANTIATE_TEST_SUITE_P(StepCounts, AsyncLoadTest, testing::Values(0, 1, 2, 3, 4, 6, 9));

TEST_F(SceneTest, ASecondLoadReplacesAnAsyncLoadInProgress) {
    SceneManager::RegisterScene(5, "Slow", [](Scene& s) {
        s.CreateGameObject("slowRoot")->AddComponent<LifecycleOnly>("slow");
        for (int i = 0; i < 5; ++i) s.AddLoadStep([] {});
    });
    engine.LoadSceneNow(0);
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync(5);
    // The load needs 6 frames, one for the builder and five for the steps, so after 2 it is still
    // under way when the next request arrives.
    engine.RunFrames(2, kFrame60);
    SceneManager::LoadScene(1);
    EXPECT_TRUE(log.Contains("a scene is already loading"));
    engine.RunFrames(2, kFrame60);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Arena");
    // The replaced operation stays unfinished for good, and the objects already built for it never
    // get Awake.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(CountOf("slow:Awake"), 0);
}

// Spawns a new object when it is destroyed, as effects on death do.
class SpawnOnDestroy : public Behaviour {
public:
    // Runs in the middle of the unload, when the set of objects to destroy may already have been
    // gathered. The new object must still be caught by the same unload.
    void OnDestroy() override {
        GameObject* spawned = GameObject::Create("spawned");
        spawned->AddComponent<Recorder>("spawned");
    }
};

TEST_F(SceneTest, ObjectsSpawnedWhileASceneUnloadsGoWithIt) {
    SceneManager::RegisterScene(3, "Spawny", [](Scene& s) { s.CreateGameObject("spawner")->AddComponent<SpawnOnDestroy>(); });
    engine.LoadSceneNow(3);
    engine.RunFrame(kFrame60);
    SceneManager::LoadScene(1);
    engine.RunFrame(kFrame60);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Arena");
    // The spawned object goes through its whole life within the unload: it wakes, is enabled, and
    // is then disabled and destroyed without a Start or an Update.
    EXPECT_EQ(EntriesStartingWith("spawned:"),
              (Entries{"spawned:Awake", "spawned:OnEnable", "spawned:OnDisable", "spawned:OnDestroy"}));
    Journal().clear();
    engine.RunFrames(3, kFrame60);
    EXPECT_EQ(CountOf("spawned:Update"), 0) << "the spawned object must not outlive its scene";
    EXPECT_EQ(GameObject::Find("spawned"), nullptr);
}

TEST_F(SceneTest, LoadSceneNowReplacesTheSceneAtOnceAndKeepsPersistentObjects) {
    engine.LoadSceneNow(0);
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<LifecycleOnly>("keeper");
    Object::DontDestroyOnLoad(keeper);
    engine.RunFrame(kFrame60);
    Journal().clear();
    engine.LoadSceneNow(1);
    // No frame runs in between, so there are no Update entries from the menu, and the persistent
    // keeper leaves no entry at all.
    EXPECT_EQ(Journal(), (Entries{"menu:OnDisable", "menuChild:OnDisable", "menu:OnDestroy", "menuChild:OnDestroy",
                                  "arena:Awake", "arena:OnEnable"}));
}

// Makes a child under its own object while that object is being destroyed.
class ChildOnDestroy : public Behaviour {
public:
    void OnDestroy() override { GameObject::Create("late child", transform())->AddComponent<Recorder>("lateChild"); }
};

TEST_F(SceneTest, ChildrenMadeWhileTheirParentIsDestroyedGoWithIt) {
    GameObject* go = GameObject::Create("parent");
    go->AddComponent<ChildOnDestroy>();
    engine.RunFrame(kFrame60);
    Object::Destroy(go);
    engine.RunFrame(kFrame60);
    engine.RunFrames(2, kFrame60);
    // The late child carries the only Recorder in this test, so finding none proves that it went
    // together with its parent.
    EXPECT_EQ(Object::FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(CountOf("lateChild:Update"), 0);
}

}  // namespace

// Uses no fixture, because the engine has to be destroyed inside the test. The inner block ends
// its life, and the journal, which lives outside the engine, can still be read afterwards.
TEST(EngineShutdown, UnloadsEverySceneWithOnDisableThenOnDestroyAndRunsShutdownHooks) {
    Journal().clear();
    {
        Engine engine;
        SceneManager::RegisterScene(0, "Only", [](Scene& s) { s.CreateGameObject("inScene")->AddComponent<LifecycleOnly>("scene"); });
        engine.LoadSceneNow(0);
        GameObject* keeper = GameObject::Create("keeper");
        keeper->AddComponent<LifecycleOnly>("kept");
        Object::DontDestroyOnLoad(keeper);
        engine.AddShutdownHook([] { Note("shutdown hook"); });
        engine.RunFrame(kFrame60);
        Journal().clear();
    }
    // Hooks run first, while the scenes still exist. The active scene is unloaded next and the
    // persistent one last, so kept objects outlive those of the scene.
    EXPECT_EQ(Journal(), (Entries{"shutdown hook", "scene:OnDisable", "scene:OnDestroy", "kept:OnDisable",
                                  "kept:OnDestroy"}));
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
}
