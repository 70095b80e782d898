/*
 * Carries the player from the aircraft to the ground as a state machine held in Step. Update
 * drives it each frame: it pins the player to the aircraft until DoJump, lets DoOpen follow during
 * free fall, and calls Land on contact with ground or water. In between it turns input into a
 * target velocity and a body pitch, and blends the body towards both. Start gives the camera to
 * the orbit script and SetUp later switches the on-foot behaviours off; Land reverses both.
 */
#include "match/PerachuteControl.h"

#include "combat/AimBehaviour.h"
#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "loot/Invectory.h"
#include "match/GameController.h"
#include "match/MouseOrbitImproved.h"
#include "movement/BasicBehaviour.h"
#include "movement/MoveBehaviour.h"
#include "movement/SlopeController.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Controls.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kSetUpWait = 2.0f;            // seconds before the behaviours switch off, and again
constexpr float kFallSpeed = -9.0f;           // base of the target velocity, m/s
// Free-fall speeds at full input, m/s along the body's own axes: h scales the side speed, v the
// forward or back speed.
constexpr float kFallSide = 30.0f, kFallForward = 50.0f, kFallBack = 20.0f;
constexpr float kChuteSide = 20.0f, kChuteSink = -3.0f, kChuteForward = 20.0f, kChuteBack = 10.0f;
constexpr float kGroundRay = 1000.0f;
// The ray can hit every layer except 2 and 8.
constexpr int kGroundRayMask = ~((1 << 2) | (1 << 8));
constexpr float kDivePitch = 30.0f;           // diving pitch below the camera's, degrees
// The two rates times the frame time give the share of the remaining angle closed in that frame: 5
// * 0.02 s closes 10%.
constexpr float kFallPitchRate = 5.0f, kChutePitchRate = 10.0f, kChutePitchPerV = 20.0f;
constexpr float kYawRate = 10.0f;
constexpr float kJumpOrbitDistance = 5.0f, kOpenOrbitDistance = 12.0f;
constexpr float kPackedCanopy = 0.05f;        // the canopy's scale while packed on the back
constexpr float kCanopyOpenSeconds = 0.6f;
// The character set keeps its sky poses (free fall, parachute) on the base layer, so the base layer
// keeps its weight through the fall.
constexpr float kBaseLayerInSky = 1.0f;
}  // namespace

void PerachuteControl::Start() {
    game_ = Object::FindObjectOfType<GameController>();
    if (behaviourManager && behaviourManager->playerCamera) {
        Transform* cam = behaviourManager->playerCamera.get();
        playerCam_ = cam->GetComponent<ThirdPersonOrbitCam>();
        orbit_ = cam->GetComponent<MouseOrbitImproved>();
    }
    sound_ = GetComponent<AudioSource>();
    // Two scripts drive the same camera, so one has to be off while the other is on; Land swaps
    // them back.
    if (playerCam_) playerCam_->SetEnabled(false);
    if (orbit_) {
        orbit_->SetEnabled(true);
        orbit_->TargetAirCarft = true;
        if (game_) orbit_->AirCraft = game_->AirCraft;
    }
    if (Perachute) {
        Perachute->SetActive(true);
        Perachute->transform()->SetLocalScale(Vector3::one() * kPackedCanopy);
    }
    if (OpenButton) OpenButton->SetActive(false);
    if (PeraButton) PeraButton->SetActive(false);
    if (behaviourManager) behaviourManager->SetLastDirection(Vector3::zero());
    StartCoroutine(SetUp());
}

Routine PerachuteControl::SetUp() {
    co_await WaitForSeconds(kSetUpWait);
    // A landing during the wait has already given control back, and going on would switch the
    // on-foot behaviours off again.
    if (Step == 3) co_return;
    ENABLE_DESABLE_SCRIPTS(false);
    if (PlayerControls) PlayerControls->SetActive(false);
    if (PerachuteRIG) PerachuteRIG->SetActive(true);
    co_await WaitForSeconds(kSetUpWait);
    if (Step == 3) co_return;
    SetLayerWeights({kBaseLayerInSky, 1, 0, 0, 0, 0, 0});
}

// The kinematic flag and root motion follow OK together with the behaviours. False leaves a body
// that physics can move during the fall; true makes it kinematic, which Land has to undo
// afterwards.
void PerachuteControl::ENABLE_DESABLE_SCRIPTS(bool OK) {
    if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(OK);
    if (auto* b = GetComponent<ShootBehaviour>()) b->SetEnabled(OK);
    if (auto* b = GetComponent<AimBehaviour>()) b->SetEnabled(OK);
    if (auto* b = GetComponent<Invectory>()) b->SetEnabled(OK);
    if (auto* b = GetComponent<MoveBehaviour>()) b->SetEnabled(OK);
    if (auto* b = GetComponent<SlopeController>()) b->SetEnabled(OK);
    if (auto* b = GetComponent<PlayerHealthManager>()) b->SetEnabled(OK);
    if (auto* a = GetComponent<Animator>()) a->applyRootMotion = OK;
}

