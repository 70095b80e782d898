#include "combat/PlayerReach.h"

namespace {
struct Odometer {
    const Engine* engine = nullptr;
    Ref<Transform> player;
    int frame = -1;
    Vector3 last;
    double travelled = 0.0;
};
Odometer& Shared() {
    static Odometer odometer;
    return odometer;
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
        o.travelled += kFar;
    } else {
        o.travelled += Vector3::Distance(now, o.last);
    }
    o.frame = frame;
    o.last = now;
    return o.travelled;
}
