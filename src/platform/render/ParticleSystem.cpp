/*
 * Simulates short-lived particles on the CPU and draws them as camera-facing quads. Play, Stop and
 * Pause only set state; Simulate does the work of each step, ageing and moving particles, then
 * emitting by rate and by burst, then refreshing the world box. Emission goes through Emit, which
 * enforces the particle limit, and EmitOne, which picks a start state from the system's own random
 * sequence. Submit turns the current particles into one mesh in world space for the draw list.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderWorld.h"

namespace {
constexpr float kGravity = 9.81f;
constexpr int kHardParticleLimit = 100000;
constexpr int kSpriteSide = 32;
constexpr float kCarryTolerance = 1e-4f;

TexturePtr MakeSoftDot() {
    std::vector<uint8_t> px(kSpriteSide * kSpriteSide * 4);
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x) {
            // Pixel centres map to the range -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875.
            const float dx = (x + 0.5f) / kSpriteSide * 2.0f - 1.0f, dy = (y + 0.5f) / kSpriteSide * 2.0f - 1.0f;
            const float d = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
            const size_t i = (static_cast<size_t>(y) * kSpriteSide + x) * 4;
            px[i] = px[i + 1] = px[i + 2] = 255;
            // A smooth curve in d, 1 at the centre and 0 from the unit circle outwards, so the dot
            // has no visible edge. Halfway, d = 0.5 gives alpha 127.
            px[i + 3] = static_cast<uint8_t>(255.0f * d * d * (3.0f - 2.0f * d));
        }
    auto t = Texture::FromPixels(kSpriteSide, kSpriteSide, std::move(px));
    t->name = "particle";
    t->wrapMode = WrapMode::Clamp;
    return t;
}
}  // namespace

const MaterialPtr& ParticleSystem::DefaultMaterial() {
    // Built on the first call and then shared by every system without a material of its own, so
    // editing it changes them all.
    static const MaterialPtr m = [] {
        auto mat = std::make_shared<Material>(Color::white(), MaterialMode::TransparentUnlit);
        mat->name = "Default-Particle";
        mat->mainTexture = MakeSoftDot();
        mat->doubleSided = true;
        return mat;
    }();
    return m;
}

void ParticleSystem::Awake() {
    if (!seeded_) {
        rng_ = randomSeed != 0 ? randomSeed : RenderWorld::Of(gameObject()).NextSeed();
        // The generator maps 0 to 0, so a zero seed would make every draw return 0.
        if (rng_ == 0) rng_ = 1;
        seeded_ = true;
    }
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Only the first enabling starts playback; switching the object off and on does not replay the
    // effect.
    if (playOnAwake && !autoPlayed_) {
        autoPlayed_ = true;
        Play();
    }
}

float ParticleSystem::Next01() {
    // xorshift32: small, fast and the same everywhere.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Dropping 8 bits leaves 24, which a float holds exactly, and the factor is 2 to the power
    // -24. The result is at least 0 and below 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    // Resuming leaves the cycle time and the fractional carry as they were, so emission continues
    // where it stopped.
    if (paused_) {
        paused_ = false;
        return;
    }
    if (!emitting_) {
        cycleTime_ = 0.0f;
        emitCarry_ = 0.0f;
        // FireBursts excludes its lower bound, so -1 is passed to include the bursts at time 0.
        FireBursts(-1.0f, 0.0f);
    }
    playing_ = true;
    emitting_ = true;
}

// Without clear, living particles keep moving until they expire, because Simulate halts only for a
// pause.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    paused_ = false;
    if (clear) Clear();
}

void ParticleSystem::Pause() {
    if (playing_) paused_ = true;
}

void ParticleSystem::Clear() {
    particles_.clear();
    worldBounds_ = Bounds(transform()->position(), Vector3::zero());
}

void ParticleSystem::Emit(int count) {
    // Emit may be called before Awake has run, and the generator needs its seed first.
    if (!seeded_) Awake();
    const int limit = std::clamp(maxParticles, 0, kHardParticleLimit);
    // Particles over the limit are dropped, not queued: with 998 alive and a limit of 1000, a
    // count of 5 adds 2.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < limit; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Vector3 dir, pos;
    switch (shape) {
        case ParticleShape::Point:
        case ParticleShape::Sphere: {
            // Uniform direction: z uniform in [-1, 1], angle uniform.
            const float z = Next01() * 2.0f - 1.0f, a = Next01() * 2.0f * Mathf::PI;
            const float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
            dir = {r * Mathf::Cos(a), r * Mathf::Sin(a), z};
            // The cube root spreads positions evenly through the volume, where a plain uniform
            // radius would crowd the centre. Position and direction share dir, so particles fly
            // straight outwards.
            pos = shape == ParticleShape::Sphere ? dir * (shapeRadius * std::cbrt(Next01())) : Vector3::zero();
            break;
        }
        case ParticleShape::Cone: {
            const float a = Next01() * 2.0f * Mathf::PI;
            const float spread = Mathf::Clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad;
            // Uniform over the cone's cap.
            const float cosT = 1.0f - Next01() * (1.0f - Mathf::Cos(spread));
            const float sinT = std::sqrt(Mathf::Max(0.0f, 1.0f - cosT * cosT));
            dir = {sinT * Mathf::Cos(a), sinT * Mathf::Sin(a), cosT};
            // The square root does the same for a disc. Reusing the angle a makes each particle
            // lean away from the axis on its own side.
            const float rr = shapeRadius * std::sqrt(Next01());
            pos = {rr * Mathf::Cos(a), rr * Mathf::Sin(a), 0.0f};
            break;
        }
    }
    Particle p;
    // The floor keeps the division by lifetime in Submit defined.
    p.lifetime = Mathf::Max(1e-3f, Pick(startLifetime));
    const float speed = Pick(startSpeed);
    p.size = Mathf::Max(0.0f, Pick(startSize));
    p.color = startColor;
    // World particles are converted once at birth and then ignore the object's movement. Local
    // ones stay in object space and follow it through WorldPosition.
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform* t = transform();
        p.position = t->TransformPoint(pos);
        p.velocity = t->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::FireBursts(float from, float to) {
    // The lower bound is open and the upper closed, so adjoining steps never fire a burst twice:
    // one at 0.5 belongs to the step 0..0.5, not to 0.5..1.
    for (const ParticleBurst& b : bursts)
        if (b.time > from && b.time <= to) Emit(b.count);
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negated comparison so that a NaN step is rejected too.
    if (paused_ || !(dt > 0.0f)) return;
    // Age and move the living particles.
    Vector3 gravity = Vector3::down() * (kGravity * gravityModifier);
    // Local velocities are in object axes, so world down has to be turned into them.
    if (simulationSpace == ParticleSimulationSpace::Local) gravity = transform()->InverseTransformDirection(gravity);
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. The floor at 0 makes a long frame stop a
    // particle instead of reversing it.
    const float keep = drag > 0.0f ? Mathf::Max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still processed
            // in this step. The order of particles is not preserved.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }

    // Emit new ones.
    if (emitting_) {
        const float cycle = Mathf::Max(1e-3f, duration);
        float remaining = dt;
        while (remaining > 0.0f && emitting_) {
            // A step never crosses the end of a cycle. With duration 1, cycle time 0.9 and dt 0.3,
            // it takes 0.1, wraps if looping, then takes the other 0.2.
            const float step = Mathf::Min(remaining, cycle - cycleTime_);
            const float from = cycleTime_;
            cycleTime_ += step;
            remaining -= step;
            emitCarry_ += Mathf::Max(0.0f, rateOverTime) * step;
            // Frame lengths arrive as floats a hair short of their nominal value; do not lose the
            // particle that a whole number of frames should have made.
            const int whole = static_cast<int>(emitCarry_ + kCarryTolerance);
            // The fraction carries over: rate 10 and steps of 0.25 s give 2.5, so 2 are emitted,
            // and the next step reaches 3.0 and emits 3.
            emitCarry_ -= static_cast<float>(whole);
            Emit(whole);
            FireBursts(from, cycleTime_);
            if (cycleTime_ >= cycle) {
                if (looping) {
                    cycleTime_ = 0.0f;
                    // The next step starts from 0 with an open lower bound, so bursts at time 0
                    // must be fired here for each new cycle.
                    FireBursts(-1.0f, 0.0f);
                } else {
                    emitting_ = false;
                    cycleTime_ = cycle;
                }
            }
        }
    }
    // A finished one-shot still counts as playing until its last particle has died.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;

    // World box for culling.
    if (particles_.empty()) {
        worldBounds_ = Bounds(transform()->position(), Vector3::zero());
        return;
    }
    Vector3 mn = WorldPosition(particles_[0]), mx = mn;
    float biggest = 0.0f;
    for (const Particle& p : particles_) {
        const Vector3 w = WorldPosition(p);
        mn = Vector3::Min(mn, w);
        mx = Vector3::Max(mx, w);
        biggest = Mathf::Max(biggest, p.size);
    }
    worldBounds_ = Bounds::FromMinMax(mn, mx);
    // The box so far covers only the centres. Size runs between 1 and sizeAtDeath times the start
    // size, so the larger factor bounds it: 0.5 with sizeAtDeath 3 gives 1.5.
    worldBounds_.Expand(biggest * Mathf::Max(1.0f, sizeAtDeath));
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

Bounds ParticleSystem::bounds() const { return worldBounds_; }

void ParticleSystem::Submit(const CameraView& view, DrawList& out) {
    quads_.clear();
    quads_.reserve(particles_.size());
    for (const Particle& p : particles_) {
        const float t = Mathf::Clamp01(p.age / p.lifetime);
        const Color over = Color::Lerp(colorAtBirth, colorAtDeath, t);
        quads_.push_back({WorldPosition(p), p.size * Mathf::LerpUnclamped(1.0f, sizeAtDeath, t), p.color * over});
    }
    const Material* material = sharedMaterial ? sharedMaterial.get() : DefaultMaterial().get();
    // The other modes skip the sort; additive colours sum to the same result in either order.
    if (material->mode == MaterialMode::Transparent || material->mode == MaterialMode::TransparentUnlit) {
        // Blended particles draw far to near.
        const Vector3 eye = view.position;
        std::sort(quads_.begin(), quads_.end(), [&eye](const StripBuilder::Quad& a, const StripBuilder::Quad& b) {
            // Squared distances give the same order without square roots.
            return Vector3::SqrDistance(a.center, eye) > Vector3::SqrDistance(b.center, eye);
        });
    }
    // Must follow the sort, because the mesh takes the quads in their current order. The centres
    // are already in world space, hence the identity matrix below.
    StripBuilder::Billboards(quads_, view.right, view.up, mesh_);
    out.Add(&mesh_, material, Matrix4x4::identity(), Vector3::Distance(worldBounds_.center, view.position), this);
}
