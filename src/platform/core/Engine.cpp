/*
 * Runs the object world frame by frame: clocks, fixed steps, Update, routines and delayed calls,
 * LateUpdate, rendering, then the destroys and scene loads put off until the frame's end.
 * Behaviours join the phase lists through EnableCallbacks, which also queues their Start, and
 * leave them through Unlist, which leaves gaps for CompactPhase to close. Objects under
 * construction stay silent until ActivateTrees gives them Awake and OnEnable together. Callbacks
 * may create, disable or destroy nearly anything, so the code settles flags before calling out and
 * looks at its Refs again afterwards.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/core/RoutineRecord.h"

// The one live engine: set by the constructor, cleared as the destructor's last step, and read
// through Current().
Engine* Engine::current_ = nullptr;

namespace {
constexpr int kPhaseCount = static_cast<int>(Phase::Count);

// Runs fn, adding its wall time to the part when timing is on.
template <class Fn>
void Timed(bool on, FrameStats& stats, FrameStats::Part part, Fn&& fn) {
    // With timing off the steady clock is not read at all, so the cost is one branch.
    if (!on) {
        fn();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    fn();
    stats.seconds[part] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
// Hook bit per phase, indexed by the Phase value. List tests a behaviour's hooks against it to
// choose the lists it joins, so the entries must keep the order of the enum.
constexpr uint32_t kPhaseHook[kPhaseCount] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate, kHookAnimatorIK,
                                             kHookOverlay};
// Rounds of OnDisable/OnDestroy given to objects spawned by those very calls while a scene unloads.
constexpr int kUnloadRounds = 4;
constexpr double kLongestRealFrameSeconds = 86400.0;

// Pre-order walk of a subtree.
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    // Parents land in the list before their children. RefreshActivation and ActivateTrees need
    // that, since each object reads its parent's activeInHierarchy_ after it has been brought up
    // to date.
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectTree(c->gameObject(), out);
}

// The behaviours of an object as they are now (callbacks run over it may add or remove components),
// kept inline for the usual few: bullets and effects are switched on and off by the hundred.
class BehavioursOf {
public:
    explicit BehavioursOf(GameObject* go) {
        for (const auto& c : go->components())
            if (Behaviour* b = c->AsBehaviour()) {
                if (count_ < kInline) inline_[count_] = b;
                else {
                    // The thirteenth behaviour first copies the twelve inline ones over, so spill_
                    // then holds the whole sequence and begin() can choose one array or the other
                    // by count_ alone.
                    if (spill_.empty()) spill_.assign(inline_, inline_ + kInline);
                    spill_.push_back(b);
                }
                ++count_;
            }
    }
    Behaviour* const* begin() const { return count_ <= kInline ? inline_ : spill_.data(); }
    Behaviour* const* end() const { return begin() + count_; }

private:
    static constexpr size_t kInline = 12;
    Behaviour* inline_[kInline];
    size_t count_ = 0;
    std::vector<Behaviour*> spill_;
};
}  // namespace

Engine::Engine() {
    if (current_) {
        std::fprintf(stderr, "fatal: a second Engine was created while one exists\n");
        std::abort();
    }
    current_ = this;
    // This scene lives as long as the engine, so objects made before any scene is loaded still
    // have a home (see sceneForNewObjects).
    persistent_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
    persistent_->loaded_ = true;
    // The log's clock captures this engine, so the destructor has to take it back.
    Log::SetClock([this] { return Time::ToSeconds(clock_.realTime); });
}

// The order matters. Shutdown hooks run while the scenes still exist; the scenes go before the
// routine and invoke lists, because taking objects down still searches those lists; current_ is
// cleared last, so that OnDisable and OnDestroy can still reach the engine through Current().
Engine::~Engine() {
    Shutdown();
    if (active_) UnloadScene(active_.get());
    active_.reset();
    activeScene_ = nullptr;
    if (asyncScene_) UnloadScene(asyncScene_.get());
    asyncScene_.reset();
    UnloadScene(persistent_.get());
    persistent_.reset();
    for (auto& rec : routines_) rec->DestroyFrames();
    routines_.clear();
    // Each queued destroy holds an anchor reference taken in RequestDestroy; entries that never
    // came due give theirs back here.
    for (auto& d : destroys_) detail::Release(d.anchor);
    destroys_.clear();
    invokes_.clear();
    pendingStart_.clear();
    Log::SetClock(nullptr);
    current_ = nullptr;
}

Engine& Engine::Current() {
    if (!current_) {
        std::fprintf(stderr, "fatal: no Engine exists (create one before using scenes, time or objects)\n");
        std::abort();
    }
    return *current_;
}

// Runs the hooks once. The flag is set and the list moved out before the first call, so a hook
// that calls Shutdown again returns at once.
void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    auto hooks = std::move(shutdownHooks_);
    for (auto& hook : hooks) hook();
}

// Modules run by ascending order(); the stable sort keeps those of equal order as they were added.
// The engine stores a bare pointer, so a module must be removed before it dies.
void Engine::AddModule(EngineModule* module) {
    modules_.push_back(module);
    std::stable_sort(modules_.begin(), modules_.end(),
                     [](EngineModule* a, EngineModule* b) { return a->order() < b->order(); });
}

void Engine::RemoveModule(EngineModule* module) { std::erase(modules_, module); }

// The active scene comes first, then the persistent one. A scene still being built asynchronously
// is not listed, so its systems get no steps until ActivateBuiltScene makes it active.
std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    if (activeScene_) out.push_back(activeScene_);
    out.push_back(persistent_.get());
    return out;
}

// Objects made by a builder or a load step go into the scene being built, even while another scene
// is active.
Scene* Engine::sceneForNewObjects() const {
    if (building_) return building_;
    if (activeScene_) return activeScene_;
    return persistent_.get();
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void Engine::AdvanceClocks(double realDeltaSeconds) {
    // Written as a negation so that NaN is caught too: a negative, NaN or infinite length becomes
    // a frame of zero time.
    if (!(realDeltaSeconds >= 0.0) || !std::isfinite(realDeltaSeconds)) realDeltaSeconds = 0.0;
    // A frame longer than a day (a machine woken from sleep) counts as a day: the clocks never overflow.
    realDeltaSeconds = std::min(realDeltaSeconds, kLongestRealFrameSeconds);
    // Frame lengths round up to whole nanoseconds so that n frames of 1/n s add up to at least 1 s.
    const int64_t real = static_cast<int64_t>(std::ceil(realDeltaSeconds * 1e9 - 1e-3));
    // Only the real clock takes the full frame; the game clocks take at most maximumDeltaTime.
    // With a maximum of 0.1 s, a 0.5 s frame moves realTime by 0.5 s but unscaledTime by 0.1 s.
    const int64_t maxDelta = Time::ToTicks(Time::maximumDeltaTime);
    const int64_t capped = std::min(real, maxDelta);
    clock_.realTime += real;
    clock_.unscaledDelta = capped;
    clock_.unscaledTime += capped;
    // At scale 1 the ticks pass through unchanged, so time and unscaledTime advance exactly alike.
    // Other scales round to the nearest tick: 16666667 at scale 0.5 is 8333333.5 and becomes
    // 8333334.
    clock_.delta = clock_.timeScale == 1.0f ? capped
                                            : static_cast<int64_t>(std::llround(capped * static_cast<double>(clock_.timeScale)));
    clock_.time += clock_.delta;
    ++clock_.frameCount;
}

void Engine::RunFrame(double realDeltaSeconds) {
    const auto frameStart = timing_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    // Waits begun before this point (in an earlier frame or between frames) may end in this frame's
    // routine pass; waits begun from here on wait for the next frame.
    ++routinePass_;
    AdvanceClocks(realDeltaSeconds);
    // The loop walks a copy, so it stays valid when a module's call adds to or removes from
    // modules_.
    for (EngineModule* m : std::vector<EngineModule*>(modules_)) m->BeginFrame();

    RunFixedSteps();

    Timed(timing_, frameStats_, FrameStats::Behaviours, [this] {
        // Flushing here gives a behaviour its Start before its first Update. The flush before
        // LateUpdate does the same for those enabled during Update, routines, invokes or
        // AfterUpdate.
        FlushStarts();
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->BeforeUpdate();
        RunPhase(Phase::Update);
    });
    Timed(timing_, frameStats_, FrameStats::Routines, [this] {
        ResumeRoutines(false);
        RunInvokes();
    });

    // Systems get the scaled delta, so at timeScale 0 they are still called, with a dt of 0.
    const float dt = static_cast<float>(Time::ToSeconds(clock_.delta));
    for (Scene* s : loadedScenes())
        for (SceneSystem* sys : std::vector<SceneSystem*>(s->systems()))
            Timed(timing_, frameStats_, sys->statsPart(), [sys, dt] { sys->AfterUpdate(dt); });

    Timed(timing_, frameStats_, FrameStats::Behaviours, [this] {
        FlushStarts();
        RunPhase(Phase::LateUpdate);
    });

    // Rendering comes before EndOfFrame, so an object whose destruction was requested during this
    // frame is still in its scene here.
    for (Scene* s : loadedScenes())
        for (SceneSystem* sys : std::vector<SceneSystem*>(s->systems())) sys->Render();
    for (EngineModule* m : std::vector<EngineModule*>(modules_)) m->Render();

    EndOfFrame();
    for (EngineModule* m : std::vector<EngineModule*>(modules_)) m->EndFrame();
    if (timing_) {
        ++frameStats_.frames;
        frameStats_.frameSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
    }
}

void Engine::RunFor(double seconds, double dt) {
    if (!(dt > 0.0) || !std::isfinite(dt)) {
        Debug::LogError("RunFor: frame length ", dt, " s must be positive; no frames run");
        return;
    }
    // Measured on the real clock, so neither timeScale nor the delta cap lengthens the run. The
    // last frame may overshoot: 1 s at a dt of 0.3 s runs four frames and ends at 1.2 s.
    const int64_t end = clock_.realTime + Time::ToTicks(seconds);
    while (clock_.realTime < end && !quitRequested_) RunFrame(dt);
}

// A quit request is looked at between frames, so the frame in which it is made still runs to its
// end.
void Engine::RunFrames(int frames, double dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i) RunFrame(dt);
}

void Engine::RunFixedSteps() {
    const int64_t step = clock_.fixedDelta;
    // A step of zero or less would never let the loop below catch up.
    if (step <= 0) return;
    // The fixed clock never runs ahead of the frame clock; it catches up by at most the longest frame.
    const int64_t maxCatchUp = Time::ToTicks(Time::maximumDeltaTime);
    // Lag beyond the limit is dropped, not simulated: with a 20 ms step and a 100 ms maximum, a
    // lag of 300 ms is cut to 100 ms and gives five steps.
    if (clock_.time - clock_.fixedTime > maxCatchUp + step) clock_.fixedTime = clock_.time - maxCatchUp;
    // Whole steps only; the rest carries over. A lag of 50 ms with a 20 ms step runs two steps and
    // leaves 10 ms for a later frame.
    while (clock_.fixedTime + step <= clock_.time) {
        clock_.fixedTime += step;
        clock_.inFixedStep = true;
        // Within a step FixedUpdate comes first, then the routines waiting for a fixed step, then
        // the scene systems, which therefore work with the changes made by both.
        Timed(timing_, frameStats_, FrameStats::Behaviours, [this] {
            FlushStarts();
            RunPhase(Phase::FixedUpdate);
        });
        Timed(timing_, frameStats_, FrameStats::Routines, [this] { ResumeRoutines(true); });
        const float dt = static_cast<float>(Time::ToSeconds(step));
        for (Scene* s : loadedScenes())
            for (SceneSystem* sys : std::vector<SceneSystem*>(s->systems()))
                Timed(timing_, frameStats_, sys->statsPart(), [sys, dt] { sys->FixedStep(dt); });
        clock_.inFixedStep = false;
        if (timing_) ++frameStats_.fixedSteps;
    }
}

void Engine::FlushStarts() {
    // The size is read again each time round, because a Start may enable further behaviours; those
    // queue at the end and get their Start in this same flush.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].get();
        if (!b) continue;
        // Cleared even when Start is skipped below, so a behaviour disabled before its Start is
        // queued again by its next EnableCallbacks.
        b->startQueued_ = false;
        if (b->callbacksEnabled_ && !b->started_ && !b->destroyRequested()) {
            b->started_ = true;
            // RefreshDue reads started_, so the flag has to be set first; from here on the phase
            // lists count b as due.
            RefreshDue(b);
            b->Start();
        }
    }
    pendingStart_.clear();
}

// The phase is decided once, outside the loop over behaviours, so each pass makes a single kind of
// virtual call.
void Engine::RunPhase(Phase phase) {
    switch (phase) {
        case Phase::FixedUpdate: ForEachInPhase(phase, [](Behaviour& b) { b.FixedUpdate(); }); break;
        case Phase::Update: ForEachInPhase(phase, [](Behaviour& b) { b.Update(); }); break;
        case Phase::LateUpdate: ForEachInPhase(phase, [](Behaviour& b) { b.LateUpdate(); }); break;
        case Phase::AnimatorIK: ForEachInPhase(phase, [](Behaviour& b) { b.OnAnimatorIK(0); }); break;
        case Phase::Overlay: ForEachInPhase(phase, [](Behaviour& b) { b.OnOverlay(); }); break;
        case Phase::Count: break;
    }
}

// Closes the gaps left by Unlist, keeping the others in order and rewriting their slots_ and due
// bits to match. For A, gap, C, the entry C moves from slot 2 to slot 1 and its bit moves with it.
// Slots shift, so callers hold this back while the phase's depth is above 0.
void Engine::CompactPhase(Phase phase) {
    const int p = static_cast<int>(phase);
    auto& list = phases_[p];
    size_t w = 0;
    auto& bits = dueBits_[p];
    bits.assign((list.size() + 63) / 64, 0);
    for (size_t r = 0; r < list.size(); ++r) {
        if (!list[r].behaviour) continue;
        list[w] = list[r];
        list[w].behaviour->slots_[p] = static_cast<int>(w);
        // One bit per slot, 64 to a word: slot 70 is bit 6 of word 1.
        if (list[w].due) bits[w >> 6] |= uint64_t{1} << (w & 63);
        ++w;
    }
    list.resize(w);
    bits.resize((w + 63) / 64);
    phaseDirty_[p] = false;
    phaseGaps_[p] = 0;
}

// Adds b at the end of the list of each phase it has a hook for; a slot of 0 or more means it is
// already there. Entries start as not due, and RefreshDue then decides.
void Engine::List(Behaviour* b) {
    for (int p = 0; p < kPhaseCount; ++p) {
        if (!(b->hooks_ & kPhaseHook[p]) || b->slots_[p] >= 0) continue;
        b->slots_[p] = static_cast<int>(phases_[p].size());
        phases_[p].push_back({b, false});
        // A new word is needed at the first entry and again at the 65th, when one word's 64 bits
        // no longer suffice.
        if (dueBits_[p].size() * 64 < phases_[p].size()) dueBits_[p].push_back(0);
    }
    RefreshDue(b);
}

// The one rule for being due: Start has been called, and for the Update phase b is also not
// asleep. Sleeping therefore leaves FixedUpdate, LateUpdate and the other phases running.
void Engine::RefreshDue(Behaviour* b) {
    for (int p = 0; p < kPhaseCount; ++p)
        if (const int slot = b->slots_[p]; slot >= 0)
            SetDue(p, static_cast<size_t>(slot), b->started_ && !(b->asleep_ && p == static_cast<int>(Phase::Update)));
}

// Takes b out of the Update pass without unlisting it and returns a ticket for this sleep, or 0
// when b has no slot in the Update list. Each further sleep raises the ticket, so it tells one
// sleep from the next.
uint32_t Engine::SleepUpdate(Behaviour* b, bool wakeOnMove) {
    if (b->slots_[static_cast<int>(Phase::Update)] < 0) return 0;
    b->asleep_ = true;
    b->wakeOnMove_ = wakeOnMove;
    // Marks the transform as watched; wakeOnMove_ then tells WakeMovedSleepers which of the
    // object's behaviours to wake.
    if (wakeOnMove) b->transform()->sleepWatch_ = true;
    if (++b->sleepTicket_ == 0) ++b->sleepTicket_;  // 0 stays "no sleep"
    RefreshDue(b);
    return b->sleepTicket_;
}

void Engine::WakeUpdate(Behaviour* b) {
    b->asleep_ = false;
    b->wakeOnMove_ = false;
    RefreshDue(b);
}

void Engine::WakeMovedSleepers(GameObject* go) {
    // WakeUpdate leaves the transform's sleepWatch_ set, so the behaviour's own flags are tested
    // here and a leftover watch wakes nobody.
    for (const auto& c : go->components())
        if (Behaviour* b = c->AsBehaviour(); b && b->asleep_ && b->wakeOnMove_) WakeUpdate(b);
}

// While this object lives, each phase's depth is raised and Unlist only leaves gaps. Taking down
// many behaviours then costs at most one compaction per phase, made when the batch ends.
Engine::BatchUnlist::BatchUnlist(Engine& e) : engine(e) {
    for (int p = 0; p < kPhaseCount; ++p) ++engine.phaseDepth_[p];
}

Engine::BatchUnlist::~BatchUnlist() {
    // Batches nest: only the holder that brings a depth back to 0 may compact, and then only if
    // gaps fill more than half the list.
    for (int p = 0; p < kPhaseCount; ++p)
        if (--engine.phaseDepth_[p] == 0 && engine.phaseGaps_[p] * 2 > engine.phases_[p].size())
            engine.CompactPhase(static_cast<Phase>(p));
}

// Empties b's entries but leaves them in place, so the slots_ of other behaviours stay right
// during a pass. It also ends a sleep, so b is awake when it is listed again.
void Engine::Unlist(Behaviour* b) {
    b->asleep_ = false;
    b->wakeOnMove_ = false;
    for (int p = 0; p < kPhaseCount; ++p) {
        const int slot = b->slots_[p];
        if (slot < 0) continue;
        SetDue(p, static_cast<size_t>(slot), false);
        phases_[p][slot].behaviour = nullptr;
        b->slots_[p] = -1;
        phaseDirty_[p] = true;
        // The gaps are closed after the phase's next pass (which steps over them), or at once when
        // they are half the list: objects switched off by the dozen between passes (pooled shots
        // and effects) cost one sweep, not one each.
        ++phaseGaps_[p];
        // With ten entries the sixth gap triggers the sweep (6 * 2 > 10); five do not.
        if (phaseDepth_[p] == 0 && phaseGaps_[p] * 2 > phases_[p].size()) CompactPhase(static_cast<Phase>(p));
    }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::EnableCallbacks(Behaviour* b) {
    // The flag and the lists are set before OnEnable runs, so an OnEnable that switches b off
    // again finds everything in place for DisableCallbacks to undo.
    b->callbacksEnabled_ = true;
    List(b);
    // started_ limits Start to once in a lifetime, and startQueued_ prevents a second entry when b
    // is switched off and on before its Start has run.
    if (!b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        pendingStart_.emplace_back(b);
    }
    b->OnEnable();
}

// Calls for a behaviour that is already off do nothing, so one OnEnable is not answered by two
// OnDisable calls. Clearing the flag before OnDisable also stops a nested disable at once.
void Engine::DisableCallbacks(Behaviour* b) {
    if (!b->callbacksEnabled_) return;
    b->callbacksEnabled_ = false;
    Unlist(b);
    b->OnDisable();
}

void Engine::OnComponentAdded(GameObject* go, Component* c) {
    Behaviour* b = c->AsBehaviour();
    // On an inactive or unfinished object nothing is called yet; Awake and OnEnable come later
    // through AwakeThenEnable.
    if (!b || go->constructing_ || !go->activeInHierarchy_) return;
    // Awake may destroy b, disable it or deactivate the object, hence the full check afterwards.
    // As awoken_ is already set, Awake may even enable b itself; callbacksEnabled_ then prevents a
    // second OnEnable.
    Ref<Behaviour> guard(b);
    b->awoken_ = true;
    b->Awake();
    if (guard && b->enabled_ && !b->callbacksEnabled_ && go->activeInHierarchy_ && !b->destroyRequested())
        EnableCallbacks(b);
}

// The wish is stored even when nothing can be called yet, and activation reads it later. A
// behaviour that has not had Awake stops at the check below, so OnEnable cannot come before Awake.
void Engine::SetBehaviourEnabled(Behaviour* b, bool enabled) {
    b->enabled_ = enabled;
    GameObject* go = b->gameObject();
    if (!go || go->constructing_ || !go->activeInHierarchy_ || !b->awoken_ || b->destroyRequested()) return;
    if (enabled && !b->callbacksEnabled_) EnableCallbacks(b);
    else if (!enabled) DisableCallbacks(b);
}

// Brings activeInHierarchy_ up to date in the whole subtree before any callback, so that callbacks
// see the final state, then runs the disabling calls and after them the waking ones.
void Engine::RefreshActivation(GameObject* root) {
    if (root->constructing_) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    std::vector<Ref<GameObject>> activated, deactivated;
    for (GameObject* go : tree) {
        Transform* parent = go->transform()->parent();
        const bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : true;
        const bool want = go->activeSelf_ && parentActive && !go->constructing_;
        // Only real changes are reported: switching off a root gives no second OnDisable to a
        // child that was already inactive.
        if (want == go->activeInHierarchy_) continue;
        go->activeInHierarchy_ = want;
        (want ? activated : deactivated).emplace_back(go);
    }
    for (const auto& ref : deactivated) {
        GameObject* go = ref.get();
        if (!go) continue;
        for (Behaviour* b : BehavioursOf(go)) {
            // Deactivating an object ends its behaviours' routines. Disabling just the behaviour
            // through SetBehaviourEnabled does not touch them.
            StopRoutinesOf(b);
            DisableCallbacks(b);
        }
    }
    AwakeThenEnable(activated);
}

void Engine::AwakeThenEnable(const std::vector<Ref<GameObject>>& activated) {
    // Every component of the activated objects has Awake before any has OnEnable. An Awake may
    // deactivate or destroy objects of the batch: those are skipped.
    std::vector<Ref<Behaviour>> toEnable;
    for (const auto& ref : activated) {
        GameObject* go = ref.get();
        if (!go || !go->activeInHierarchy_) continue;
        for (Behaviour* b : BehavioursOf(go)) {
            Ref<Behaviour> guard(b);
            if (!b->awoken_ && !b->destroyRequested()) {
                b->awoken_ = true;
                b->Awake();
            }
            // Behaviours awoken in an earlier activation join too: they skip Awake but still need
            // OnEnable.
            if (guard) toEnable.push_back(guard);
        }
    }
    for (const auto& ref : toEnable) {
        Behaviour* b = ref.get();
        // Checked afresh for each one, since an earlier OnEnable may have disabled or destroyed
        // it, or enabled it already by setting its enabled flag.
        if (!b || !b->enabled_ || b->callbacksEnabled_ || b->destroyRequested()) continue;
        if (!b->gameObject()->activeInHierarchy_) continue;
        EnableCallbacks(b);
    }
}

void Engine::ActivateTrees(const std::vector<GameObject*>& roots) {
    // Same two phases as RefreshActivation, across several trees at once (scene activation).
    std::vector<Ref<GameObject>> activated;
    // The flags of all trees are settled before the first Awake, so an Awake in the first tree
    // finds the objects of the last one already active.
    for (GameObject* root : roots) {
        std::vector<GameObject*> tree;
        CollectTree(root, tree);
        for (GameObject* go : tree) {
            // From here on the object counts as finished, and enabling or activating it takes
            // effect at once.
            go->constructing_ = false;
            Transform* parent = go->transform()->parent();
            const bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : true;
            go->activeInHierarchy_ = go->activeSelf_ && parentActive;
            if (go->activeInHierarchy_) activated.emplace_back(go);
        }
    }
    AwakeThenEnable(activated);
}

void Engine::OnReparented(GameObject* go) {
    // The scene is settled first, since a child must live in its parent's scene; activity follows.
    // An object that loses its parent stays in the scene it is in.
    Transform* parent = go->transform()->parent();
    if (parent && parent->gameObject()->scene_ != go->scene_) MoveTree(go, parent->gameObject()->scene_);
    if (go->constructing_) {
        // A finished object put under a template that is still being built waits with it.
        return;
    }
    if (parent && parent->gameObject()->constructing_) {
        std::vector<GameObject*> tree;
        CollectTree(go, tree);
        for (GameObject* g : tree) g->constructing_ = true;
        RefreshActivation(go);  // does nothing for constructing objects
        // Objects that were running go quiet as in a deactivation. Their awoken_ stays set, so
        // when the template is activated they get OnEnable again but no second Awake.
        for (GameObject* g : tree)
            if (g->activeInHierarchy_) {
                g->activeInHierarchy_ = false;
                for (Behaviour* b : BehavioursOf(g)) {
                    StopRoutinesOf(b);
                    DisableCallbacks(b);
                }
            }
        return;
    }
    RefreshActivation(go);
}

void Engine::MoveTree(GameObject* root, Scene* to) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    Scene* from = root->scene_;
    if (!from || from == to) return;
    for (GameObject* go : tree) {
        auto& src = go->scene_->objects_;
        auto it = std::find_if(src.begin(), src.end(), [go](const auto& p) { return p.get() == go; });
        if (it == src.end()) continue;
        // Only the owning pointer changes hands; the object keeps its address, so pointers to it
        // stay valid across the move.
        std::unique_ptr<GameObject> owned = std::move(*it);
        src.erase(it);
        owned->scene_ = to;
        // Joining at the end of the list goes with the target scene's next stamp, higher than the
        // last one it gave out.
        owned->listStamp_ = ++to->lastListStamp_;
        to->objects_.push_back(std::move(owned));
        for (const auto& c : go->components()) c->OnSceneChanged();
    }
    listings_.InvalidateAll();
}

void Engine::MoveToPersistent(GameObject* go) {
    // Called for a child, this warns and then moves the whole tree from its root, so parent links
    // do not span two scenes.
    GameObject* root = go->transform()->root()->gameObject();
    if (root != go) Debug::LogWarning("DontDestroyOnLoad only works for root objects; '", root->name(), "' kept");
    MoveTree(root, persistent_.get());
}

// ---------------------------------------------------------------------------------------------
// Instantiate

GameObject* Engine::InstantiatePrefab(const PrefabRef& prefab, const GameObject* templateRoot, const Vector3* position,
                                      const Quaternion* rotation, Transform* parent) {
    if (!prefab || !prefab->build) {
        Debug::LogError("Instantiate: empty prefab");
        return nullptr;
    }
    // A given parent decides the scene, so the copy need not change scenes when it is attached
    // below.
    Scene* scene = parent ? parent->gameObject()->scene() : sceneForNewObjects();
    // While the depth is above 0, NoteConstructed collects the objects made, including those of
    // nested Instantiate calls, and their activation waits for the outermost call.
    ++constructionDepth_;
    GameObject* root = scene->CreateGameObject(prefab->name);
    root->prefab_ = prefab;
    prefab->build(*root);
    --constructionDepth_;

    // The copy is made by running the builder again, not by cloning the template. Only its name,
    // tag, layer, active flag and pose are carried over; other changes made to the live template
    // are not.
    if (templateRoot) {
        root->name_ = templateRoot->name_ + "(Clone)";
        root->tag_ = templateRoot->tag_;
        root->layer_ = templateRoot->layer_;
        root->activeSelf_ = templateRoot->activeSelf_;
        // The copy starts where the template is: its local pose under a given parent, else its world pose.
        const Transform* from = templateRoot->transform();
        if (parent) root->transform()->SetLocalPositionAndRotation(from->localPosition(), from->localRotation());
        else root->transform()->SetLocalPositionAndRotation(from->position(), from->rotation());
        root->transform()->SetLocalScale(from->localScale());
    } else {
        root->name_ = prefab->name + "(Clone)";
    }
    // Parenting comes before the explicit position and rotation, so the given pose has the last
    // word over that of the builder or the template.
    if (parent) root->transform()->SetParent(parent, position != nullptr);
    if (position) root->transform()->SetPosition(*position);
    if (rotation) root->transform()->SetRotation(*rotation);

    if (constructionDepth_ > 0) return root;  // an outer builder is still running
    // Activate the copy together with any other objects its builder (or nested builders) made outside
    // it: free-standing roots and objects put under finished parents. Objects of a scene being built
    // wait for that scene instead.
    std::vector<Ref<GameObject>> made = std::move(constructed_);
    // Emptied before anything is activated, because an Awake may instantiate more, and that call
    // gathers its own objects in the same list.
    constructed_.clear();
    std::vector<GameObject*> roots;
    for (const auto& ref : made) {
        GameObject* go = ref.get();
        if (!go || !go->constructing_ || go->scene_->building_) continue;
        // Only the tops of unfinished trees count as roots. If an object and its child were both
        // noted, the child is skipped, as the walk from its parent reaches it.
        Transform* up = go->transform()->parent();
        if (!up || !up->gameObject()->constructing_) roots.push_back(go);
    }
    if (!roots.empty()) ActivateTrees(roots);
    return root;
}

void Engine::NoteConstructed(GameObject* go) {
    if (constructionDepth_ > 0) constructed_.emplace_back(go);
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::RequestDestroy(Object* object, double delay) {
    if (!object || object->destroyRequested_) return;
    if (auto* t = dynamic_cast<Transform*>(object)) {
        Debug::LogError("Destroying the Transform of '", t->gameObject()->name(),
                        "' is not allowed; destroy the GameObject instead");
        return;
    }
    // Without a delay the entry is due at the current time, so the next EndOfFrame carries it out
    // even at timeScale 0. A delay counts game time and stands still at that scale.
    const int64_t due = clock_.time + (delay > 0.0 ? Time::ToTicks(delay) : 0);
    // Only immediate requests set the mark. An object with a delayed destroy goes on working until
    // then, and a later immediate request can still overtake the delayed one.
    if (delay <= 0.0) object->destroyRequested_ = true;
    // The anchor outlives the object and tells ProcessDestroys whether the pointer may still be
    // followed; the queue owns one reference to it.
    destroys_.push_back({due, object->AcquireAnchor(), object});
}

void Engine::ProcessDestroys() {
    // Destroys requested while destroying (in OnDestroy) are carried out in the same frame.
    for (int round = 0; round < 64; ++round) {
        // Most frames have none due while timed destroys (effects, bodies) wait: look before copying.
        const int64_t now = clock_.time;
        if (std::none_of(destroys_.begin(), destroys_.end(), [now](const PendingDestroy& d) { return d.due <= now; }))
            break;
        // Due entries are taken out before the first DestroyNow, because OnDestroy may add to
        // destroys_ while the loop runs. What it adds is found by the next round, up to 64 rounds.
        std::vector<PendingDestroy> due;
        size_t kept = 0;
        for (const PendingDestroy& d : destroys_) {
            if (d.due <= now) due.push_back(d);
            else destroys_[kept++] = d;
        }
        destroys_.resize(kept);
        for (auto& d : due) {
            // An earlier entry may already have freed this object, for instance a child that went
            // with its parent. The anchor reference is given back in either case.
            if (d.anchor->alive) DestroyNow(d.object);
            detail::Release(d.anchor);
        }
    }
}

void Engine::DestroyNow(Object* object) {
    // Delayed destroys arrive here unmarked, so the mark is set now, before any callback runs.
    object->destroyRequested_ = true;
    if (auto* go = dynamic_cast<GameObject*>(object)) DestroyGameObjectTree(go);
    else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponent(c);
}

// Drops the engine's routines, invokes and phase slots for b without calling OnDisable or
// OnDestroy, for use once those calls are over or no longer wanted. A queued Start needs no
// removal, as FlushStarts skips behaviours marked for destruction.
void Engine::Forget(Behaviour* b) {
    StopRoutinesOf(b);
    CancelInvokes(b, nullptr);
    b->destroyRequested_ = true;
    b->callbacksEnabled_ = false;
    Unlist(b);
}

void Engine::TakeDown(const std::vector<Ref<GameObject>>& objects) {
    // Every object and component is marked first, so that OnDisable and OnDestroy see the whole
    // batch as going; then OnDisable for all, then OnDestroy for all.
    for (const auto& ref : objects)
        if (GameObject* go = ref.get()) {
            // The mark makes SetBehaviourEnabled and StartRoutine turn these behaviours away, so
            // nothing is switched back on during the calls below.
            go->destroyRequested_ = true;
            for (const auto& c : go->components())
                if (Behaviour* b = c->AsBehaviour()) b->destroyRequested_ = true;
        }
    for (const auto& ref : objects)
        if (GameObject* go = ref.get())
            for (Behaviour* b : BehavioursOf(go)) {
                StopRoutinesOf(b);
                DisableCallbacks(b);
            }
    for (const auto& ref : objects) {
        GameObject* go = ref.get();
        if (!go) continue;
        go->activeInHierarchy_ = false;
        for (Behaviour* b : BehavioursOf(go)) {
            CancelInvokes(b, nullptr);
            // Pairs with Awake: a behaviour on an object that was never active gets no OnDestroy.
            if (b->awoken_) b->OnDestroy();
            StopRoutinesOf(b);  // OnDestroy must not leave routines behind
        }
    }
}

void Engine::DestroyGameObjectTree(GameObject* root) {
    ++freeCount_;
    // Holds compaction back until the whole tree is unlisted, so a large tree does not sweep the
    // phase lists again and again.
    BatchUnlist batch(*this);
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    TakeDown(refs);
    // Everything below the doomed objects now goes, including children and components made by the
    // callbacks above; nothing the engine keeps may point at them afterwards.
    // Each doomed object carries this pass's mark: membership without a set.
    const uint64_t mark = ++doomPass_;
    std::vector<GameObject*> doomed;
    std::vector<GameObject*> below;
    // The trees are collected again because callbacks may have added children or moved some away.
    // An object is reached from itself and from each of its ancestors in refs; the mark lets it in
    // once.
    for (const auto& ref : refs) {
        if (!ref) continue;
        below.clear();
        CollectTree(ref.get(), below);
        for (GameObject* go : below)
            if (go->doomMark_ != mark) {
                go->doomMark_ = mark;
                doomed.push_back(go);
            }
    }
    if (doomed.empty()) return;
    auto isDoomed = [mark](const GameObject* go) { return go->doomMark_ == mark; };
    // The scene's list is swept by address only, without touching the objects (it holds thousands):
    // a bullet or an effect dooms one or a few objects, a bot a hundred or so (sorted, searched).
    constexpr size_t kFewDoomed = 8;
    std::vector<const GameObject*> sorted;
    if (doomed.size() > kFewDoomed) {
        sorted.assign(doomed.begin(), doomed.end());
        std::sort(sorted.begin(), sorted.end());
    }
    // A tree's objects were mostly made together: the span of their addresses turns most others
    // away before the search.
    auto doomedObject = [&](const GameObject* go) {
        if (doomed.size() <= kFewDoomed) return std::find(doomed.begin(), doomed.end(), go) != doomed.end();
        if (std::less<const GameObject*>()(go, sorted.front()) || std::less<const GameObject*>()(sorted.back(), go))
            return false;
        return std::binary_search(sorted.begin(), sorted.end(), go);
    };
    std::vector<std::pair<Scene*, size_t>> scenes;  // and how many doomed objects each lists
    for (GameObject* go : doomed) {
        go->destroyRequested_ = true;
        go->activeInHierarchy_ = false;
        // Behaviours that the callbacks themselves added were not part of TakeDown, so they are
        // dropped here without OnDisable or OnDestroy.
        for (const auto& c : go->components())
            if (Behaviour* b = c->AsBehaviour()) Forget(b);
        Transform* parent = go->transform()->parent_;
        // Only a surviving parent needs its child list mended; a doomed one disappears with its
        // list.
        if (parent && !isDoomed(parent->gameObject())) std::erase(parent->children_, go->transform());
        go->transform()->parent_ = nullptr;
        auto at = std::find_if(scenes.begin(), scenes.end(), [go](const auto& e) { return e.first == go->scene_; });
        if (at == scenes.end()) scenes.emplace_back(go->scene_, 1);
        else ++at->second;
    }
    // Must come before the erase below, while the objects and their components still exist.
    for (GameObject* go : doomed) listings_.ObjectLeaving(go);
    for (auto& [scene, count] : scenes) {
        // The doomed are mostly the newest objects: find the earliest one from the back, then close
        // the gaps from there in one pass.
        auto& objects = scene->objects_;
        size_t first = objects.size(), found = 0;
        // Stops as soon as all of this scene's doomed objects are found. Among 1000 objects with
        // doomed ones at 990 and 995, it looks at ten, and the sweep then starts at 990.
        for (size_t i = objects.size(); i-- > 0 && found < count;)
            if (doomedObject(objects[i].get())) {
                first = i;
                ++found;
            }
        // Erasing the owning pointers is what frees the objects; the survivors keep their order.
        objects.erase(std::remove_if(objects.begin() + static_cast<std::ptrdiff_t>(first), objects.end(),
                                     [&](const std::unique_ptr<GameObject>& p) { return doomedObject(p.get()); }),
                      objects.end());
    }
}

void Engine::DestroyComponent(Component* c) {
    ++freeCount_;
    GameObject* go = c->gameObject();
    if (Behaviour* b = c->AsBehaviour()) {
        Ref<Behaviour> guard(b);
        StopRoutinesOf(b);
        DisableCallbacks(b);
        CancelInvokes(b, nullptr);
        if (guard && b->awoken_) b->OnDestroy();
        // b and c are the same object, so if a callback led to its end, c must not be touched
        // either.
        if (!guard) return;
        // Runs after OnDestroy to clear away what that call may have left, such as a fresh invoke,
        // which AddInvoke accepts even from a marked owner.
        Forget(b);
    }
    listings_.ComponentRemoved(c);
    auto& comps = go->components_;
    std::erase_if(comps, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    // The object's hook set is built anew from the components that remain; clearing the removed
    // one's bits would lose hooks that another component shares.
    uint32_t hooks = 0;
    for (const auto& p : comps)
        if (const Behaviour* other = p->AsBehaviour()) hooks |= other->hooks_;
    go->componentHooks_ = hooks;
}

void Engine::UnloadScene(Scene* scene) {
    if (!scene) return;
    ++freeCount_;
    scene->unloading_ = true;
    BatchUnlist batch(*this);
    // OnDisable for everything first, then OnDestroy, then free. Objects made during those calls
    // (effects spawned on death) join the scene and are taken down the same way, for a few rounds.
    std::unordered_set<const GameObject*> handled;
    for (int round = 0; round < kUnloadRounds; ++round) {
        // The first round takes all objects and later rounds only those not yet in handled, so no
        // object gets its calls twice. A round that finds nothing new ends the loop.
        std::vector<Ref<GameObject>> refs;
        for (const auto& go : scene->objects_)
            if (handled.insert(go.get()).second) refs.emplace_back(go.get());
        if (refs.empty()) break;
        TakeDown(refs);
    }
    // Whatever is left goes without further calls.
    for (const auto& go : scene->objects_) {
        go->destroyRequested_ = true;
        go->activeInHierarchy_ = false;
        for (Behaviour* b : BehavioursOf(go.get())) Forget(b);
        // Links are cut throughout the scene before the list is cleared, so objects being freed no
        // longer point at neighbours that went first.
        go->transform()->children_.clear();
        go->transform()->parent_ = nullptr;
    }
    listings_.InvalidateAll();
    scene->objects_.clear();
    // The systems hear of the unload after the scene's objects have been freed.
    for (SceneSystem* sys : scene->orderedSystems_) sys->OnUnload();
    scene->orderedSystems_.clear();
    scene->systems_.clear();
    scene->loaded_ = false;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::RequestLoad(int buildIndex, std::shared_ptr<AsyncOperation> async) {
    // Only records the request; EndOfFrame does the work, so the calling code finishes its frame
    // in the old scene. An unknown index leaves an earlier request standing.
    if (!registry_.count(buildIndex)) {
        Debug::LogError("LoadScene: no scene with build index ", buildIndex, " is registered");
        return;
    }
    if (asyncScene_) {
        Debug::LogWarning("LoadScene: a scene is already loading; the new request replaces it");
        UnloadScene(asyncScene_.get());
        asyncScene_.reset();
    }
    // A later request in the same frame overwrites an earlier one. An empty async pointer is what
    // marks the load as synchronous.
    pendingLoad_ = buildIndex;
    pendingAsync_ = std::move(async);
}

// Runs the builder with building_ pointing at the new scene, so the objects it makes land there,
// and puts the previous value back to allow nesting. Callers check the index first, since at()
// throws for an unknown one.
std::unique_ptr<Scene> Engine::BeginBuild(int buildIndex) {
    const SceneEntry& entry = registry_.at(buildIndex);
    auto scene = std::make_unique<Scene>(buildIndex, entry.name);
    scene->building_ = true;
    Scene* previous = building_;
    building_ = scene.get();
    if (entry.builder) entry.builder(*scene);
    building_ = previous;
    return scene;
}

void Engine::ActivateBuiltScene(std::unique_ptr<Scene> scene) {
    // In an asynchronous load the old scene stays active until this moment; the synchronous paths
    // have already unloaded it.
    if (active_) UnloadScene(active_.get());
    active_ = std::move(scene);
    activeScene_ = active_.get();
    listings_.InvalidateAll();
    // Remaining load steps run now (synchronous loads run all of them here).
    building_ = activeScene_;
    while (activeScene_->nextLoadStep_ < activeScene_->loadSteps_.size())
        activeScene_->loadSteps_[activeScene_->nextLoadStep_++]();
    building_ = nullptr;
    activeScene_->loadSteps_.clear();
    // Must be cleared before ActivateTrees: an Awake that instantiates a prefab would otherwise
    // leave the copy waiting for a scene whose activation has already been set up.
    activeScene_->building_ = false;
    activeScene_->loaded_ = true;
    clock_.levelLoadTime = clock_.time;
    Debug::Log("scene loaded: ", activeScene_->buildIndex(), " ", activeScene_->name());
    ActivateTrees(activeScene_->GetRootGameObjects());
}

// Unlike RequestLoad this swaps scenes at once and frees the active scene's objects, so it must
// not be called from one of their callbacks.
void Engine::LoadSceneNow(int buildIndex) {
    if (!registry_.count(buildIndex)) {
        Debug::LogError("LoadScene: no scene with build index ", buildIndex, " is registered");
        return;
    }
    if (active_) {
        UnloadScene(active_.get());
        active_.reset();
        activeScene_ = nullptr;
    }
    ActivateBuiltScene(BeginBuild(buildIndex));
}

void Engine::EndOfFrame() {
    // Destroys come before a load, so objects due now are gone before the rest of the scene is
    // taken down.
    ProcessDestroys();
    if (pendingLoad_ < 0) return;
    if (!pendingAsync_) {
        const int index = pendingLoad_;
        // Cleared before unloading and building, so a load requested by an OnDestroy or an Awake
        // on the way is kept for a later frame.
        pendingLoad_ = -1;
        if (active_) {
            UnloadScene(active_.get());
            active_.reset();
            activeScene_ = nullptr;
        }
        ActivateBuiltScene(BeginBuild(index));
        return;
    }
    // Asynchronous: the builder in one frame, then one load step per frame, then the swap.
    if (!asyncScene_) {
        asyncScene_ = BeginBuild(pendingLoad_);
    } else if (asyncScene_->nextLoadStep_ < asyncScene_->loadSteps_.size()) {
        building_ = asyncScene_.get();
        asyncScene_->loadSteps_[asyncScene_->nextLoadStep_++]();
        building_ = nullptr;
    }
    // Loading fills the first 0.9 and activation the rest. With four steps, progress reads 0 after
    // the builder's frame, then 0.225, 0.45 and 0.675; the frame of the fourth step also swaps the
    // scenes and sets 1. Without steps, builder and swap share one frame.
    const size_t total = asyncScene_->loadSteps_.size();
    const size_t done = asyncScene_->nextLoadStep_;
    pendingAsync_->progress_ = total == 0 ? 0.9f : 0.9f * static_cast<float>(done) / static_cast<float>(total);
    if (done >= total) {
        // The operation is moved out and pendingLoad_ reset before activation, because an Awake
        // may already request the next load.
        auto op = std::move(pendingAsync_);
        pendingLoad_ = -1;
        ActivateBuiltScene(std::move(asyncScene_));
        op->progress_ = 1.0f;
        op->done_ = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Routines

Coroutine Engine::StartRoutine(Behaviour* owner, Routine routine) {
    if (!routine.valid()) return {};
    GameObject* go = owner ? owner->gameObject() : nullptr;
    if (!go || !go->activeInHierarchy_ || owner->destroyRequested()) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '", go ? go->name() : "?",
                          "' is inactive");
        return {};
    }
    // Stays set for good, and lets StopRoutinesOf skip its search for behaviours that never
    // started a routine.
    owner->hadRoutines_ = true;
    auto rec = std::make_unique<detail::RoutineRecord>();
    rec->id = nextRoutineId_++;
    rec->owner = owner;
    // Takes the coroutine frame over from the Routine; the record now answers for it and frees it
    // through DestroyFrames.
    Routine::Handle h = routine.Release();
    h.promise().record = rec.get();
    rec->stack.push_back(h);
    // Records are held by pointer, so raw stays valid when the routine starts others and routines_
    // grows.
    detail::RoutineRecord* raw = rec.get();
    routines_.push_back(std::move(rec));
    // The first stretch, up to the first suspension, runs here before the caller gets its handle;
    // the id is returned even if the routine has already ended.
    ResumeRecord(raw);
    return Coroutine{raw->id};
}

// Resumes the innermost coroutine, at the back of the stack. wait is reset first, so a suspension
// that sets no wait of its own stays None and resumes in the next frame.
void Engine::ResumeRecord(detail::RoutineRecord* rec) {
    if (rec->finished || rec->stack.empty()) return;
    rec->running = true;
    rec->wait = detail::WaitKind::None;
    // Noted before resuming, so a wait that begins now cannot end in the same pass: routinePass_
    // is greater than this value only from the next frame on.
    rec->passAtSuspend = routinePass_;
    rec->fixedPassAtSuspend = fixedPass_;
    rec->stack.back().resume();
    rec->running = false;
    // A coroutine frame must not be destroyed while it is executing. Stop requests made from
    // inside it only set the flag, and the frames go once control is back here.
    if (rec->stopRequested) rec->DestroyFrames();
    if (rec->finished) routinesDirty_ = true;
}

// The id and the owner must both match, so a handle passed to another behaviour stops nothing.
void Engine::StopRoutine(Behaviour* owner, uint64_t id) {
    for (auto& rec : routines_) {
        if (rec->id != id || rec->owner != owner || rec->finished) continue;
        if (rec->running) rec->stopRequested = true;
        else rec->DestroyFrames();
        routinesDirty_ = true;
    }
}

void Engine::StopRoutinesOf(Behaviour* owner) {
    if (!owner || !owner->hadRoutines_) return;
    for (auto& rec : routines_) {
        if (rec->owner != owner || rec->finished) continue;
        if (rec->running) rec->stopRequested = true;
        else rec->DestroyFrames();
        routinesDirty_ = true;
    }
}

// Routines told to stop while running are left out, although their frames still exist until they
// suspend.
int Engine::routineCount() const {
    int n = 0;
    for (const auto& rec : routines_)
        if (!rec->finished && !rec->stopRequested) ++n;
    return n;
}

void Engine::ResumeRoutines(bool fixedPass) {
    if (fixedPass) ++fixedPass_;
    // Fixed up front: routines started during this pass have already run their first stretch in
    // StartRoutine and have to wait for a later pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineRecord* rec = routines_[i].get();
        if (rec->finished || rec->running || rec->stopRequested) continue;
        bool ready = false;
        if (fixedPass) {
            // A routine that starts waiting within this fixed pass carries the current number and
            // is left for the next step.
            ready = rec->wait == detail::WaitKind::FixedUpdate && rec->fixedPassAtSuspend < fixedPass_;
        } else if (routinePass_ > rec->passAtSuspend) {
            switch (rec->wait) {
                // The pass check above comes first, so even a wait of 0 seconds lasts until the
                // next frame.
                case detail::WaitKind::Seconds: ready = clock_.time - rec->waitStart >= rec->waitTicks; break;
                case detail::WaitKind::Realtime: ready = clock_.realTime - rec->waitStart >= rec->waitTicks; break;
                case detail::WaitKind::NextFrame:
                case detail::WaitKind::None: ready = true; break;
                // An empty predicate counts as fulfilled, which keeps the routine from waiting
                // forever.
                case detail::WaitKind::Until: ready = !rec->predicate || rec->predicate(); break;
                case detail::WaitKind::FixedUpdate: ready = false; break;
            }
        }
        if (ready) ResumeRecord(rec);
    }
    if (routinesDirty_) {
        // Finished records are erased only after the loop, so the indexes and pointers used above
        // stay valid.
        std::erase_if(routines_, [](const std::unique_ptr<detail::RoutineRecord>& r) { return r->finished; });
        routinesDirty_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Invoke

void Engine::AddInvoke(Behaviour* owner, const std::string& name, std::function<void()> fn, double delay,
                       double repeat) {
    if (!fn) return;
    if (owner) owner->hadInvokes_ = true;
    InvokeEntry e;
    e.owner = owner;
    // owner reads as null once the behaviour is gone, while ownerKey keeps its address just for
    // comparing and is not followed.
    e.ownerKey = owner;
    e.name = name;
    e.fn = std::move(fn);
    // A negative delay counts as zero; the call then comes with the next RunInvokes, not from
    // here.
    e.due = clock_.time + Time::ToTicks(std::max(0.0, delay));
    e.repeat = repeat > 0.0 ? Time::ToTicks(repeat) : 0;
    if (repeat < 0.0 || (repeat > 0.0 && e.repeat == 0))
        Debug::LogWarning("InvokeRepeating '", name, "': repeat rate ", repeat, " is not positive; invoking once");
    // The number serves twice: it breaks ties between equal due times and identifies the entry in
    // RunInvokes when positions have shifted.
    e.seq = invokeSeq_++;
    invokes_.push_back(std::move(e));
}

void Engine::CancelInvokes(Behaviour* owner, const std::string* name) {
    // Without a name, all of the owner's calls match. Entries are only flagged, since this may run
    // from inside a call made by RunInvokes, which erases them at its end.
    if (owner && !owner->hadInvokes_) return;
    for (auto& e : invokes_)
        if (e.ownerKey == owner && (!name || e.name == *name)) e.cancelled = true;
}

// From within its own call a one-time invoke no longer counts, because RunInvokes flags it as
// cancelled before calling it.
bool Engine::HasInvoke(const Behaviour* owner, const std::string* name) const {
    if (owner && !owner->hadInvokes_) return false;
    for (const auto& e : invokes_)
        if (!e.cancelled && e.ownerKey == owner && (!name || e.name == *name)) return true;
    return false;
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    // Due calls in order of due time, then of request.
    std::vector<size_t> order;
    for (size_t i = 0; i < invokes_.size(); ++i)
        if (!invokes_[i].cancelled && invokes_[i].due <= clock_.time) order.push_back(i);
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return invokes_[a].due != invokes_[b].due ? invokes_[a].due < invokes_[b].due : invokes_[a].seq < invokes_[b].seq;
    });
    // The calls may add entries and move the vector's contents, so the batch is remembered by
    // number. Whatever is added meanwhile, even without delay, waits for the next frame.
    std::vector<uint64_t> seqs;
    for (size_t i : order) seqs.push_back(invokes_[i].seq);
    for (uint64_t seq : seqs) {
        auto it = std::find_if(invokes_.begin(), invokes_.end(), [seq](const InvokeEntry& e) { return e.seq == seq; });
        // An earlier call of this batch may have cancelled a later one.
        if (it == invokes_.end() || it->cancelled) continue;
        if (!it->owner) {
            it->cancelled = true;
            continue;
        }
        // Copied, because the call may grow invokes_ and move the entry while its function is
        // still running.
        std::function<void()> fn = it->fn;
        // Counted from the due time, not from now, so late frames cause no drift: due at 100 ms
        // with a 30 ms repeat and run at 110 ms, the next call is due at 130 ms.
        if (it->repeat > 0) it->due += it->repeat;
        else it->cancelled = true;
        fn();
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled || !e.owner; });
}

void Engine::SetApplicationPaused(bool paused) {
    // Gathered before the first call, because a callback may create or destroy objects and change
    // the lists being walked. Disabled behaviours and inactive objects are not told.
    std::vector<Ref<Behaviour>> targets;
    for (Scene* s : loadedScenes())
        for (const auto& go : s->objects())
            if (go->activeInHierarchy())
                for (Behaviour* b : BehavioursOf(go.get()))
                    if (b->HasHook(kHookApplicationPause) && b->callbacksEnabled_) targets.emplace_back(b);
    for (const auto& t : targets)
        if (t) t->OnApplicationPause(paused);
}
