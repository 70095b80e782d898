#pragma once
// ParticleSystem: emits, moves and draws camera-facing particles (smoke, sparks, blood, dust).
// The simulation runs every frame after the Update hooks, headless too.
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/StripBuilder.h"

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Point, Cone, Sphere };

/// A value picked uniformly between min and max for each new particle.
struct ParticleRange {
    float min = 1.0f;
    float max = 1.0f;
};

/// `count` particles at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};

struct Particle {
    Vector3 position;  // local or world, by the system's simulation space
    Vector3 velocity;  // metres per second, same space
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color = Color::white();
};

class ParticleSystem : public Renderer {
public:
    bool stepsEveryFrame() const override { return true; }
    // ---- main ----
    /// Length of one emission cycle in seconds.
    float duration = 5.0f;
    bool looping = true;
    /// Starts playing when first enabled.
    bool playOnAwake = true;
    ParticleRange startLifetime{5.0f, 5.0f};
    ParticleRange startSpeed{5.0f, 5.0f};
    ParticleRange startSize{1.0f, 1.0f};
    Color startColor = Color::white();
    /// Multiplies gravity (9.81 m/s^2 down, in world space).
    float gravityModifier = 0.0f;
    /// Fraction of the speed lost per second (0: none).
    float drag = 0.0f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    /// Emission pauses while this many particles are alive.
    int maxParticles = 1000;
    /// 0 takes a seed from the scene (the same on every run).
    uint32_t randomSeed = 0;

    // ---- emission ----
    /// Particles per second while emitting.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;

    // ---- shape: particles start at the object and fly along its +z (cone) or outwards ----
    ParticleShape shape = ParticleShape::Cone;
    /// Cone half-angle in degrees.
    float shapeAngle = 25.0f;
    /// Radius of the cone's base disc or of the sphere, metres.
    float shapeRadius = 0.0f;

    // ---- over lifetime (linear from birth to death) ----
    /// Multiplies startColor at birth and at death (fade out with a zero alpha at the end).
    Color colorAtBirth = Color::white();
    Color colorAtDeath = Color::white();
    /// Size multiplier at death (1 at birth).
    float sizeAtDeath = 1.0f;

    /// Starts (or resumes) emitting from the beginning of a cycle.
    void Play();
    /// Stops emitting; living particles fade out as usual unless `clear`.
    void Stop(bool clear = false);
    /// Freezes the simulation until Play.
    void Pause();
    /// Removes every particle.
    void Clear();
    /// Emits `count` particles now (even when stopped), up to maxParticles.
    void Emit(int count);

    /// Emitting, or finished emitting by itself (not looping) with particles still alive.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    /// Seconds into the current cycle.
    float time() const { return cycleTime_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    /// Advances the system by dt seconds of game time (the render world calls this every frame).
    void Simulate(float dt) override;

    Bounds bounds() const override;
    bool HasContent() const override { return !particles_.empty(); }
    void Submit(const CameraView& view, DrawList& out) override;
    /// Soft round sprites, alpha-blended and unlit (used when sharedMaterial is null).
    static const MaterialPtr& DefaultMaterial();

    void Awake() override;
    void OnEnable() override;

private:
    void EmitOne();
    void FireBursts(float from, float to);
    float Next01();
    float Pick(const ParticleRange& r) { return r.min + (r.max - r.min) * Next01(); }
    Vector3 WorldPosition(const Particle& p) const;

    std::vector<Particle> particles_;
    uint32_t rng_ = 0;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool autoPlayed_ = false;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    Bounds worldBounds_;
    Mesh mesh_;
    std::vector<StripBuilder::Quad> quads_;
};
