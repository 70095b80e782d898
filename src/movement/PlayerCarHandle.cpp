#include "movement/PlayerCarHandle.h"

#include "combat/AimBehaviour.h"
#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "movement/CarController.h"
#include "movement/MoveBehaviour.h"
#include "movement/PlayerSwiming.h"
#include "movement/SlopeController.h"
#include "platform/anim/Animator.h"
#include "platform/input/Controls.h"
#include "platform/math/Geometry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kProbeRadius = 0.3f;
constexpr float kProbeHeight = 1.0f;    // above the feet
constexpr float kProbeReach = 3.0f;
constexpr float kProbeSlack = 0.5f;     // metres around the probe's path within which a car is looked for
constexpr float kCarPartsReach = 20.0f;  // no collider of a car's body lies farther than this from its root
constexpr int kProbeMask = ~((1 << 2) | (1 << 8));
constexpr float kMinEnterHealth = 5.0f;
constexpr float kExitSpeed = 10.0f;     // m/s forward above which the exit button does nothing
constexpr float kSideReach = 3.0f;      // the exit side must be free this far
constexpr float kSideStep = 2.0f;       // metres beside (or above) the car's centre
constexpr float kSeatedMass = 0.1f;
constexpr float kWreckDamage = 110.0f;
constexpr int kPlayerLayer = 8;
constexpr int kVehicleLayer = 11;
constexpr int kSwimLayer = 5;
constexpr KeyCode kCarKey = KeyCode::F;
}  // namespace

void PlayerCarHandle::Start() {
    if (started_) return;
    started_ = true;
    swiming = GetComponent<PlayerSwiming>();
    slope = GetComponent<SlopeController>();
    aim = GetComponent<AimBehaviour>();
    health = GetComponent<PlayerHealthManager>();
    shooter = GetComponent<ShootBehaviour>();
    mover = GetComponent<MoveBehaviour>();
    anim = GetComponent<Animator>();
    body = GetComponent<Rigidbody>();
    if (EnterButton) EnterButton->SetActive(false);
}

void PlayerCarHandle::Update() {
    if (!Driving) {
        NoCar();
        return;
    }
    CarController* car = Car.get();
    if (!car) {
        // The car went away under the player (removed by the scene): back on foot.
        Unseat();
        SetOnFootBehaviours(true);
        return;
    }
    const bool exitPressed = Controls::GetKeyDown(kCarKey) || Controls::GetButtonDown("CarExit");
    if (exitPressed && car->ForwardSpeed() <= kExitSpeed) {
        GetOut();
        return;
    }
    const bool inWater = transform()->position().y <= WaterLevel;
    const bool dead = health && health->Health < 0.0f;
    if (inWater || dead) GetOut();
}

void PlayerCarHandle::LateUpdate() {
    if (!Driving || !Car || !Car->sheet1) return;
    Transform* seat = Car->sheet1.get();
    if (body) {
        body->SetPosition(seat->position());
        body->SetRotation(seat->rotation());
        if (Rigidbody* carBody = Car->_rigidbody.get()) body->SetVelocity(carBody->velocity());
    } else {
        transform()->SetPositionAndRotation(seat->position(), seat->rotation());
    }
}

bool PlayerCarHandle::CarWithinProbe(const Vector3& from, const Vector3& direction) {
    // The box the probe sweeps through, with some slack: the probe meets colliders where the last
    // physics step left them.
    Bounds swept(from, Vector3::zero());
    swept.Encapsulate(from + direction * kProbeReach);
    swept.Expand(2.0f * (kProbeRadius + kProbeSlack));
    const float near = kCarPartsReach + swept.extents.magnitude();
    // Only a car's own body makes the probe find it (the car is the body's CarController).
    for (const CarController* car : Object::FindObjectsOfType<CarController>()) {
        const GameObject* go = car->gameObject();
        if ((go->transform()->position() - swept.center).sqrMagnitude() > near * near) continue;
        const Rigidbody* rb = go->GetComponent<Rigidbody>();
        if (!rb || !rb->enabled()) continue;  // a hidden car's colliders are off as well
        for (const Collider* c : rb->colliders())
            if (c && c->enabled() && c->bounds().Intersects(swept)) return true;
    }
    return false;
}

void PlayerCarHandle::NoCar() {
    RaycastHit hit;
    const Vector3 from = transform()->position() + Vector3::up() * kProbeHeight;
    const Vector3 ahead = transform()->forward();
    CarController* found = nullptr;
    // Only a car's body counts, so with none within reach the probe is spared.
    if (CarWithinProbe(from, ahead) &&
        Physics::SphereCast(from, kProbeRadius, ahead, hit, kProbeReach, kProbeMask,
                            QueryTriggerInteraction::Ignore) &&
        hit.rigidbody && hit.rigidbody->gameObject()->CompareTag("CAR"))
        found = hit.rigidbody->GetComponent<CarController>();
    Car = found;
    if (!found) {
        if (EnterButton) EnterButton->SetActive(false);
        return;
    }
    const bool usable = found->HEALTH >= kMinEnterHealth;
    if (EnterButton) EnterButton->SetActive(usable);
    // A burnt-out car offers no seat, whichever way the player asks.
    if (usable && (Controls::GetKeyDown(kCarKey) || Controls::GetButtonDown("CarEnter"))) GetIn(found);
}

