#include "match/EnymyPerachute.h"

#include "bots/AIController.h"
#include "match/GameController.h"
#include "movement/SlopeController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kFallSpeed = -9.0f;
constexpr float kFallSide = 30.0f, kFallForward = 10.0f;
constexpr float kChuteSide = 20.0f, kChuteSink = -3.0f, kChuteForward = 5.0f, kChuteBack = 10.0f;
constexpr float kGroundRay = 1000.0f;
constexpr int kGroundRayMask = ~((1 << 2) | (1 << 8));
constexpr float kPitchPerV = 20.0f, kPitchRate = 10.0f, kTurnRate = 15.0f;
constexpr float kLandingDestination = 600.0f;  // metres: the house the bot glides to
constexpr float kGroundNear = 3.0f;             // ground this close below needs no parachute
constexpr int kGroundNearMask = ~((1 << 2) | (1 << 10));
constexpr float kOutOfWorldHeight = -500.0f;  // a bot this low has fallen through the island
constexpr int kFallWeaponId = 101;             // weapon number of deaths by a fall in the kill feed
constexpr const char* kFallKillerName = "FALL";
// The base layer holds the sky poses of this character set, so it keeps its weight in the air.
constexpr float kBaseLayerInSky = 1.0f;
}  // namespace

void EnymyPerachute::Start() {
    if (!Ai) Ai = GetComponent<AIController>();
    if (!agent) agent = GetComponentInChildren<NavMeshAgent>(true);
    if (!slope) slope = GetComponent<SlopeController>();
    if (!sound) sound = GetComponent<AudioSource>();
    if (!anim) anim = GetComponent<Animator>();
    if (!rigid) rigid = GetComponent<Rigidbody>();
    // Team deathmatch fighters appear on the ground, and a bot placed just above the ground drops
    // onto it without a parachute (GroundLanding sees to it).
    const bool nearGround = Physics::Raycast(transform()->position() + Vector3::up() * 0.1f, Vector3::down(),
                                             kGroundNear + 0.1f, kGroundNearMask);
    if ((Ai && Ai->controller && Ai->controller->TDM_Mode) || nearGround) {
        SetEnabled(false);
        return;
    }
    StartCoroutine(SetLayersLater());
    ScriptsOn(false);
    AutoJump = true;
    if (Perachute) Perachute->SetActive(true);
    if (Ai) Target = Ai->GetHousPos(kLandingDestination);
}

Routine EnymyPerachute::SetLayersLater() {
    co_await WaitForSeconds(1);
    if (Step == 3) co_return;
    SetLayerWeights({kBaseLayerInSky, 1, 0, 0, 0});
    if (anim && anim->layerCount() > 6) anim->SetLayerWeight(6, 0);
}

void EnymyPerachute::SetLayerWeights(std::initializer_list<float> weights) {
    if (!anim) return;
    int layer = 0;
    for (float w : weights) {
        if (layer < anim->layerCount()) anim->SetLayerWeight(layer, w);
        ++layer;
    }
}

void EnymyPerachute::ScriptsOn(bool on) {
    if (rigid) rigid->SetIsKinematic(false);
    if (Ai) Ai->SetEnabled(on);
    if (slope) slope->SetEnabled(on);
    if (anim) anim->applyRootMotion = on;
}

// `Ground` never goes back to false, so a contact that stays adds nothing to the one that began:
// without a staying-contact hook the bot's body contacts with the island cost no calls once it is down.
void EnymyPerachute::OnCollisionEnter(const Collision&) { Ground = true; }