// Weights go to layers by position. Entries beyond the animator's layer count are dropped, and
// layers beyond the end of the list keep their weight.
void PerachuteControl::SetLayerWeights(std::initializer_list<float> weights) {
    Animator* a = GetComponent<Animator>();
    if (!a) return;
    int layer = 0;
    for (float w : weights) {
        if (layer < a->layerCount()) a->SetLayerWeight(layer, w);
        ++layer;
    }
}

// Returns false and leaves `distance` untouched when nothing lies within kGroundRay below. Water
// can only shorten a hit: at height 300 with the seabed 320 below and water at height 10, the
// result is 290.
bool PerachuteControl::RayToGround(float& distance) const {
    RaycastHit hit;
    if (!Physics::Raycast(transform()->position(), Vector3::down(), hit, kGroundRay, kGroundRayMask)) return false;
    distance = hit.distance;
    if (water) distance = Mathf::Min(distance, transform()->position().y - water->position().y);
    return true;
}

void PerachuteControl::DoJump() {
    // Stops Update from copying the aircraft's position and from accepting a second jump.
    Jumped = true;
    if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(false);
    if (orbit_) {
        orbit_->AirCraft = transform();
        orbit_->AirDist = kJumpOrbitDistance;
    }
    Step = 1;
    if (OpenButton) OpenButton->SetActive(false);
    if (PeraButton) PeraButton->SetActive(true);
    if (sound_ && inAir) {
        sound_->clip = inAir;
        sound_->loop = true;
        sound_->Play();
    }
    if (auto* a = GetComponent<Animator>()) a->SetBool("Fly", true);
    if (game_) game_->PlayerJumped = true;
    Debug::Log("player: jumped at ", static_cast<int>(transform()->position().x), ", ",
               static_cast<int>(transform()->position().z));
}

void PerachuteControl::DoOpen() {
    if (orbit_) orbit_->AirDist = kOpenOrbitDistance;
    if (auto* a = GetComponent<Animator>()) a->SetBool("OpenPerachute", true);
    StartCoroutine(OpenCanopy());
    // Without gravity the velocity blend in Update alone sets the sink rate.
    if (auto* body = GetComponent<Rigidbody>()) body->SetUseGravity(false);
    Step = 2;
    if (OpenButton) OpenButton->SetActive(false);
    if (PeraButton) PeraButton->SetActive(false);
    if (sound_ && PeraOpen) sound_->PlayOneShot(PeraOpen);
    // Stays 0 in the log line if the ray finds no ground.
    float ground = 0.0f;
    RayToGround(ground);
    Debug::Log("player: parachute open ", static_cast<int>(ground), " m above the ground");
}

Routine PerachuteControl::OpenCanopy() {
    // The canopy unfolds from its pack.
    float t = 0.0f;
    while (t < 1.0f && Perachute) {
        // Halfway, after 0.3 s, t is 0.5 and the scale is 0.05 + 0.95 * 0.5 = 0.525. The cap at 1
        // makes the last step end at exactly full size.
        t = Mathf::Min(1.0f, t + Time::deltaTime() / kCanopyOpenSeconds);
        Perachute->transform()->SetLocalScale(Vector3::one() * Mathf::Lerp(kPackedCanopy, 1.0f, t));
        co_await NextFrame();
    }
}

void PerachuteControl::Land() {
    ENABLE_DESABLE_SCRIPTS(true);
    // Layers 0 and 4 get full weight and 1 to 3 none; layer 6, beyond this list, is raised
    // separately below.
    SetLayerWeights({1, 0, 0, 0, 1});
    if (Animator* a = GetComponent<Animator>()) {
        if (a->layerCount() > 6) a->SetLayerWeight(6, 1);
        a->SetBool("Fly", false);
        a->SetBool("OpenPerachute", false);
    }
    SetEnabled(false);
    if (Perachute) Perachute->SetActive(false);
    if (playerCam_) playerCam_->SetEnabled(true);
    if (orbit_) {
        orbit_->TargetAirCarft = false;
        orbit_->SetEnabled(false);
    }
    if (auto* body = GetComponent<Rigidbody>()) {
        body->SetUseGravity(true);
        // ENABLE_DESABLE_SCRIPTS(true) has just made the body kinematic, so this must come after
        // it.
        body->SetIsKinematic(false);
    }
    // Drops the pitch of the fall and keeps the heading, so the player stands upright.
    transform()->SetRotation(Quaternion::Euler(0, transform()->eulerAngles().y, 0));
    if (sound_) {
        // Stopping comes before the landing sound so that it ends the wind loop and not the new
        // clip.
        sound_->Stop();
        sound_->loop = false;
        if (PeraLand) sound_->PlayOneShot(PeraLand);
    }
    if (PlayerControls) PlayerControls->SetActive(true);
    if (PerachuteRIG) PerachuteRIG->SetActive(false);
    Step = 3;
    Debug::Log("player: landed at ", static_cast<int>(transform()->position().x), ", ",
               static_cast<int>(transform()->position().z));
}