void PlayerCarHandle::SetRig(std::vector<Ref<GameObject>>& rig, std::vector<char>& remembered, bool show) {
    if (!show) {
        remembered.assign(rig.size(), 0);
        for (size_t i = 0; i < rig.size(); ++i)
            if (rig[i]) {
                remembered[i] = rig[i]->activeSelf();
                rig[i]->SetActive(false);
            }
        return;
    }
    for (size_t i = 0; i < rig.size(); ++i)
        if (rig[i]) rig[i]->SetActive(i < remembered.size() ? remembered[i] != 0 : true);
    remembered.clear();
}

void PlayerCarHandle::GetIn(CarController* car) {
    if (!car || Driving) return;
    Car = car;
    if (swiming) swiming->SetEnabled(false);
    if (slope) slope->SetEnabled(false);
    if (anim && kSwimLayer < anim->layerCount()) anim->SetLayerWeight(kSwimLayer, 0.0f);
    if (aim) {
        aim->offAim();
        aim->SetEnabled(false);
    }
    if (body) body->SetConstraints(RigidbodyConstraints::None);

    if (shooter) {
        CW = shooter->activeWeapon;
        shooter->SelectWeapon(0);
        shooter->SetEnabled(false);
    }
    if (mover) mover->SetEnabled(false);

    Physics::IgnoreLayerCollision(kPlayerLayer, kVehicleLayer, true);
    if (body) {
        footMass_ = body->mass();
        body->SetMass(kSeatedMass);
    }
    transform()->SetParent(car->sheet1 ? car->sheet1.get() : car->transform());
    car->driver = gameObject();
    if (EnterButton) EnterButton->SetActive(false);
    SetRig(carControlRig, carShown_, true);
    SetRig(playerControlRig, footShown_, false);

    if (anim) {
        // Rigs without a cover pose have no "JumpCover".
        for (const char* pose : {"JumpCover", "Jump", "Crouch"})
            if (anim->HasParameter(pose)) anim->SetBool(pose, false);
        anim->SetBool("Grounded", true);
        anim->SetBool("Drive", car->AnimID != 0);
    }
    transform()->SetLocalPosition(Vector3::zero());
    transform()->SetLocalRotation(Quaternion::identity());
    if (body) body->SetPosition(transform()->position());
    car->DriveON(this);
    Driving = true;
}

void PlayerCarHandle::Unseat() {
    if (body) body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    transform()->SetParent(nullptr);
    if (Car) Car->driver = nullptr;
    // Only the yaw is kept: the player stands upright beside the car.
    const float yaw = transform()->eulerAngles().y;
    transform()->SetRotation(Quaternion::Euler(0, yaw, 0));
    if (body) body->SetRotation(transform()->rotation());
    if (anim) anim->SetBool("Drive", false);
    Physics::IgnoreLayerCollision(kPlayerLayer, kVehicleLayer, false);
    if (body) body->SetMass(footMass_);
    Driving = false;
}

void PlayerCarHandle::SetOnFootBehaviours(bool on) {
    if (shooter) {
        shooter->SetEnabled(on);
        if (on) shooter->SelectWeapon(CW);
    }
    if (mover) mover->SetEnabled(on);
    if (aim) {
        aim->SetEnabled(on);
        aim->offAim();
    }
    SetRig(playerControlRig, footShown_, on);
    SetRig(carControlRig, carShown_, !on);
    if (swiming) swiming->SetEnabled(on);
    if (slope) slope->SetEnabled(on);
}

void PlayerCarHandle::GetOut() {
    CarController* car = Car.get();
    if (car) car->DriveOFF();
    Unseat();
    // A player who died in the seat stays as death left him.
    const bool dead = health && (health->Health < 0.0f || health->KILLED);
    if (!dead) SetOnFootBehaviours(true);
    else SetRig(carControlRig, carShown_, false);
    if (!car) return;

    // Out by the left if it is free, else by the right, else over the roof.
    Transform* t = car->transform();
    auto sideFree = [&](Transform* from, const Vector3& dir) {
        if (!from) return false;
        const std::vector<RaycastHit> hits = Physics::RaycastAll(from->position(), dir, kSideReach,
                                                                 Physics::DefaultRaycastLayers,
                                                                 QueryTriggerInteraction::Ignore);
        for (const RaycastHit& h : hits)
            if (h.rigidbody != car->_rigidbody.get() && h.rigidbody != body.get()) return false;
        return true;
    };
    Vector3 place = t->position() + t->up() * kSideStep;
    if (sideFree(car->LeftRay.get(), -t->right())) place = t->position() - t->right() * kSideStep;
    else if (sideFree(car->RightRay.get(), t->right())) place = t->position() + t->right() * kSideStep;
    if (body) {
        body->SetPosition(place);
        body->SetVelocity(Vector3::zero());
    } else {
        transform()->SetPosition(place);
    }
}

void PlayerCarHandle::GetOutandDie() {
    CarController* car = Car.get();
    if (car) car->DriveOFF();
    Unseat();
    if (health) health->TakeZoneDamage(kWreckDamage);
    if (car) {
        const Vector3 place = car->transform()->position() + Vector3::up() * kSideStep;
        if (body) {
            body->SetPosition(place);
            body->SetVelocity(Vector3::zero());
        } else {
            transform()->SetPosition(place);
        }
    }
    // Protected from the damage (an aura, a test), the player walks away from the wreck.
    if (health && health->Health >= 0.0f && !health->KILLED) SetOnFootBehaviours(true);
}