void EnymyPerachute::Update() {
    if (AutoJump && !Jumped) {
        Jumped = true;
        if (rigid) rigid->SetIsKinematic(false);
        Step = 1;
        if (anim) anim->SetBool("Fly", true);
    } else if (OPEN && Step == 1) {
        if (anim) anim->SetBool("OpenPerachute", true);
        if (rigid) rigid->SetUseGravity(false);
        Step = 2;
        if (sound && PeraOpen) sound->PlayOneShot(PeraOpen);
    }

    if (anim) anim->SetFloat("V", 1.0f);
    const float H = anim ? anim->GetFloat("H") : 0.0f;
    const float V = anim ? anim->GetFloat("V") : 1.0f;
    Vector3 move;
    if (Step == 0) {
        const Vector3 p = transform()->position();
        const float d = Vector2::Distance(Vector2(p.x, p.z), Vector2(MapCenter.x, MapCenter.z));
        if (Enter && d >= CanJumpRadius) AutoJump = true;
        else if (d <= CanJumpRadius) Enter = true;
    } else if (Step == 1) {
        move = transform()->TransformDirection(Vector3(H * kFallSide, 0, V * kFallForward));
        // Ground within `OpenDistance` (the ray reaches no further than that: a longer one would
        // find the same first hit, or one too far to count). The bot's own limbs are not ground:
        // the ray passes its own colliders without testing their shapes.
        RaycastHit hit;
        if (Physics::RaycastPast(rigid.get(), transform()->position(), Vector3::down(), hit,
                                 Mathf::Min(OpenDistance, kGroundRay), kGroundRayMask) &&
            hit.distance <= OpenDistance)
            OPEN = true;
    } else if (Step == 2) {
        move = transform()->TransformDirection(
            Vector3(H * kChuteSide, kChuteSink, (V < 0 ? kChuteBack : kChuteForward) * (V + 0.1f)));
        rx = Mathf::Lerp(rx, V * kPitchPerV, kPitchRate * Time::deltaTime());
    }
    velocity = Vector3(0, kFallSpeed, 0) + move;

    // A bot that missed every floor and slipped under the island would fall for ever and keep the
    // match from ending: the fall kills it.
    if (Ai && Ai->HEALTH >= 0.0f && transform()->position().y < kOutOfWorldHeight) {
        Debug::LogWarning("bot: ", gameObject()->name(), " fell out of the world");
        Ai->TakeDamage(transform()->position(), Vector3::zero(), Ai->HEALTH + 1.0f, kFallKillerName, kFallWeaponId);
    }
    const bool dead = Ai && Ai->HEALTH < 0.0f;
    if ((Ground || dead) && Step != 3) {
        Landed();
        return;
    }
    if (rigid) {
        const float k = Mathf::Min(1.0f, Time::deltaTime());
        rigid->SetVelocity(Vector3::Lerp(rigid->velocity(), velocity, k));
    }
    Vector3 toTarget = Target - transform()->position();
    toTarget.y = 0.0f;
    float yaw;
    if (toTarget.sqrMagnitude() > 1e-4f) {
        const Quaternion look = Quaternion::LookRotation(toTarget);
        yaw = Quaternion::Slerp(transform()->rotation(), look, kTurnRate * Time::deltaTime()).eulerYaw();
    } else {
        yaw = transform()->rotation().eulerYaw();
    }
    transform()->SetRotation(Quaternion::Euler(rx, yaw, 0));
}

void EnymyPerachute::Landed() {
    ScriptsOn(true);
    if (Perachute) Perachute->SetActive(false);
    if (rigid) {
        rigid->SetUseGravity(true);
        rigid->SetIsKinematic(false);
    }
    transform()->SetRotation(Quaternion::Euler(0, transform()->eulerAngles().y, 0));
    if (Ai) Ai->StartCoroutine(Ai->SkyToGround());
    if (sound && PeraLand) sound->PlayOneShot(PeraLand);
    Step = 3;
    const Vector3 p = transform()->position();
    Debug::Log("bot: ", gameObject()->name(), " landed at ", static_cast<int>(p.x), ", ", static_cast<int>(p.z));
    SetLayerWeights({1, 0, 0, 1, 1, 0, 1});
    if (anim) {
        anim->SetBool("Fly", false);
        anim->SetBool("OpenPerachute", false);
    }
    SetEnabled(false);
}
