/*
 * Keeps one running total of the player's movement and wakes sleeping behaviours once it reaches
 * their figure. Travelled samples the position at its first call in a frame and returns that
 * result for the rest of the frame. SleepUntil stops a behaviour's updates and files it with the
 * current engine's Waker, created on demand, whose BeforeUpdate wakes those that are due.
 */
#include "combat/PlayerReach.h"

#include <algorithm>
#include <vector>

namespace {
struct Odometer {
    const Engine* engine = nullptr;
    Ref<Transform> player;
    int frame = -1;
    Vector3 last;
    // Double, because the first sample already adds 1.0e7, and near that size a float can only
    // step by whole metres.
    double travelled = 0.0;
};
Odometer& Shared() {
    static Odometer odometer;
    return odometer;
}

// The sleepers of one engine, nearest wake first (a heap on `until`).
class Waker final : public EngineModule {
public:
    struct Sleeper {
        double until;
        uint64_t order;  // ties wake in the order they slept
        uint32_t ticket;
        Ref<Behaviour> behaviour;
        Ref<Transform> player;
    };
    void Add(Behaviour* b, uint32_t ticket, Transform* player, double until) {
        heap_.push_back({until, nextOrder_++, ticket, Ref<Behaviour>(b), Ref<Transform>(player)});
        std::push_heap(heap_.begin(), heap_.end(), Later);
    }
    void BeforeUpdate() override {
        while (!heap_.empty()) {
            const Sleeper& top = heap_.front();
            Transform* player = top.player.get();
            if (top.behaviour && player && PlayerReach::Travelled(player) < top.until) break;
            std::pop_heap(heap_.begin(), heap_.end(), Later);
            // The entry leaves the heap before the wake call, since a woken behaviour may call
            // SleepUntil again and push into the same vector.
            Sleeper due = std::move(heap_.back());
            heap_.pop_back();
            if (Behaviour* b = due.behaviour.get()) b->WakeUpdate(due.ticket);
        }
    }
    const Engine* engine = nullptr;

private:
    static bool Later(const Sleeper& a, const Sleeper& b) {
        // The standard heap keeps its largest element in front, so the comparison is reversed: of
        // 120 and 150 metres, 120 comes first.
        return a.until != b.until ? a.until > b.until : a.order > b.order;
    }
    std::vector<Sleeper> heap_;
    uint64_t nextOrder_ = 0;
};

Waker*& CurrentWaker() {
    static Waker* waker = nullptr;
    return waker;
}
}  // namespace

double PlayerReach::Travelled(Transform* player) {
    Odometer& o = Shared();
    if (!player) return o.travelled;
    const Engine* engine = &Engine::Current();
    const int frame = Time::frameCount();
    if (o.engine == engine && o.player.get() == player && o.frame == frame) return o.travelled;
    const Vector3 now = player->position();
    if (o.engine != engine || o.player.get() != player) {
        o.engine = engine;
        o.player = player;
        // The gap between the old and the new player is not measured: kFar is added and `last`
        // restarts from the new position.
        o.travelled += kFar;
    } else {
        o.travelled += Vector3::Distance(now, o.last);
    }
    o.frame = frame;
    o.last = now;
    return o.travelled;
}

void PlayerReach::SleepUntil(Behaviour* sleeper, Transform* player, double until) {
    if (!sleeper || !player) return;
    Engine& engine = Engine::Current();
    if (engine.shutDown()) return;
    Waker*& waker = CurrentWaker();
    if (!waker || waker->engine != &engine) {
        // One waker per engine, gone with it: the engine's shutdown ends it (its sleepers go too).
        waker = new Waker();
        waker->engine = &engine;
        engine.AddModule(waker);
        engine.AddShutdownHook([&engine, w = waker] {
            engine.RemoveModule(w);
            if (CurrentWaker() == w) CurrentWaker() = nullptr;
            delete w;
        });
    }
    const uint32_t ticket = sleeper->SleepUpdate(true);
    if (ticket != 0) waker->Add(sleeper, ticket, player, until);
}
