#pragma once
// Engine: owns the loaded scenes, the clocks, the per-phase component lists, the routine scheduler
// and the frame loop. One exists per run (tests make one per test); the static game-facing calls
// (Time, SceneManager, GameObject::Find...) act on the current one.
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/FrameStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectListings.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

/// Engine-wide module with hooks at fixed points of the frame (input, rendering, audio).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// First thing in a frame (input polling).
    virtual void BeginFrame() {}
    /// After every scene's render hook and the overlays.
    virtual void Render() {}
    /// Last thing in a frame, after destroys and scene switches.
    virtual void EndFrame() {}
    /// Just before the frame's Update pass (after the fixed steps and the Start calls): wakes
    /// sleeping behaviours whose reason to sleep has passed, so they are called in this pass.
    virtual void BeforeUpdate() {}
    /// Lower runs first.
    virtual int order() const { return 0; }
};

namespace detail {
struct RoutineRecord;
}

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this run; aborts with a message when there is none.
    static Engine& Current();
    static Engine* TryCurrent() { return current_; }

    // ---- frame loop ----
    /// Runs one whole frame whose real length was `realDeltaSeconds` (simulated when headless).
    void RunFrame(double realDeltaSeconds);
    /// Runs frames of `dt` seconds until `seconds` of real time have passed (tests, headless).
    void RunFor(double seconds, double dt);
    void RunFrames(int frames, double dt);

    void AddModule(EngineModule* module);
    void RemoveModule(EngineModule* module);

    /// Ends the run at the end of the frame (the runner stops).
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// Called once when the engine shuts down cleanly, before scenes are unloaded.
    void AddShutdownHook(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }
    /// Runs the shutdown hooks now (once).
    void Shutdown();
    /// Delivers OnApplicationPause(paused) to every behaviour that handles it.
    void SetApplicationPaused(bool paused);
    /// True once Shutdown has run (the engine is being torn down; modules are gone).
    bool shutDown() const { return shutDown_; }
    bool headless() const { return headless_; }
    void SetHeadless(bool headless) { headless_ = headless; }
    /// Timing of the frames' parts (--stats); off by default, since it reads the clock often.
    void SetTiming(bool on) { timing_ = on; }
    bool timing() const { return timing_; }
    const FrameStats& frameStats() const { return frameStats_; }

    /// Lists of loaded objects by component type and by tag, for the Find... lookups.
    ObjectListings& listings() { return listings_; }

    // ---- scenes ----
    Scene* activeScene() const { return activeScene_; }
    Scene* persistentScene() const { return persistent_.get(); }
    /// Loaded scenes: the active one first, then the persistent one.
    std::vector<Scene*> loadedScenes() const;
    /// The scene new objects go to: the one being built, else the active one.
    Scene* sceneForNewObjects() const;
    /// Loads a scene immediately (outside the frame loop: start-up and tests).
    void LoadSceneNow(int buildIndex);

    // ---- per-phase dispatch (engine modules use these) ----
    /// Calls fn on every active, enabled, started behaviour listed for the phase, in listing order.
    template <class Fn>
    void ForEachInPhase(Phase phase, Fn&& fn);

    // ---- internals used by the core classes ----
    void OnComponentAdded(GameObject* go, Component* c);
    /// Brings the subtree's activeInHierarchy up to date and runs Awake/OnEnable/OnDisable.
    void RefreshActivation(GameObject* root);
    void OnReparented(GameObject* go);
    /// True while a prefab builder runs.
    bool constructing() const { return constructionDepth_ > 0; }
    /// Records an object made while a prefab builder runs, to be activated when the outermost build ends.
    void NoteConstructed(GameObject* go);
    uint64_t routinePassNumber() const { return routinePass_; }
    /// Rises before objects or components are freed (a tree or a component destroyed, a scene
    /// unloaded): plain pointers to objects found alive at one value are still good while it holds.
    uint64_t freeCount() const { return freeCount_; }
    uint64_t fixedPassNumber() const { return fixedPass_; }
    void SetBehaviourEnabled(Behaviour* b, bool enabled);
    /// Behaviour::SleepUpdate / WakeUpdate.
    uint32_t SleepUpdate(Behaviour* b, bool wakeOnMove);
    void WakeUpdate(Behaviour* b);
    /// The transform of `go` moved: wakes its behaviours that sleep until then.
    void WakeMovedSleepers(GameObject* go);
    void RequestDestroy(Object* object, double delay);
    void MoveToPersistent(GameObject* go);
    GameObject* InstantiatePrefab(const PrefabRef& prefab, const GameObject* templateRoot, const Vector3* position,
                                  const Quaternion* rotation, Transform* parent);
    void RequestLoad(int buildIndex, std::shared_ptr<AsyncOperation> async);

    // Routines and invokes.
    Coroutine StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(Behaviour* owner, uint64_t id);
    void StopRoutinesOf(Behaviour* owner);
    void AddInvoke(Behaviour* owner, const std::string& name, std::function<void()> fn, double delay,
                   double repeat);
    void CancelInvokes(Behaviour* owner, const std::string* name);
    bool HasInvoke(const Behaviour* owner, const std::string* name) const;
    int routineCount() const;

    // Clocks (ticks).
    struct Clock {
        int64_t time = 0, unscaledTime = 0, realTime = 0, fixedTime = 0;
        int64_t delta = 0, unscaledDelta = 0, fixedDelta = 20'000'000;
        int64_t levelLoadTime = 0;
        float timeScale = 1.0f;
        int frameCount = 0;
        bool inFixedStep = false;
    };
    Clock& clock() { return clock_; }

    // Scene registry.
    struct SceneEntry {
        std::string name;
        SceneManager::Builder builder;
    };
    std::map<int, SceneEntry>& sceneRegistry() { return registry_; }

