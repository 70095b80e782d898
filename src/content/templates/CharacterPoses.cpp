#include "content/templates/CharacterPoses.h"

#include <cmath>

#include "platform/anim/Animator.h"

namespace content::poses {
namespace {
using B = HumanBodyBones;

constexpr float kTwoPi = 6.28318531f;
constexpr float kReferenceHeight = 1.8f;

// Locomotion (degrees unless noted).
constexpr float kWalkThighSwing = 25.0f;
constexpr float kRunThighSwing = 40.0f;
constexpr float kSprintThighSwing = 50.0f;
constexpr float kArmSwingShare = 0.6f;       // arm swing relative to the thigh swing
constexpr float kRunElbowBend = 80.0f;
constexpr float kWalkElbowBend = 15.0f;
constexpr float kRunKneeBend = 70.0f;
constexpr float kWalkKneeBend = 35.0f;
constexpr float kRunBob = 0.04f;             // metres of hip drop per stride at a run
constexpr float kIdleArmOut = 8.0f;

// Crouch: thigh forward, shin back, feet level (hips 0.28 m lower on a 1.8 m rig).
constexpr float kCrouchHipDrop = 0.28f;
constexpr float kCrouchThigh = -45.0f;
constexpr float kCrouchKnee = 94.0f;
constexpr float kCrouchLean = 25.0f;

// Lying after a death: the hips bone ends this far above the ground (1.8 m rig).
constexpr float kStandingHips = 1.0f;
constexpr float kLyingHips = 0.12f;
constexpr float kFallReach = 0.85f;          // metres the hips travel forward/back while falling

// Seated.
constexpr float kSeatDrop = 0.45f;

// Parameter ids, hashed once instead of on every evaluation.
const int kSpeedId = Animator::StringToHash("Speed");
const int kHId = Animator::StringToHash("H");
const int kWeaponTypeId = Animator::StringToHash("WeaponType");

/// Quaternion::Euler's sums in the same order, bit for bit, with the sine and cosine of an angle
/// of exactly zero taken as the angle itself and 1 (what sinf and cosf give for +-0): most bone
/// rotations here turn about one axis, so this saves two of the three sincos calls. Kept out of
/// line and opaque to the optimiser so that constant angles are not folded at compile time (that
/// could round differently from the library's sinf at run time).
[[gnu::noinline, gnu::noipa]] Quaternion EulerQ(float xDeg, float yDeg, float zDeg) {
    const float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f, hz = zDeg * Mathf::Deg2Rad * 0.5f;
    const float sx = hx == 0.0f ? hx : std::sin(hx), cx = hx == 0.0f ? 1.0f : std::cos(hx);
    const float sy = hy == 0.0f ? hy : std::sin(hy), cy = hy == 0.0f ? 1.0f : std::cos(hy);
    const float sz = hz == 0.0f ? hz : std::sin(hz), cz = hz == 0.0f ? 1.0f : std::cos(hz);
    const float tx = cy * sx, ty = sy * cx, tz = -(sy * sx), tw = cy * cx;
    return {tx * cz + ty * sz, ty * cz - tx * sz, tw * sz + tz * cz, tw * cz - tz * sz};
}
void SetEuler(HumanPose& p, HumanBodyBones bone, float xDeg, float yDeg, float zDeg) {
    p.SetRotation(bone, EulerQ(xDeg, yDeg, zDeg));
}

float Scale(const Animator& a) {
    return a.avatar && a.avatar->humanHeight > 0.0f ? a.avatar->humanHeight / kReferenceHeight : 1.0f;
}
float Wave(float t, float cycles = 1.0f, float phase = 0.0f) { return std::sin(kTwoPi * (t * cycles + phase)); }
/// 0 before a, 1 after b, smooth in between.
float Ramp(float t, float a, float b) { return Mathf::SmoothStep(0.0f, 1.0f, (t - a) / (b - a)); }
/// 0 outside a..b, rising to 1 in the middle.
float Bump(float t, float a, float b) {
    if (t <= a || t >= b) return 0.0f;
    return std::sin(Mathf::PI * (t - a) / (b - a));
}
/// Ease in over the first `in`, hold, ease out over the last `out` of the pass.
float Hold(float t, float in, float out) { return Ramp(t, 0.0f, in) * (1.0f - Ramp(t, 1.0f - out, 1.0f)); }
Vector3 Mirror(const Vector3& v) { return {-v.x, v.y, v.z}; }
Vector3 Dir(float x, float y, float z) { return Vector3(x, y, z).normalized(); }
Vector3 Blend(const Vector3& a, const Vector3& b, float t) { return Vector3::Slerp(a.normalized(), b.normalized(), t); }

/// The three rotations that point an arm (see Arm).
struct ArmRotations {
    Quaternion upper, lower, hand;
};
ArmRotations SolveArm(const Vector3& upperDir, const Vector3& lowerDir, const Quaternion& handTurn) {
    const Quaternion qu = Quaternion::FromToRotation(Vector3::down(), upperDir);
    const Quaternion world = Quaternion::FromToRotation(Vector3::down(), lowerDir);
    return {qu, Quaternion::Inverse(qu) * world, Quaternion::Inverse(world) * handTurn};
}
void SetArm(HumanPose& p, bool left, const ArmRotations& r) {
    p.SetRotation(left ? B::LeftUpperArm : B::RightUpperArm, r.upper);
    p.SetRotation(left ? B::LeftLowerArm : B::RightLowerArm, r.lower);
    p.SetRotation(left ? B::LeftHand : B::RightHand, r.hand);
}
/// Points an arm: upper arm along `upperDir`, forearm along `lowerDir` (both in the shoulder's
/// space, i.e. the chest's), hand facing the chest's forward then turned by `handTurn`.
void Arm(HumanPose& p, bool left, const Vector3& upperDir, const Vector3& lowerDir, const Quaternion& handTurn) {
    SetArm(p, left, SolveArm(upperDir, lowerDir, handTurn));
}
/// The same with the hand pitched by handPitch degrees.
void Arm(HumanPose& p, bool left, const Vector3& upperDir, const Vector3& lowerDir, float handPitch = 0.0f) {
    Arm(p, left, upperDir, lowerDir, EulerQ(handPitch, 0.0f, 0.0f));
}
/// Both arms mirrored; directions are given for the right arm.
void Arms(HumanPose& p, const Vector3& upperDir, const Vector3& lowerDir, float handPitch = 0.0f) {
    Arm(p, false, upperDir, lowerDir, handPitch);
    Arm(p, true, Mirror(upperDir), Mirror(lowerDir), handPitch);
}
/// Swings a leg: thigh pitch (negative: forward), knee bend (positive: back), foot kept level.
void Leg(HumanPose& p, bool left, float thigh, float knee, float footExtra = 0.0f) {
    SetEuler(p, left ? B::LeftUpperLeg : B::RightUpperLeg, thigh, 0.0f, 0.0f);
    SetEuler(p, left ? B::LeftLowerLeg : B::RightLowerLeg, knee, 0.0f, 0.0f);
    SetEuler(p, left ? B::LeftFoot : B::RightFoot, -(thigh + knee) + footExtra, 0.0f, 0.0f);
}
/// Arms hanging with a swing (positive: forward) and elbow bend.
void HangingArm(HumanPose& p, bool left, float swing, float elbow, float out) {
    SetEuler(p, left ? B::LeftUpperArm : B::RightUpperArm, -swing, 0.0f, left ? -out : out);
    SetEuler(p, left ? B::LeftLowerArm : B::RightLowerArm, -elbow, 0.0f, 0.0f);
    p.SetRotation(left ? B::LeftHand : B::RightHand, Quaternion::identity());
}
void Straight(HumanPose& p) {
    for (B b : {B::Spine, B::Chest, B::UpperChest, B::Neck, B::Head}) p.SetRotation(b, Quaternion::identity());
    Leg(p, true, 0.0f, 0.0f);
    Leg(p, false, 0.0f, 0.0f);
}

// Arm directions (right arm, chest space) of the weapon poses.
const Vector3 kRifleHoldUpper = Dir(0.2f, -0.9f, 0.3f), kRifleHoldLower = Dir(-0.45f, -0.1f, 0.9f);
const Vector3 kRifleHoldLeftUpper = Dir(0.2f, -0.75f, 0.55f), kRifleHoldLeftLower = Dir(0.5f, 0.05f, 0.85f);
const Vector3 kRifleAimUpper = Dir(0.25f, -0.6f, 0.75f), kRifleAimLower = Dir(-0.35f, 0.2f, 0.9f);
const Vector3 kRifleAimLeftUpper = Dir(0.3f, -0.35f, 0.9f), kRifleAimLeftLower = Dir(0.25f, 0.0f, 1.0f);
const Vector3 kPistolAimUpper = Dir(-0.25f, -0.1f, 1.0f), kPistolAimLower = Dir(-0.15f, 0.0f, 1.0f);
const Vector3 kPistolHoldUpper = Dir(0.05f, -1.0f, 0.15f), kPistolHoldLower = Dir(0.0f, -0.6f, 0.8f);

// The hand pitches the weapon poses use, turned into rotations once.
const Quaternion kHandPitch20 = EulerQ(20.0f, 0.0f, 0.0f);
const Quaternion kHandPitch30 = EulerQ(30.0f, 0.0f, 0.0f);
const Quaternion kHandPitchMinus20 = EulerQ(-20.0f, 0.0f, 0.0f);
const Quaternion kHandLevel = EulerQ(0.0f, 0.0f, 0.0f);

// The arms of the poses that hold still, solved once.
const ArmRotations kRifleHoldRight = SolveArm(kRifleHoldUpper, kRifleHoldLower, kHandPitch20);
const ArmRotations kRifleHoldLeft = SolveArm(kRifleHoldLeftUpper, kRifleHoldLeftLower, kHandPitch20);
const ArmRotations kPistolAimRight = SolveArm(kPistolAimUpper, kPistolAimLower, kHandLevel);
const ArmRotations kPistolAimLeft = SolveArm(Mirror(kPistolAimUpper), Mirror(kPistolAimLower), kHandLevel);
const ArmRotations kPistolHoldRight = SolveArm(kPistolHoldUpper, kPistolHoldLower, kHandPitch30);

void RifleHoldArms(HumanPose& p) {
    SetArm(p, false, kRifleHoldRight);
    SetArm(p, true, kRifleHoldLeft);
}
}  // namespace

PoseFunction Locomotion() {
    return [](float t, const Animator& a, HumanPose& p) {
        const float speed = Mathf::Max(0.0f, a.GetFloat(kSpeedId));
        const float walk = Mathf::Clamp01(speed / 0.5f);
        const float run = Mathf::Clamp01((speed - 0.5f) / 0.5f);
        const float sprint = Mathf::Clamp01(speed - 1.0f);
        const float swing = walk * kWalkThighSwing + run * (kRunThighSwing - kWalkThighSwing) +
                            sprint * (kSprintThighSwing - kRunThighSwing);
        const float knee = walk * kWalkKneeBend + run * (kRunKneeBend - kWalkKneeBend);
        const float w = Wave(t);
        const float c = Wave(t, 1.0f, 0.25f);  // > 0 while the left leg swings forward
        // The knee folds most as the swinging leg passes under the body.
        Leg(p, true, -swing * w, 5.0f * walk + knee * Mathf::Clamp01(c));
        Leg(p, false, swing * w, 5.0f * walk + knee * Mathf::Clamp01(-c));
        const float elbow = kWalkElbowBend * walk + (kRunElbowBend - kWalkElbowBend) * run;
        HangingArm(p, true, -kArmSwingShare * swing * w, elbow, kIdleArmOut);
        HangingArm(p, false, kArmSwingShare * swing * w, elbow, kIdleArmOut);
        p.SetOffset(B::Hips, Vector3(0.0f, -kRunBob * walk * (0.5f + 0.5f * run) * std::fabs(w), 0.0f) * Scale(a));
        SetEuler(p, B::Hips, 0.0f, 6.0f * walk * w, 0.0f);
        SetEuler(p, B::Spine, 4.0f * run + 6.0f * sprint, 0.0f, -5.0f * Mathf::Clamp(a.GetFloat(kHId), -1.0f, 1.0f) * walk);
        SetEuler(p, B::Chest, 1.5f * (1.0f - walk) * w, -8.0f * walk * w, 0.0f);
    };
}

PoseFunction CrouchLocomotion() {
    return [](float t, const Animator& a, HumanPose& p) {
        const float move = Mathf::Clamp01(a.GetFloat(kSpeedId) / 0.5f);
        const float w = Wave(t);
        Leg(p, true, kCrouchThigh - 15.0f * move * w, kCrouchKnee + 10.0f * move * Mathf::Clamp01(-w));
        Leg(p, false, kCrouchThigh + 15.0f * move * w, kCrouchKnee + 10.0f * move * Mathf::Clamp01(w));
        p.SetOffset(B::Hips, Vector3(0.0f, -kCrouchHipDrop - 0.02f * move * std::fabs(w), 0.0f) * Scale(a));
        SetEuler(p, B::Spine, kCrouchLean, 0.0f, 0.0f);
        SetEuler(p, B::Neck, -15.0f, 0.0f, 0.0f);
        HangingArm(p, true, 20.0f - 10.0f * move * w, 40.0f, kIdleArmOut);
        HangingArm(p, false, 20.0f + 10.0f * move * w, 40.0f, kIdleArmOut);
    };
}

PoseFunction Jump() {
    return [](float t, const Animator&, HumanPose& p) {
        const float tuck = Bump(t, 0.05f, 0.95f);
        Leg(p, true, -20.0f - 40.0f * tuck, 30.0f + 60.0f * tuck);
        Leg(p, false, -10.0f - 30.0f * tuck, 20.0f + 50.0f * tuck);
        HangingArm(p, true, 30.0f + 60.0f * tuck, 30.0f, 15.0f);
        HangingArm(p, false, 30.0f + 60.0f * tuck, 30.0f, 15.0f);
        SetEuler(p, B::Spine, 10.0f * tuck, 0.0f, 0.0f);
    };
}

PoseFunction Falling() {
    return [](float t, const Animator&, HumanPose& p) {
        const float flail = Wave(t);
        Arms(p, Dir(0.75f, 0.55f + 0.15f * flail, 0.15f), Dir(0.6f, 0.8f, 0.1f));
        Leg(p, true, -25.0f + 10.0f * flail, 40.0f);
        Leg(p, false, -15.0f - 10.0f * flail, 30.0f);
        SetEuler(p, B::Head, -10.0f, 0.0f, 0.0f);
    };
}

PoseFunction Climb(float reach) {
    const float high = Mathf::Clamp01(reach);
    return [high](float t, const Animator&, HumanPose& p) {
        // Reach up to the edge, pull and press down on it, then step up and stand.
        const float up = Ramp(t, 0.0f, 0.2f) * (1.0f - Ramp(t, 0.35f, 0.6f));
        const float press = Bump(t, 0.3f, 0.85f);
        const Vector3 ledge = Blend(Dir(0.15f, 0.2f, 1.0f), Dir(0.15f, 1.0f, 0.3f), high);
        const Vector3 upper = Blend(Blend(Vector3::down(), ledge, up), Dir(0.2f, -0.6f, 0.7f), press);
        const Vector3 lower = Blend(Blend(Vector3::down(), ledge, up), Dir(0.0f, -1.0f, 0.2f), press);
        Arms(p, upper, lower, -30.0f * press);
        const float tuck = Bump(t, 0.25f, 0.9f);
        Leg(p, false, -20.0f - 70.0f * tuck, 20.0f + 100.0f * tuck);
        Leg(p, true, -10.0f - 40.0f * tuck * (0.5f + 0.5f * high), 15.0f + 70.0f * tuck);
        SetEuler(p, B::Spine, 15.0f + 25.0f * press, 0.0f, 0.0f);
        SetEuler(p, B::Head, -20.0f * up, 0.0f, 0.0f);
    };
}

PoseFunction Healing() {
    return [](float t, const Animator&, HumanPose& p) {
        const float e = Hold(t, 0.15f, 0.15f);
        const float dab = 0.1f * Wave(t, 4.0f) * e;
        Arm(p, false, Blend(Vector3::down(), Dir(0.2f, -0.8f, 0.45f), e), Blend(Vector3::down(), Dir(-0.7f, 0.4f + dab, 0.5f), e));
        Arm(p, true, Blend(Vector3::down(), Dir(-0.15f, -0.8f, 0.45f), e), Blend(Vector3::down(), Dir(0.7f, 0.35f, 0.5f), e));
        SetEuler(p, B::Head, 25.0f * e, 0.0f, 0.0f);
        SetEuler(p, B::Spine, 8.0f * e, 0.0f, 0.0f);
    };
}

PoseFunction Drive() {
    return [](float t, const Animator& a, HumanPose& p) {
        p.SetOffset(B::Hips, Vector3(0.0f, -kSeatDrop, 0.0f) * Scale(a));
        Leg(p, true, -85.0f, 80.0f);
        Leg(p, false, -80.0f, 75.0f);
        const float steer = 0.08f * Wave(t);
        Arm(p, false, Dir(0.1f, -0.55f, 0.8f), Dir(-0.15f + steer, 0.15f, 1.0f), kHandPitchMinus20);
        Arm(p, true, Dir(-0.1f, -0.55f, 0.8f), Dir(0.15f + steer, 0.15f, 1.0f), kHandPitchMinus20);
        SetEuler(p, B::Spine, -8.0f, 0.0f, 0.0f);
    };
}

PoseFunction Dance(int which) {
    return [which](float t, const Animator& a, HumanPose& p) {
        const float beat = std::fabs(Wave(t, 2.0f));
        const float sway = Wave(t);
        switch (which) {
            case 1:  // arms up, waving
                Arms(p, Dir(0.6f, 0.8f, 0.1f * sway), Dir(0.3f + 0.3f * sway, 1.0f, 0.1f));
                p.SetOffset(B::Hips, Vector3(0.05f * sway, -0.03f * beat, 0.0f) * Scale(a));
                Leg(p, true, -15.0f * beat, 30.0f * beat);
                Leg(p, false, -15.0f * beat, 30.0f * beat);
                break;
            case 2:  // alternate fist pumps
                Arm(p, false, Blend(Dir(0.3f, -0.4f, 0.8f), Dir(0.2f, 1.0f, 0.1f), Mathf::Clamp01(sway)), Dir(0.0f, 1.0f, 0.2f));
                Arm(p, true, Blend(Dir(-0.3f, -0.4f, 0.8f), Dir(-0.2f, 1.0f, 0.1f), Mathf::Clamp01(-sway)), Dir(0.0f, 1.0f, 0.2f));
                Leg(p, true, -20.0f * Mathf::Clamp01(sway), 40.0f * Mathf::Clamp01(sway));
                Leg(p, false, -20.0f * Mathf::Clamp01(-sway), 40.0f * Mathf::Clamp01(-sway));
                break;
            default:  // twist with the arms out
                Arms(p, Dir(1.0f, 0.1f, 0.2f * sway), Dir(1.0f, 0.3f * sway, 0.0f));
                SetEuler(p, B::Spine, 0.0f, 25.0f * sway, 0.0f);
                SetEuler(p, B::Hips, 0.0f, -15.0f * sway, 0.0f);
                Leg(p, true, -10.0f * beat, 20.0f * beat);
                Leg(p, false, -10.0f * beat, 20.0f * beat);
                break;
        }
        SetEuler(p, B::Head, 5.0f * sway, 10.0f * sway, 0.0f);
    };
}

PoseFunction FreeFall() {
    return [](float t, const Animator& a, HumanPose& p) {
        const float flutter = 3.0f * Wave(t, 2.0f);
        SetEuler(p, B::Hips, 80.0f, 0.0f, 0.0f);
        p.SetOffset(B::Hips, Vector3(0.0f, 0.3f, 0.0f) * Scale(a));
        Arms(p, Dir(0.9f, 0.35f, 0.1f), Dir(0.6f, 0.8f, 0.0f));
        SetEuler(p, B::LeftUpperLeg, -15.0f + flutter, 0.0f, -15.0f);
        SetEuler(p, B::RightUpperLeg, -15.0f - flutter, 0.0f, 15.0f);
        SetEuler(p, B::LeftLowerLeg, 35.0f, 0.0f, 0.0f);
        SetEuler(p, B::RightLowerLeg, 35.0f, 0.0f, 0.0f);
        SetEuler(p, B::Neck, -30.0f, 0.0f, 0.0f);
        SetEuler(p, B::Head, -30.0f, 0.0f, 0.0f);
    };
}

PoseFunction OpenParachute() {
    return [](float t, const Animator&, HumanPose& p) {
        const float sway = Wave(t);
        Arms(p, Dir(0.35f, 0.95f, 0.05f), Dir(0.1f, 1.0f, 0.1f + 0.1f * sway));
        Leg(p, true, -10.0f + 6.0f * sway, 15.0f);
        Leg(p, false, -10.0f - 6.0f * sway, 15.0f);
        SetEuler(p, B::Head, -15.0f, 0.0f, 0.0f);
    };
}

PoseFunction RifleHold() {
    return [](float t, const Animator&, HumanPose& p) {
        RifleHoldArms(p);
        SetEuler(p, B::UpperChest, 1.0f * Wave(t), 0.0f, 0.0f);
    };
}

PoseFunction RifleAim() {
    return [](float, const Animator& a, HumanPose& p) {
        const float scoped = Mathf::Clamp01(a.GetFloat(kWeaponTypeId) - 1.0f);  // 2: sniper at the eye
        const Vector3 lift(0.0f, 0.15f * scoped, 0.0f);
        Arm(p, false, (kRifleAimUpper + lift).normalized(), (kRifleAimLower + lift).normalized());
        Arm(p, true, (kRifleAimLeftUpper + lift).normalized(), (kRifleAimLeftLower + lift).normalized());
        SetEuler(p, B::Head, 5.0f + 5.0f * scoped, 0.0f, 0.0f);
    };
}

PoseFunction PistolAim() {
    return [](float, const Animator&, HumanPose& p) {
        SetArm(p, false, kPistolAimRight);
        SetArm(p, true, kPistolAimLeft);
    };
}

PoseFunction PistolHold() {
    return [](float, const Animator&, HumanPose& p) { SetArm(p, false, kPistolHoldRight); };
}

PoseFunction Attack(int which) {
    return [which](float t, const Animator&, HumanPose& p) {
        // Wind up until 0.3, strike until 0.55, recover.
        const float windUp = Ramp(t, 0.0f, 0.3f) * (1.0f - Ramp(t, 0.3f, 0.45f));
        const float strike = Ramp(t, 0.3f, 0.5f) * (1.0f - Ramp(t, 0.65f, 1.0f));
        if (which == 3) {
            const Vector3 upper = Blend(Blend(Vector3::down(), Dir(0.1f, 1.0f, -0.2f), windUp), Dir(0.1f, -0.4f, 0.9f), strike);
            Arms(p, upper, upper);
            SetEuler(p, B::Spine, -15.0f * windUp + 35.0f * strike, 0.0f, 0.0f);
            return;
        }
        const bool left = which == 2;
        const float side = left ? -1.0f : 1.0f;
        const Vector3 cocked(0.5f * side, -0.3f, -0.3f), extended(-0.15f * side, 0.05f, 1.0f);
        const Vector3 upper = Blend(Blend(Vector3::down(), cocked, windUp), extended, strike);
        const Vector3 lower = Blend(Blend(Vector3::down(), Vector3(-0.2f * side, 0.6f, 0.6f), windUp), extended, strike);
        Arm(p, left, upper, lower);
        Arm(p, !left, Dir(0.25f * -side, -0.5f, 0.8f), Dir(-0.5f * -side, 0.6f, 0.6f));
        SetEuler(p, B::Spine, 5.0f * strike, side * (-25.0f * windUp + 30.0f * strike), 0.0f);
    };
}

PoseFunction Pickup() {
    return [](float t, const Animator&, HumanPose& p) {
        const float bend = Bump(t, 0.0f, 1.0f);
        SetEuler(p, B::Spine, 35.0f * bend, 0.0f, 0.0f);
        SetEuler(p, B::Chest, 20.0f * bend, 0.0f, 0.0f);
        SetEuler(p, B::Head, 15.0f * bend, 0.0f, 0.0f);
        Arm(p, false, Blend(Vector3::down(), Dir(0.1f, -0.7f, 0.7f), bend), Blend(Vector3::down(), Dir(0.0f, -0.8f, 0.6f), bend));
    };
}

PoseFunction Aura() {
    return [](float t, const Animator&, HumanPose& p) {
        const float e = Hold(t, 0.25f, 0.25f);
        Arms(p, Blend(Vector3::down(), Dir(0.8f, 0.6f, 0.2f), e), Blend(Vector3::down(), Dir(0.7f, 0.7f, 0.2f), e));
        SetEuler(p, B::Chest, -10.0f * e, 0.0f, 0.0f);
        SetEuler(p, B::Head, -20.0f * e, 0.0f, 0.0f);
    };
}

PoseFunction Reload(int which) {
    return [which](float t, const Animator&, HumanPose& p) {
        // The left hand goes to the belt for a magazine (or shell) and back to the gun.
        float fetch;
        switch (which) {
            case 3: fetch = std::fabs(Wave(t, 1.5f)) * Hold(t, 0.05f, 0.1f); break;  // shells one by one
            case 4: fetch = Bump(t, 0.35f, 0.8f); break;                                   // after the bolt
            default: fetch = Bump(t, 0.1f, 0.8f); break;
        }
        if (which == 2) {
            Arm(p, false, kPistolHoldUpper, Dir(-0.4f, -0.3f, 0.85f), kHandPitch30);
        } else {
            const float bolt = which == 4 ? Bump(t, 0.05f, 0.35f) : 0.0f;
            Arm(p, false, Blend(kRifleHoldUpper, Dir(0.45f, -0.5f, -0.2f), bolt), kRifleHoldLower, kHandPitch20);
        }
        const Vector3 belt(0.25f, -1.0f, 0.05f);
        Arm(p, true, Blend(kRifleHoldLeftUpper, belt, fetch), Blend(kRifleHoldLeftLower, Dir(-0.1f, -1.0f, 0.3f), fetch), kHandPitch20);
        SetEuler(p, B::Head, 15.0f, 0.0f, 0.0f);
    };
}

PoseFunction ChangeRifle() {
    return [](float t, const Animator&, HumanPose& p) {
        // Over the right shoulder at the half (where the weapons swap).
        const float reach = Bump(t, 0.05f, 0.95f);
        Arm(p, false, Blend(kRifleHoldUpper, Dir(0.45f, 0.85f, -0.3f), reach), Blend(kRifleHoldLower, Dir(-0.3f, 1.0f, -0.4f), reach), kHandPitch20);
        Arm(p, true, kRifleHoldLeftUpper, Blend(kRifleHoldLeftLower, Vector3::down(), reach), kHandPitch20);
        SetEuler(p, B::Chest, 0.0f, -15.0f * reach, 0.0f);
    };
}

PoseFunction ChangePistol() {
    return [](float t, const Animator&, HumanPose& p) {
        const float reach = Bump(t, 0.05f, 0.95f);
        Arm(p, false, Blend(kPistolHoldUpper, Dir(0.3f, -0.95f, -0.15f), reach), Blend(kPistolHoldLower, Dir(0.05f, -1.0f, -0.05f), reach), kHandPitch30);
        SetEuler(p, B::Spine, 0.0f, 10.0f * reach, 0.0f);
    };
}

PoseFunction RifleShot() {
    return [](float t, const Animator&, HumanPose& p) {
        const float kick = std::sin(Mathf::PI * t) * (1.0f - t) * 2.6f;  // fast rise, slow settle
        SetEuler(p, B::UpperChest, -4.0f * kick, 0.0f, 0.0f);
        SetEuler(p, B::Neck, 2.0f * kick, 0.0f, 0.0f);
    };
}

PoseFunction Swim() {
    return [](float t, const Animator& a, HumanPose& p) {
        // Horizontal body pitched about the hips, raised so the head stays near standing height.
        SetEuler(p, B::Hips, 75.0f, 0.0f, 0.0f);
        p.SetOffset(B::Hips, Vector3(0.0f, 0.35f, 0.0f) * Scale(a));
        const float stroke = 180.0f + 360.0f * t;
        SetEuler(p, B::RightUpperArm, stroke, 0.0f, 10.0f);
        SetEuler(p, B::LeftUpperArm, stroke + 180.0f, 0.0f, -10.0f);
        SetEuler(p, B::RightLowerArm, -20.0f, 0.0f, 0.0f);
        SetEuler(p, B::LeftLowerArm, -20.0f, 0.0f, 0.0f);
        const float kick = 12.0f * Wave(t, 2.0f);
        Leg(p, true, kick, 10.0f, 40.0f);
        Leg(p, false, -kick, 10.0f, 40.0f);
        SetEuler(p, B::Neck, -20.0f, 0.0f, 0.0f);
        SetEuler(p, B::Head, -25.0f, 0.0f, 0.0f);
    };
}

PoseFunction SwimIdle() {
    return [](float t, const Animator&, HumanPose& p) {
        const float scull = Wave(t);
        Arms(p, Dir(0.8f, -0.45f, 0.2f * scull), Dir(0.9f, -0.2f, 0.4f * scull));
        Leg(p, true, -30.0f + 20.0f * scull, 50.0f);
        Leg(p, false, -30.0f - 20.0f * scull, 50.0f);
    };
}

namespace {
/// Falls over about the hips (pitch: +90 face down, -90 on the back) and lies there.
void Fall(float t, const Animator& a, HumanPose& p, float pitch, float roll, float reach) {
    const float f = Ramp(t, 0.0f, 0.55f);
    const float s = Scale(a);
    Straight(p);
    SetEuler(p, B::Hips, pitch * f, 0.0f, roll * f);
    p.SetOffset(B::Hips, Vector3(0.0f, -(kStandingHips - kLyingHips) * f, reach * f) * s);
    // Limbs bend away from the ground: towards the back when face down, the front when face up.
    const bool faceDown = pitch > 0.0f;
    const float lift = faceDown ? -0.1f : 0.2f;  // arm component along the chest's forward
    Arms(p, Blend(Vector3::down(), Dir(0.5f, 0.3f + (faceDown ? 0.4f : 0.0f), lift), f),
         Blend(Vector3::down(), Dir(0.6f, 0.5f, lift), f));
    SetEuler(p, B::Head, 0.0f, 40.0f * f, 0.0f);
    if (faceDown) {
        Leg(p, true, 3.0f * f, 12.0f * f);
        Leg(p, false, 6.0f * f, 8.0f * f);
    } else {
        Leg(p, true, -5.0f * f, 10.0f * f);
        Leg(p, false, -15.0f * f, 25.0f * f);
    }
}
}  // namespace

PoseFunction DieForward() {
    return [](float t, const Animator& a, HumanPose& p) { Fall(t, a, p, 90.0f, 0.0f, kFallReach); };
}

PoseFunction DieBackward() {
    return [](float t, const Animator& a, HumanPose& p) { Fall(t, a, p, -90.0f, 0.0f, -kFallReach); };
}

PoseFunction Death() {
    return [](float t, const Animator& a, HumanPose& p) { Fall(t, a, p, -85.0f, 12.0f, -0.7f * kFallReach); };
}

PoseFunction Hit(int side) {
    return [side](float t, const Animator&, HumanPose& p) {
        const float b = std::sin(Mathf::PI * t) * (1.0f - t) * 2.6f;
        float pitch = 0.0f, roll = 0.0f;
        switch (side) {
            case 0: pitch = -1.0f; break;  // from the front: thrown back
            case 1: roll = -1.0f; break;   // from the left: pushed right
            case 2: pitch = 1.0f; break;   // from behind: thrown forward
            default: roll = 1.0f; break;   // from the right: pushed left
        }
        SetEuler(p, B::Spine, 12.0f * pitch * b, 0.0f, 12.0f * roll * b);
        SetEuler(p, B::Chest, 8.0f * pitch * b, 0.0f, 8.0f * roll * b);
        SetEuler(p, B::Head, 10.0f * pitch * b, 0.0f, 8.0f * roll * b);
    };
}

}  // namespace content::poses
