/*
 * Checks the arguments of game-facing physics calls and fans them out to the physics worlds of the
 * active and the persistent scene. Ray and sweep queries pass the WorldQueries checks, run in each
 * world and are merged into one nearest hit or one sorted list. Gravity, the trigger default and
 * the layer matrix live in one process-wide Settings object that belongs to no scene. Shorter
 * overloads forward to fuller ones, which do the checking.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldQueries.h"

namespace {
constexpr int kLayers = 32;

struct Settings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    // Kept symmetric: bit b of row a equals bit a of row b, which is why one row is enough to
    // answer for a pair.
    std::array<uint32_t, kLayers> collides;  // row per layer: layers it collides with
    Settings() { collides.fill(~0u); }
};
Settings& Global() {
    static Settings settings;
    return settings;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayers; }

// The worlds queries look at: the active scene's, then the persistent scene's. The lookup is kept
// until the engine, either scene or the set of live worlds changes.
struct WorldLookup {
    const Engine* engine = nullptr;
    const Scene* scenes[2] = {nullptr, nullptr};
    unsigned long long generation = ~0ull;
    PhysicsWorld* worlds[2] = {nullptr, nullptr};
};

template <class Fn>
void ForEachWorld(Fn&& fn) {
    Engine* engine = Engine::TryCurrent();
    // Without a current engine no world is visited, so queries find nothing and SyncTransforms
    // does nothing.
    if (!engine) return;
    // A static in a template exists once per instantiation, so each kind of call fills its own
    // cache on first use.
    static WorldLookup lookup;
    Scene* const scenes[2] = {engine->activeScene(), engine->persistentScene()};
    // A changed generation means that stored pointers might refer to destroyed worlds; comparing
    // the engine and scenes alone would not show that.
    if (lookup.engine != engine || lookup.scenes[0] != scenes[0] || lookup.scenes[1] != scenes[1] ||
        lookup.generation != WorldQueries::worldsGeneration()) {
        lookup.engine = engine;
        lookup.generation = WorldQueries::worldsGeneration();
        for (int i = 0; i < 2; ++i) {
            lookup.scenes[i] = scenes[i];
            lookup.worlds[i] = scenes[i] ? scenes[i]->FindSystem<PhysicsWorld>() : nullptr;
        }
    }
    for (PhysicsWorld* w : lookup.worlds)
        if (w) fn(*w);
}

// The nearest hit of `query(world, hit)` over the worlds, taken in the order RaycastAll lists them,
// so equal distances resolve the same way.
template <class Query>
bool NearestInWorlds(RaycastHit& hit, Query&& query) {
    bool found = false;
    ForEachWorld([&](PhysicsWorld& w) {
        RaycastHit h;
        // The comparison is strict, so at equal distance the active scene's hit stays. Each world
        // fills its own h, which leaves the caller's hit untouched when nothing is found.
        if (query(w, h) && (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    });
    return found;
}
}  // namespace

Vector3 Physics::gravity() { return Global().gravity; }

void Physics::SetGravity(const Vector3& g) {
    if (!g.IsFinite()) {
        Debug::LogWarning("Physics.gravity must be finite; kept");
        return;
    }
    Global().gravity = g;
}

bool Physics::queriesHitTriggers() { return Global().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { Global().queriesHitTriggers = hit; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction qti) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction qti) {
    Vector3 dir;
    float distance = 0.0f;
    // The worlds get the direction and distance that CheckRay hands back, not the caller's raw
    // ones. On rejection hit is left as it was.
    if (!WorldQueries::CheckRay("Physics.Raycast", origin, direction, maxDistance, dir, distance)) return false;
    return NearestInWorlds(
        hit, [&](PhysicsWorld& w, RaycastHit& h) { return w.Raycast(origin, dir, h, distance, layerMask, qti); });
}

bool Physics::RaycastPast(const Rigidbody* body, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                          float maxDistance, int layerMask, QueryTriggerInteraction qti) {
    Vector3 dir;
    float distance = 0.0f;
    if (!WorldQueries::CheckRay("Physics.Raycast", origin, direction, maxDistance, dir, distance)) return false;
    // The body is passed on to each world, so the skipping happens inside the query; filtering the
    // merged nearest hit here would lose whatever lies behind the body.
    return NearestInWorlds(hit, [&](PhysicsWorld& w, RaycastHit& h) {
        return w.RaycastPast(body, origin, dir, h, distance, layerMask, qti);
    });
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction qti) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction qti) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, qti);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction qti) {
    std::vector<RaycastHit> hits;
    Vector3 dir;
    float distance = 0.0f;
    if (!WorldQueries::CheckRay("Physics.RaycastAll", origin, direction, maxDistance, dir, distance)) return hits;
    // Worlds append to the same list, active scene first, and the stable sort keeps that order for
    // ties: distances 2, 5 and then 1, 5 become 1, 2, 5, 5 with the active scene's 5 ahead.
    ForEachWorld([&](PhysicsWorld& w) { w.RaycastAll(origin, dir, hits, distance, layerMask, qti); });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction qti) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, qti);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction qti) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, qti);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction qti) {
    // Caught here so that the warning names Linecast; CheckRay is called for its message alone and
    // its outputs are dropped.
    if (!start.IsFinite() || !end.IsFinite()) {
        Vector3 unusedDir;
        float unusedDistance = 0.0f;
        WorldQueries::CheckRay("Physics.Linecast", start, end - start, 0.0f, unusedDir, unusedDistance);
        return false;
    }
    const Vector3 d = end - start;
    const float length = d.magnitude();
    // Coinciding ends give no usable direction, so this counts as a miss without a warning.
    if (length <= 1e-6f) return false;
    // The length becomes the maximum distance, so the ray stops at end: from (0,0,0) to (0,0,4) it
    // casts along (0,0,1) for 4.
    return Raycast(start, d / length, hit, length, layerMask, qti);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction qti) {
    Vector3 dir;
    float distance = 0.0f;
    if (!WorldQueries::CheckRay("Physics.SphereCast", origin, direction, maxDistance, dir, distance)) return false;
    if (!WorldQueries::CheckRadius("Physics.SphereCast", radius, false)) return false;
    return NearestInWorlds(hit, [&](PhysicsWorld& w, RaycastHit& h) {
        return w.SphereCast(origin, radius, dir, h, distance, layerMask, qti);
    });
}

bool Physics::SphereCast(const Ray& ray, float radius, float maxDistance, int layerMask, QueryTriggerInteraction qti) {
    RaycastHit hit;
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, qti);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction qti) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, qti);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction qti) {
    std::vector<Collider*> out;
    if (!WorldQueries::CheckPoint("Physics.OverlapSphere", position)) return out;
    if (!WorldQueries::CheckRadius("Physics.OverlapSphere", radius, true)) return out;
    ForEachWorld([&](PhysicsWorld& w) { w.OverlapSphere(position, radius, out, layerMask, qti); });
    return out;
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction qti) {
    if (!WorldQueries::CheckPoint("Physics.CheckSphere", position)) return false;
    if (!WorldQueries::CheckRadius("Physics.CheckSphere", radius, true)) return false;
    bool found = false;
    // ForEachWorld cannot stop early, so the short circuit spares the second world its query once
    // something was found.
    ForEachWorld([&](PhysicsWorld& w) { found = found || w.CheckSphere(position, radius, layerMask, qti); });
    return found;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Debug::LogError("Physics.IgnoreLayerCollision: layers must be 0..31 (got ", layer1, ", ", layer2, ")");
        return;
    }
    auto& rows = Global().collides;
    const uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    // Both rows change together. For layers 8 and 10, row 8 loses bit 10 (1024) and row 10 loses
    // bit 8 (256); equal layers just touch the same bit twice.
    if (ignore) {
        rows[static_cast<size_t>(layer1)] &= ~bit2;
        rows[static_cast<size_t>(layer2)] &= ~bit1;
    } else {
        rows[static_cast<size_t>(layer1)] |= bit2;
        rows[static_cast<size_t>(layer2)] |= bit1;
    }
    PhysicsWorld::LayerMatrixChanged();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // An invalid layer counts as not ignored here, while GetLayerCollisionMask answers 0 for it,
    // meaning that it collides with nothing.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (Global().collides[static_cast<size_t>(layer1)] & (1u << layer2)) == 0;
}

int Physics::GetLayerCollisionMask(int layer) {
    if (!ValidLayer(layer)) return 0;
    // A full row, ~0u, comes out as -1, the same value as AllLayers.
    return static_cast<int>(Global().collides[static_cast<size_t>(layer)]);
}

void Physics::ResetLayerCollisionMatrix() {
    // Refills only the matrix; gravity and the trigger default keep their values.
    Global().collides.fill(~0u);
    PhysicsWorld::LayerMatrixChanged();
}

void Physics::SyncTransforms() {
    // Reaches only the worlds of the active and persistent scenes, the same ones the queries read.
    ForEachWorld([](PhysicsWorld& w) { w.SyncTransforms(); });
}