private:
    friend struct detail::RoutineRecord;
    void AdvanceClocks(double realDeltaSeconds);
    void RunFixedSteps();
    void FlushStarts();
    void RunPhase(Phase phase);
    void ResumeRoutines(bool fixedPass);
    void RunInvokes();
    void EndOfFrame();
    void ProcessDestroys();
    void DestroyNow(Object* object);
    void DestroyGameObjectTree(GameObject* go);
    /// OnDisable then OnDestroy for a batch of objects that are going away.
    void TakeDown(const std::vector<Ref<GameObject>>& objects);
    void DestroyComponent(Component* c);
    /// Takes a behaviour out of the phase lists, routines and invokes without calling it (it is
    /// about to be freed).
    void Forget(Behaviour* b);
    void Unlist(Behaviour* b);
    void List(Behaviour* b);
    void EnableCallbacks(Behaviour* b);
    void DisableCallbacks(Behaviour* b);
    void UnloadScene(Scene* scene);
    void ActivateBuiltScene(std::unique_ptr<Scene> scene);
    void ActivateTrees(const std::vector<GameObject*>& roots);
    void AwakeThenEnable(const std::vector<Ref<GameObject>>& activated);
    void MoveTree(GameObject* root, Scene* to);
    void ResumeRecord(detail::RoutineRecord* rec);
    std::unique_ptr<Scene> BeginBuild(int buildIndex);
    void CompactPhase(Phase phase);
    /// Holds back phase-list compaction while many behaviours are unlisted at once.
    struct BatchUnlist {
        explicit BatchUnlist(Engine& e);
        ~BatchUnlist();
        Engine& engine;
    };
    void RemoveFromScene(GameObject* go);

    static Engine* current_;

    Clock clock_;
    bool headless_ = true;
    bool timing_ = false;
    FrameStats frameStats_;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    std::map<int, SceneEntry> registry_;
    ObjectListings listings_;  // before the scenes, so it outlives them
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    Scene* activeScene_ = nullptr;
    Scene* building_ = nullptr;  // scene whose builder is running
    int constructionDepth_ = 0;
    std::vector<Ref<GameObject>> constructed_;  // objects made by the running prefab builders
    std::vector<EngineModule*> modules_;
    std::vector<std::function<void()>> shutdownHooks_;

    // Phase lists, in listing order (null entries are removed behaviours, compacted after each
    // pass). `due` mirrors "started and not asleep", so the pass skips the rest without touching them.
    struct PhaseEntry {
        Behaviour* behaviour;
        bool due;
    };
    void RefreshDue(Behaviour* b);
    /// Sets an entry's `due` and its bit.
    void SetDue(int phase, size_t slot, bool due) {
        phases_[phase][slot].due = due;
        uint64_t& word = dueBits_[phase][slot >> 6];
        const uint64_t bit = uint64_t{1} << (slot & 63);
        word = due ? (word | bit) : (word & ~bit);
    }
    std::vector<PhaseEntry> phases_[static_cast<int>(Phase::Count)];
    // The entries' `due` flags as bits, 64 to a word: a pass skips a run of sleepers or gaps by the word.
    std::vector<uint64_t> dueBits_[static_cast<int>(Phase::Count)];
    bool phaseDirty_[static_cast<int>(Phase::Count)] = {};
    size_t phaseGaps_[static_cast<int>(Phase::Count)] = {};  // entries emptied outside a pass since the last compaction
    int phaseDepth_[static_cast<int>(Phase::Count)] = {};
    std::vector<Ref<Behaviour>> pendingStart_;

    // Deferred destruction.
    struct PendingDestroy {
        int64_t due;              // game time; immediate ones use the current time
        detail::Anchor* anchor;   // retained: tells whether the object still exists
        Object* object;
    };
    std::vector<PendingDestroy> destroys_;
    uint64_t freeCount_ = 0;
    uint64_t doomPass_ = 0;  // DestroyGameObjectTree's pass number (GameObject::doomMark_)

    // Pending scene load.
    int pendingLoad_ = -1;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    std::unique_ptr<Scene> asyncScene_;

    // Routines.
    std::vector<std::unique_ptr<detail::RoutineRecord>> routines_;
    uint64_t nextRoutineId_ = 1;
    uint64_t routinePass_ = 0;
    uint64_t fixedPass_ = 0;
    bool routinesDirty_ = false;

    struct InvokeEntry {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey;
        std::string name;
        std::function<void()> fn;
        int64_t due;
        int64_t repeat;  // 0: once
        uint64_t seq;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes_;
    uint64_t invokeSeq_ = 0;
};