void PerachuteControl::Update() {
    Transform* aircraft = game_ ? game_->AirCraft.get() : nullptr;
    if (!Jumped && aircraft) transform()->SetPosition(aircraft->position());

    const bool jump = Controls::GetButtonDown("Jump");
    // The else keeps one press from both jumping and opening the parachute in the same frame.
    if ((jump || AutoJump) && !Jumped) DoJump();
    else if ((jump || OPEN) && Jumped && Step == 1) DoOpen();

    const float h = behaviourManager ? behaviourManager->GetH() : 0.0f;
    const float v = behaviourManager ? behaviourManager->GetV() : 0.0f;
    Vector3 move;
    if (Step == 0 && aircraft) {
        const Vector3 p = transform()->position();
        const float d = Vector2::Distance(Vector2(p.x, p.z), Vector2(MapCenter.x, MapCenter.z));
        if (d <= CanJumpRadius && OpenButton) OpenButton->SetActive(true);
        // Enter is needed because the ride may begin outside the circle. With a radius of 400, 450
        // does nothing, 390 sets Enter, and 405 then sets AutoJump, which the next Update turns
        // into DoJump.
        if (Enter && d >= CanJumpRadius) AutoJump = true;  // thrown out on leaving the jump area
        else if (d <= CanJumpRadius) Enter = true;
    } else if (Step == 1) {
        // The vector is in body space, so with the body pitched, part of the forward speed becomes
        // vertical speed.
        move = transform()->TransformDirection(Vector3(h * kFallSide, 0, v * (v < 0 ? kFallBack : kFallForward)));
        float ground = 0.0f;
        if (RayToGround(ground)) {
            // Acted on at the top of the next Update, which calls DoOpen.
            if (ground <= OpenDistance) OPEN = true;
            if (ground <= CanOpenDistance && PeraButton && !PeraButton->activeSelf()) PeraButton->SetActive(true);
        }
        float pitch = 0.0f;
        if (v >= 0.5f) pitch = (orbit_ ? orbit_->y : 0.0f) - kDivePitch;
        pitch = Mathf::Repeat(pitch, 360.0f);
        // Keeps the pitch at 5 degrees or more. A camera pitch of 70 gives 40; a camera pitch of
        // 20 gives -10, which Repeat turns into 350 and this line into 5. Input below 0.5 also
        // ends at 5.
        if (pitch > 270.0f || pitch < 5.0f) pitch = 5.0f;
        rx = Mathf::LerpAngle(rx, pitch, kFallPitchRate * Time::deltaTime());
    } else if (Step == 2) {
        // The 0.1 keeps the canopy gliding without input: v = 0 gives 2 m/s forward, v = 1 gives
        // 22 and v = -1 gives -9.
        move = transform()->TransformDirection(
            Vector3(h * kChuteSide, kChuteSink, (v < 0 ? kChuteBack : kChuteForward) * (v + 0.1f)));
        float pitch = 0.0f;
        if (v >= 0.5f) pitch = (orbit_ ? orbit_->y : 0.0f) - kDivePitch;
        pitch = Mathf::Repeat(pitch, 360.0f);
        if (pitch > 270.0f || pitch < 5.0f) pitch = 5.0f;
        // Input tilts the body further: from a base of 5 degrees, v = -1 aims at -15, leaning
        // back.
        rx = Mathf::LerpAngle(rx, pitch + v * kChutePitchPerV, kChutePitchRate * Time::deltaTime());
    }
    velocity = Vector3(0, kFallSpeed, 0) + move;

    // Riding in the aircraft nobody lands, whatever the ground probe saw before the ride began.
    const bool riding = Step == 0 && aircraft;
    // Without an aircraft this holds in Step 0 too, so a player who starts on the ground lands at
    // once.
    bool landed = !riding && behaviourManager && behaviourManager->IsGrounded();
    if (Jumped && water && transform()->position().y <= water->position().y) landed = true;
    if (landed && Step != 3) {
        Land();
        // Leaving here keeps the rotation below from undoing the upright pose set by Land.
        return;
    }

    if (auto* body = GetComponent<Rigidbody>()) {
        // Closes about the frame time's share of the gap: 2% in a 0.02 s frame. If gravity acts
        // during free fall, the speed settles below the target, near -9 - 9.8 = -18.8 m/s for a
        // gravity of 9.8 and no input.
        const float k = Mathf::Min(1.0f, Time::deltaTime());
        body->SetVelocity(Vector3::Lerp(body->velocity(), velocity, k));
    }
    // With no camera the target is the body's own yaw, so it does not turn.
    const float camYaw = behaviourManager && behaviourManager->playerCamera
                             ? behaviourManager->playerCamera->eulerAngles().y
                             : transform()->eulerAngles().y;
    const float yaw = Mathf::LerpAngle(transform()->eulerAngles().y, camYaw, kYawRate * Time::deltaTime());
    transform()->SetRotation(Quaternion::Euler(rx, yaw, 0));
}
