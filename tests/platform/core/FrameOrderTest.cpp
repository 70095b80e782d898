// The order of the phases within one frame.
#include "CoreTestSupport.h"

using namespace coretest;

namespace {

using FrameOrderTest = EngineTest;
using Entries = std::vector<std::string>;

class PhysicsProbe : public SceneSystem {
public:
    explicit PhysicsProbe(Scene&) {}
    void FixedStep(float dt) override { Note(dt == Time::fixedDeltaTime() ? "physics" : "physics with a wrong dt"); }
    void AfterUpdate(float) override { Note("animation"); }
    void Render() override { Note("render"); }
};

class ModuleProbe : public EngineModule {
public:
    void BeginFrame() override { Note("begin"); }
    void Render() override { Note("module render"); }
    void EndFrame() override { Note("end"); }
};

class Phases : public Behaviour {
public:
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
};

class Victim : public Behaviour {
public:
    void OnDestroy() override { Note("OnDestroy"); }
};

class NewSceneProbe : public Behaviour {
public:
    void Awake() override { Note("new scene Awake"); }
};

Routine AfterFixedUpdate() {
    co_await WaitForFixedUpdate();
    Note("fixed routine");
}

Routine AfterUpdate() {
    co_await NextFrame();
    Note("routine");
}

TEST_F(FrameOrderTest, FixedStepsThenUpdateRoutinesInvokesLateUpdateAndEndOfFrame) {
    SceneManager::RegisterScene(1, "next", [](Scene& s) { s.CreateGameObject("probe")->AddComponent<NewSceneProbe>(); });
    engine.persistentScene()->GetSystem<PhysicsProbe>();
    ModuleProbe module;
    engine.AddModule(&module);

    GameObject* go = GameObject::Create("phases");
    auto* phases = go->AddComponent<Phases>();
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Victim>();

    phases->StartCoroutine(AfterFixedUpdate());
    phases->StartCoroutine(AfterUpdate());
    phases->Invoke([] { Note("invoke"); }, 0.01f);
    Object::Destroy(victim);
    SceneManager::LoadScene(1);

    engine.RunFrame(0.02);  // exactly one fixed step
    EXPECT_EQ(Journal(), (Entries{"begin", "Start", "FixedUpdate", "fixed routine", "physics", "Update", "routine",
                                  "invoke", "animation", "LateUpdate", "render", "module render", "OnDestroy",
                                  "new scene Awake", "end"}));

    Journal().clear();
    engine.RunFrame(0.02);
    EXPECT_EQ(Journal(), (Entries{"begin", "FixedUpdate", "physics", "Update", "animation", "LateUpdate", "render",
                                  "module render", "end"}));
    engine.RemoveModule(&module);
}

TEST_F(FrameOrderTest, EveryFixedStepRunsItsWholeSequenceBeforeTheNext) {
    engine.persistentScene()->GetSystem<PhysicsProbe>();
    GameObject* go = GameObject::Create("phases");
    go->AddComponent<Phases>();
    engine.RunFrame(0.02);
    Journal().clear();
    engine.RunFrame(0.06);  // three fixed steps
    EXPECT_EQ(Journal(), (Entries{"FixedUpdate", "physics", "FixedUpdate", "physics", "FixedUpdate", "physics",
                                  "Update", "animation", "LateUpdate", "render"}));
}

/// Notes "<n>" in its Update.
class Numbered : public Behaviour {
public:
    explicit Numbered(int n) : n_(n) {}
    void Update() override { Note(std::to_string(n_)); }

private:
    int n_;
};

TEST_F(FrameOrderTest, BehavioursSwitchedOffAndOnBetweenPassesKeepTheOrderOfTheOthers) {
    // Switched off and on by the dozen between frames (a pool's shots), in rounds: the others run in
    // their order, the ones switched on again run once each, after them, in the order they came back.
    std::vector<Behaviour*> all;
    for (int i = 0; i < 40; ++i) all.push_back(GameObject::Create("n")->AddComponent<Numbered>(i));
    engine.RunFrame(1.0 / 60.0);
    std::vector<int> order;
    for (int i = 0; i < 40; ++i) order.push_back(i);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Off: every third one of the current order (well under half the list, then more than half).
        std::vector<int> off;
        for (size_t k = 0; k < order.size(); k += round < 2 ? 3 : 1)
            if (round < 2 || k % 4 != 0) off.push_back(order[k]);
        for (int n : off) all[static_cast<size_t>(n)]->SetEnabled(false);
        std::vector<int> expected;
        for (int n : order)
            if (std::find(off.begin(), off.end(), n) == off.end()) expected.push_back(n);
        // On again, back to front.
        for (auto it = off.rbegin(); it != off.rend(); ++it) {
            all[static_cast<size_t>(*it)]->SetEnabled(true);
            expected.push_back(*it);
        }
        Journal().clear();
        engine.RunFrame(1.0 / 60.0);
        std::vector<std::string> names;
        for (int n : expected) names.push_back(std::to_string(n));
        EXPECT_EQ(Journal(), names);
        order = expected;
    }
}

}  // namespace
