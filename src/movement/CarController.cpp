#include "movement/CarController.h"

#include <cmath>

#include "bots/AIController.h"
#include "match/MouseOrbitImproved.h"
#include "movement/PlayerCarHandle.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Controls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"

namespace {
constexpr float kPresenceFirst = 1.0f;       // seconds before the first distance check
constexpr float kPresenceEvery = 1.0f;       // seconds between distance checks
constexpr float kParkedBrake = 1500.0f;      // N*m on every wheel while nobody drives
constexpr float kCreepSpeed = 0.3f;         // m/s (and rad/s) below which a parked car is held still
constexpr float kCoastBrake = 100.0f;        // N*m while driven with no throttle
constexpr float kReleasedRearBrake = 100.0f;  // N*m on the rear wheels when the driver gets out
constexpr float kDownforceReach = 2.0f;      // metres under the car's centre
constexpr float kDownforcePerSpeed = 100.0f;  // newtons per m/s
constexpr float kSteerNarrowing = 0.2f;      // steering divided by max(1, speed x this)
constexpr float kMaxPitch = 3.0f;
constexpr float kPitchSpeed = 20.0f;         // m/s that raise the pitch-mode pitch by 1
constexpr float kPitchBase = 0.5f;
constexpr float kClipPitchBase = 0.7f;
constexpr float kRunThrottle = 0.5f;         // raw throttle that switches to the driving clip
constexpr float kSmokeHealth = 200.0f;
constexpr float kBonnetHealth = 120.0f;
constexpr float kWreckMass = 100.0f;
constexpr float kWreckStands = 40.0f;        // seconds before the wreck loses its collider
constexpr float kWreckGoes = 10.0f;          // seconds after that before it is destroyed
constexpr float kRamSpeed = 8.0f;            // m/s forward that hurts a bot
constexpr float kHardRamSpeed = 20.0f;
constexpr float kRamDamage = 10.0f;          // per physics contact step
constexpr float kHardRamDamage = 50.0f;
constexpr int kCarWeaponId = 10;          // weapon number of kills by a car
constexpr const char* kCarKillerName = "CAR";  // the kill feed's killer for a driverless car's hit
constexpr const char* kLeftDoor = "door_lf_ok";
constexpr const char* kRightDoor = "door_rf_ok";
}  // namespace

void CarController::Start() {
    if (started_) return;
    started_ = true;
    _rigidbody = GetComponent<Rigidbody>();
    enginSound = GetComponent<AudioSource>();
    if (!_rigidbody) Debug::LogWarning("CarController: '", gameObject()->name(), "' has no rigid body");
    if (Camera* cam = Camera::main()) {
        playerCamera = cam->gameObject()->GetComponent<ThirdPersonOrbitCam>();
        carCamera = cam->gameObject()->GetComponent<MouseOrbitImproved>();
    }
    LDHealth = DoorHealth;
    RDHealth = DoorHealth;
    if (_rigidbody) _rigidbody->SetCenterOfMass(CenterMASS);
    SetShown(false);
    StartCoroutine(Presence());
}

Routine CarController::Presence() {
    co_await WaitForSeconds(kPresenceFirst);
    while (HEALTH > 0.0f) {
        Camera* cam = Camera::main();
        // A seated driver keeps the car in the scene wherever the camera orbits.
        const bool near = Drivable || (cam && Vector3::Distance(cam->transform()->position(),
                                                                transform()->position()) < distanceToAppear);
        if (near != Enable) SetShown(near);
        co_await WaitForSeconds(kPresenceEvery);
    }
}

void CarController::SetShown(bool shown) {
    Enable = shown;
    visible = shown;
    Transform* t = transform();
    if (!shown) {
        // Parts first, then the colliders: with the body gone they would be left behind as static ones.
        hiddenChildren_.clear();
        for (Transform* child : t->children()) {
            GameObject* go = child->gameObject();
            hiddenChildren_.emplace_back(go, go->activeSelf());
            go->SetActive(false);
        }
        ownColliders_.clear();
        for (Collider* c : gameObject()->GetComponents<Collider>())
            if (c->enabled()) {
                ownColliders_.emplace_back(c);
                c->SetEnabled(false);
            }
        if (_rigidbody) _rigidbody->SetEnabled(false);
        if (enginSound) enginSound->Stop();
        return;
    }
    if (_rigidbody) _rigidbody->SetEnabled(true);
    for (auto& c : ownColliders_)
        if (c) c->SetEnabled(true);
    ownColliders_.clear();
    for (auto& [go, active] : hiddenChildren_)
        if (go) go->SetActive(active);
    hiddenChildren_.clear();
}

