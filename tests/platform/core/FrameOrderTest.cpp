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

/// In its Update notes "<n>", then does its deed to another one.
class Meddler : public Behaviour {
public:
    enum class Deed { None, PutToSleep, Wake, SwitchOff };
    explicit Meddler(int n) : n_(n) {}
    void Update() override {
        Note(std::to_string(n_));
        if (!target) return;
        switch (deed) {
            case Deed::PutToSleep: target->SleepUpdate(); break;
            case Deed::Wake: target->WakeUpdate(); break;
            case Deed::SwitchOff: target->SetEnabled(false); break;
            case Deed::None: break;
        }
    }
    Deed deed = Deed::None;
    Behaviour* target = nullptr;

private:
    int n_;
};

TEST_F(FrameOrderTest, APassSeesWhatEachUpdateDoesToTheOnesAfterItButNotBefore) {
    // Two hundred behaviours (several dozen to a word of the pass's bookkeeping); seeded deeds to
    // others just after, far after (other words) and before: the pass runs exactly the ones due
    // when it reaches them, in order, each once.
    constexpr int kCount = 200;
    std::vector<Meddler*> all;
    for (int i = 0; i < kCount; ++i) all.push_back(GameObject::Create("m")->AddComponent<Meddler>(i));
    engine.RunFrame(1.0 / 60.0);
    std::vector<bool> asleep(kCount, false), off(kCount, false);
    Random::InitState(5);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < kCount; ++i) {
            const int reach = Random::Range(0, 3) == 0 ? Random::Range(-150, 150) : Random::Range(1, 4);
            const int t = i + reach;
            all[static_cast<size_t>(i)]->target = t >= 0 && t < kCount && t != i ? all[static_cast<size_t>(t)] : nullptr;
            all[static_cast<size_t>(i)]->deed = static_cast<Meddler::Deed>(Random::Range(0, round < 5 ? 3 : 4));
        }
        // What the pass must do: visit in order, each one that is due when reached.
        std::vector<std::string> expected;
        std::vector<bool> nowAsleep = asleep, nowOff = off;
        for (int i = 0; i < kCount; ++i) {
            if (nowAsleep[static_cast<size_t>(i)] || nowOff[static_cast<size_t>(i)]) continue;
            expected.push_back(std::to_string(i));
            const Meddler* m = all[static_cast<size_t>(i)];
            if (!m->target) continue;
            const size_t t = static_cast<size_t>(std::find(all.begin(), all.end(), m->target) - all.begin());
            if (m->deed == Meddler::Deed::PutToSleep && !nowOff[t]) nowAsleep[t] = true;
            if (m->deed == Meddler::Deed::Wake) nowAsleep[t] = false;
            if (m->deed == Meddler::Deed::SwitchOff) nowOff[t] = true;
        }
        Journal().clear();
        engine.RunFrame(1.0 / 60.0);
        EXPECT_EQ(Journal(), expected);
        asleep = nowAsleep;
        off = nowOff;
    }
}

}  // namespace
