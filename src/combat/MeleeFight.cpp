/*
 * Drives a three-blow punch combo from the fire button, animation events and a timer. Update
 * starts a blow by giving the animator its number; the events then open and close the hit window,
 * and attackFinish ends the blow and steps to the next number. While the window is open Update
 * sweeps a sphere forward, and Hited limits each window to one strike.
 */
#include "combat/MeleeFight.h"

#include "bots/MeleeHit.h"
#include "combat/ShootBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Controls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kComboTime = 1.0f;      // seconds a blow keeps the combo going
constexpr float kReachRadius = 0.2f;
constexpr float kReachLength = 2.0f;
constexpr float kShoulderLift = 0.5f;
constexpr int kMeleeWeaponId = 0;
}  // namespace

void MeleeFight::Start() {
    shotB = GetComponent<ShootBehaviour>();
    if (!audioPlayer) audioPlayer = GetComponent<AudioSource>();
    if (Animator* a = GetComponent<Animator>()) {
        AnimLayer = a->GetLayerIndex("PistolHolding");
        a->AddEventHandler(this, "attackFinish", [this] { attackFinish(); });
        a->AddEventHandler(this, "EnableCollider", [this](int v) { EnableCollider(v); });
        a->AddEventHandler(this, "DesableCollider", [this](int v) { DesableCollider(v); });
    }
}

void MeleeFight::Update() {
    Animator* a = GetComponent<Animator>();
    const bool armed = shotB && shotB->getWeapon();
    // Attack blocks a new blow until attackFinish clears it, and a weapon in hand blocks punching
    // altogether.
    if (a && Controls::GetButtonDown("Fire1") && !Attack && !armed) {
        a->SetInteger("Melee", d);
        Attack = true;
        tm = kComboTime;
    }
    // The timer restarts with each blow, so a pause of more than a second after the last start
    // puts the combo back to blow 1.
    if (tm <= 0.0f) d = 1;
    if (tm >= 0.0f) tm -= Time::deltaTime();

    if (StartRay && !Hited) {
        RaycastHit hit;
        const Vector3 origin = transform()->position() + Vector3::up() * kShoulderLift;
        if (Physics::SphereCast(origin, kReachRadius, transform()->forward(), hit, kReachLength, shotMask)) {
            // Set for whatever the sweep meets first, so a wall in front uses up the blow.
            Hited = true;
            Collider* c = hit.collider;
            Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
            MeleeHit* target = body ? body->GetComponent<MeleeHit>() : nullptr;
            if (c && c->gameObject()->CompareTag("Enemy") && target) {
                // Clamped because it indexes both three-entry arrays: blow 3 reads entry 2, which
                // is 60 damage.
                const int blow = Mathf::Clamp(d, 1, 3);
                target->IaAmHited(kBlowDamage[blow - 1], gameObject()->name(), transform()->position(), kMeleeWeaponId);
                const AudioClipPtr& clip = handHit[static_cast<size_t>(blow - 1)];
                if (clip && audioPlayer) audioPlayer->PlayOneShot(clip);
            }
        }
    }
}

void MeleeFight::EnableCollider(int /*value*/) {
    Hited = false;
    StartRay = true;
}

void MeleeFight::DesableCollider(int /*value*/) { StartRay = false; }

void MeleeFight::attackFinish() {
    if (Animator* a = GetComponent<Animator>()) a->SetInteger("Melee", 0);
    Attack = false;
    d = d >= 3 ? 1 : d + 1;
}