std::vector<WheelCollider*> CarController::Wheels() const {
    std::vector<WheelCollider*> out;
    for (const Ref<WheelCollider>* w : {&FL, &FR, &BL, &BR})
        if (*w) out.push_back(w->get());
    return out;
}

float CarController::ForwardSpeed() const {
    if (!_rigidbody || !_rigidbody->enabled()) return 0.0f;
    return Vector3::Dot(_rigidbody->velocity(), transform()->forward());
}

void CarController::Update() {
    if (HEALTH < 0.0f) {
        if (enginSound && enginSound->isPlaying()) enginSound->Stop();
        return;
    }
    if (!visible || HEALTH <= 0.0f) return;
    Drive();
}

void CarController::Drive() {
    const std::vector<WheelCollider*> wheels = Wheels();
    if (!Drivable) {
        // Parked: the handbrake holds it (setting the same torques again keeps a sleeping car asleep).
        for (WheelCollider* w : wheels) {
            w->SetMotorTorque(0.0f);
            w->SetSteerAngle(0.0f);
            w->SetBrakeTorque(kParkedBrake);
        }
        X = Y = 0.0f;
        HoldStill();
        return;
    }
    X = Controls::GetAxis("Horizontal");
    Y = Controls::GetAxis("Vertical");
    if (Controls::GetButton("Jump")) BrakePower = Brake;
    else BrakePower = Y != 0.0f ? 0.0f : kCoastBrake;

    const float speed = _rigidbody ? _rigidbody->velocity().magnitude() : 0.0f;
    if (_rigidbody && Physics::Raycast(transform()->position(), -transform()->up(), kDownforceReach, layerMask,
                                       QueryTriggerInteraction::Ignore))
        _rigidbody->AddForce(-transform()->up() * (kDownforcePerSpeed * speed));

    RPM = 0.0f;
    if (BL && BR) RPM = (BL->rpm() + BR->rpm()) * 0.5f;
    float throttle = Y;
    if (RPM >= MaxSpeed && throttle > 0.0f) throttle = 0.0f;
    if (RPM <= -BackSpeed && throttle < 0.0f) throttle = 0.0f;

    const float steer = X * Steer / Mathf::Max(1.0f, speed * kSteerNarrowing);
    for (WheelCollider* w : wheels) w->SetMotorTorque(throttle * Motor);
    if (FL) FL->SetSteerAngle(steer);
    if (FR) FR->SetSteerAngle(steer);
    // Only when something moved it: setting it rebuilds the body and its wheels' state.
    if (_rigidbody && _rigidbody->centerOfMass() != CenterMASS) _rigidbody->SetCenterOfMass(CenterMASS);
    for (WheelCollider* w : wheels) w->SetBrakeTorque(BrakePower);
    EngineSound(speed);
}

void CarController::HoldStill() {
    // The wheels' brake works on velocities and lets a car on a slope creep downhill at a few
    // centimetres a second for ever; a braked car that has come to rest stands, and so can sleep.
    Rigidbody* rb = _rigidbody.get();
    if (!rb || !rb->enabled() || rb->IsSleeping()) return;  // a sleeping car stays asleep
    if (rb->velocity().magnitude() > kCreepSpeed || rb->angularVelocity().magnitude() > kCreepSpeed) return;
    for (WheelCollider* w : Wheels())
        if (!w->isGrounded()) return;
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
}

void CarController::EngineSound(float speed) {
    AudioSource* src = enginSound.get();
    if (!src) return;
    const float rawY = Controls::GetAxisRaw("Vertical");
    if (PitchMode) {
        if (src->isPlaying()) src->pitch = Mathf::Min(kMaxPitch, std::fabs(rawY) + std::fabs(speed / kPitchSpeed) + kPitchBase);
        return;
    }
    if (!SoundOn) return;
    if (rawY >= kRunThrottle && SoundState != 2) {
        SoundState = 2;
        src->clip = RunEngine;
        src->loop = true;
        src->Play();
    } else if (rawY == 0.0f && SoundState != 1) {
        SoundState = 1;
        src->clip = NormalEngine;
        src->loop = true;
        src->Play();
    }
    src->pitch = std::fabs(speed / Mathf::Max(pitchLength, 0.01f)) + kClipPitchBase;
}