template <class Fn>
void Engine::ForEachInPhase(Phase phase, Fn&& fn) {
    const int p = static_cast<int>(phase);
    ++phaseDepth_[p];
    auto& list = phases_[p];
    auto& bits = dueBits_[p];
    const size_t n = list.size();  // behaviours listed during the pass wait for the next one
    for (size_t base = 0; base < n; base += 64) {
        const size_t word = base >> 6;
        const uint64_t inList = n - base >= 64 ? ~uint64_t{0} : (uint64_t{1} << (n - base)) - 1;
        uint64_t ahead = inList;  // the entries of this word not passed yet
        // The word is read afresh after each call: a call may list, unlist, wake or put to sleep
        // the ones after it.
        for (uint64_t due; (due = bits[word] & ahead) != 0;) {
            const int j = std::countr_zero(due);
            // Behaviours live all over the heap: ask for the next one early.
            if (const uint64_t rest = due & (due - 1)) __builtin_prefetch(list[base + std::countr_zero(rest)].behaviour);
            ahead &= ~uint64_t{0} << j << 1;
            fn(*list[base + static_cast<size_t>(j)].behaviour);
        }
    }
    if (--phaseDepth_[p] == 0 && phaseDirty_[p]) CompactPhase(phase);
}

namespace detail {
template <class T>
void* AsComponentOf(Component* c) {
    return ComponentAs<T>(c);
}
template <class T>
const std::vector<ObjectListings::Entry>& ComponentsOfType() {
    static const int slot = ObjectListings::NewTypeSlot();
    Engine& engine = Engine::Current();
    ObjectListings& listings = engine.listings();
    if (const std::vector<ObjectListings::Entry>* kept = listings.Kept(slot)) return *kept;
    return listings.Holding(slot, &AsComponentOf<T>, engine.loadedScenes());
}
inline bool Findable(const ObjectListings::Entry& e, bool includeInactive) {
    return !e.object->destroyRequested() && (includeInactive || e.object->activeInHierarchy()) &&
           !e.component->destroyRequested();
}
}  // namespace detail

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    for (const ObjectListings::Entry& e : detail::ComponentsOfType<T>())
        if (detail::Findable(e, includeInactive)) return static_cast<T*>(e.typed);
    return nullptr;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (const ObjectListings::Entry& e : detail::ComponentsOfType<T>())
        if (detail::Findable(e, includeInactive)) out.push_back(static_cast<T*>(e.typed));
    return out;
}