void CarController::DriveON(PlayerCarHandle* player) {
    if (!player) return;
    if (!Enable) SetShown(true);
    Drivable = true;
    Camera* cam = Camera::main();
    if (cam && !playerCamera) playerCamera = cam->gameObject()->GetComponent<ThirdPersonOrbitCam>();
    if (cam && !carCamera) {
        carCamera = cam->gameObject()->GetComponent<MouseOrbitImproved>();
        if (!carCamera) {
            // Scenes without a drop phase have no orbit camera yet: give the main camera one.
            auto* orbit = cam->gameObject()->AddComponent<MouseOrbitImproved>();
            orbit->SetEnabled(false);
            carCamera = orbit;
        }
    }
    if (playerCamera) playerCamera->SetEnabled(false);
    if (carCamera) {
        carCamera->target = transform();
        carCamera->TargetAirCarft = false;
        carCamera->SetEnabled(true);
    }
    if (enginSound) {
        enginSound->clip = NormalEngine;
        enginSound->loop = true;
        enginSound->Play();
    }
    carDriver = player;
    SoundOn = true;
    SoundState = 0;
    player->Driving = true;
}

void CarController::DriveOFF() {
    Drivable = false;
    if (playerCamera) playerCamera->SetEnabled(true);
    if (carCamera) carCamera->SetEnabled(false);
    if (BL) BL->SetBrakeTorque(kReleasedRearBrake);
    if (BR) BR->SetBrakeTorque(kReleasedRearBrake);
    for (WheelCollider* w : Wheels()) w->SetMotorTorque(0.0f);
    if (enginSound) enginSound->Stop();
    SoundOn = false;
}

void CarController::TakeDamage(float damage, const std::string& name) {
    if (!std::isfinite(damage)) {
        Debug::LogWarning("CarController: damage that is not a number ignored");
        return;
    }
    if (name == kLeftDoor) LDHealth -= damage;
    else if (name == kRightDoor) RDHealth -= damage;
    else HEALTH -= damage;
    if (!metal.empty()) {
        const AudioClipPtr& clip = metal[static_cast<size_t>(Random::Range(0, static_cast<int>(metal.size())))];
        if (clip) AudioSource::PlayClipAtPoint(clip, transform()->position());
    }
    if (HEALTH <= kSmokeHealth && Particle1) Particle1->SetActive(true);
    if (HEALTH <= kBonnetHealth && Bonnet) Bonnet->SetActive(false);
    if (LDHealth < 0.0f && LDoor) LDoor->SetActive(false);
    if (RDHealth < 0.0f && RDoor) RDoor->SetActive(false);

    if (HEALTH < 0.0f && OK && OK->activeSelf()) {
        OK->SetActive(false);
        if (Destroyed) Destroyed->SetActive(true);
        if (_rigidbody) _rigidbody->SetMass(kWreckMass);
        for (Ref<WheelCollider>* w : {&FL, &FR, &BL, &BR}) {
            if (*w) Object::Destroy(w->get());
            *w = nullptr;
        }
        if (blast) AudioSource::PlayClipAtPoint(blast, transform()->position());
        if (carDriver && Drivable) carDriver->GetOutandDie();
        StartCoroutine(RemoveWreck());
    }
}

Routine CarController::RemoveWreck() {
    co_await WaitForSeconds(kWreckStands);
    if (Collider* first = GetComponent<Collider>()) Object::Destroy(first);
    co_await WaitForSeconds(kWreckGoes);
    Object::Destroy(gameObject());
}

void CarController::OnCollisionEnter(const Collision& collision) {
    if (!Drivable) return;
    GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (other && !other->CompareTag("Player") && crash && !collision.contacts.empty())
        AudioSource::PlayClipAtPoint(crash, collision.contacts.front().point);
    Ram(collision);
}

void CarController::OnCollisionStay(const Collision& collision) {
    if (Drivable) Ram(collision);
}

void CarController::Ram(const Collision& collision) {
    GameObject* other = collision.collider ? collision.collider->gameObject() : nullptr;
    if (!other || !other->CompareTag("Enemy")) return;
    const float forward = ForwardSpeed();
    if (forward < kRamSpeed) return;
    AIController* bot = collision.rigidbody ? collision.rigidbody->GetComponent<AIController>() : nullptr;
    if (!bot) bot = other->GetComponentInParent<AIController>();
    if (!bot) return;
    const float damage = forward >= kHardRamSpeed ? kHardRamDamage : kRamDamage;
    // A car that rolls on without a driver still needs a name in the kill feed.
    const std::string killer = driver && !driver->name().empty() ? driver->name() : std::string(kCarKillerName);
    bot->TakeDamage(transform()->position(), Vector3::zero(), damage, killer, kCarWeaponId);
}
