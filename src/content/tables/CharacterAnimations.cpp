/*
 * Assembles the animator controllers of the player and the bots as plain data: parameters first,
 * then seven layers whose state machines hold named states with a length, a pose function, timed
 * events and transitions. Build adds the layers in a fixed order, which gives them their indices,
 * and runs Finalize last, since transitions name their target states by string. The layers work
 * together only through the shared parameters: a new "Weapon" value moves the holding, aiming and
 * shooting layers at once. Root motion takes its speed from LocomotionSpeed, which outside code
 * can also call to get the same figures.
 */
#include "content/tables/CharacterAnimations.h"

#include "content/templates/CharacterPoses.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

namespace content {
namespace {
using Mode = AnimatorConditionMode;

// Root motion: "Speed" blend points and the speeds there (m/s).
constexpr float kWalkAt = 0.5f, kRunAt = 1.0f, kSprintAt = 2.0f;
constexpr float kWalkSpeed = 1.5f, kRunSpeed = 4.0f, kSprintSpeed = 6.0f;
constexpr float kCrouchWalkSpeed = 0.8f, kCrouchRunSpeed = 1.8f, kCrouchSprintSpeed = 2.2f;
constexpr float kStrafeShare = 0.75f;  // side and back steps run at this share of the forward speed
// Below this stick length the direction falls back to forward, so a "Speed" set without "H" and
// "V" still moves the body.
constexpr float kStickDeadZone = 0.1f;

// Height above the ground (m) from which stepping off an edge plays the fall.
constexpr float kFallHeight = 1.5f;

// "Weapon" holds the held weapon's slot class: 1 a short weapon (pistol), 2 a long gun.
constexpr int kPistol = 1, kLongGun = 2;

// State lengths (s).
constexpr float kStrideLength = 1.0f;
constexpr float kCrouchStrideLength = 1.2f;
constexpr float kJumpLength = 0.8f;
constexpr float kFallLength = 0.8f;
constexpr float kClimbLowLength = 1.0f;
constexpr float kClimbMediumLength = 1.4f;
constexpr float kClimbHighLength = 1.9f;
constexpr float kHealLength = 2.5f;
constexpr float kDriveLength = 2.0f;
constexpr float kDanceLength = 1.6f;
constexpr float kFreeFallLength = 1.2f;
constexpr float kParachuteLength = 1.5f;
constexpr float kHoldLength = 2.0f;
// Indexed by blow number less one: "Melee" 1 plays for 0.7 s.
constexpr float kAttackLengths[3] = {0.7f, 0.8f, 1.0f};
constexpr float kPickupLength = 1.0f;
constexpr float kAuraLength = 1.5f;
constexpr float kReloadLengths[4] = {2.2f, 1.5f, 3.0f, 2.8f};  // rifle, pistol, shotgun, sniper
constexpr float kRifleChangeLength = 1.1f;
constexpr float kPistolChangeLength = 0.8f;
constexpr float kShotLength = 0.15f;
constexpr float kSwimStrokeLength = 1.4f;
constexpr float kTreadLength = 2.0f;
constexpr float kDeathLength = 1.2f;
constexpr float kHitLength = 0.45f;

// Event times (normalised).
constexpr int kBotClimbProbesPerStride = 8;
// The times are fractions of the state's length, so changing a length moves its events too: 0.8 of
// the 2.5 s healing is 2.0 s in.
constexpr float kAddHealthAt = 0.8f;
constexpr float kEndReloadAt = 0.95f;
constexpr float kStartChangingAt = 0.05f;
constexpr float kChangeMyWeaponAt = 0.5f;
constexpr float kGunChangedAt = 0.95f;
// The blow's collider is on between the first two times. For the 0.7 s first attack that is from
// 0.21 s to 0.385 s, for the 1.0 s third one from 0.3 s to 0.55 s.
constexpr float kEnableColliderAt = 0.3f, kDisableColliderAt = 0.55f, kAttackFinishAt = 0.95f;

AnimatorCondition If(const char* p) { return {Mode::If, p, 0.0f}; }
AnimatorCondition IfNot(const char* p) { return {Mode::IfNot, p, 0.0f}; }
// The int is carried in the condition's float threshold; the small values used here convert
// exactly.
AnimatorCondition Eq(const char* p, int v) { return {Mode::Equals, p, static_cast<float>(v)}; }
AnimatorCondition NotEq(const char* p, int v) { return {Mode::NotEqual, p, static_cast<float>(v)}; }
AnimatorCondition Greater(const char* p, float v) { return {Mode::Greater, p, v}; }
AnimatorCondition Less(const char* p, float v) { return {Mode::Less, p, v}; }

// The conditions of one transition must hold together. An either-or is therefore written as two
// transitions between the same states, as in BuildArmsLayer.
AnimatorStateTransition Go(const std::string& destination, std::vector<AnimatorCondition> conditions, float duration,
                           const char* name = "") {
    AnimatorStateTransition t;
    t.destination = destination;
    t.conditions = std::move(conditions);
    t.duration = duration;
    t.name = name;
    return t;
}

/// Leaves at the end of the pass (or at exitTime), under optional conditions.
AnimatorStateTransition AtEnd(const std::string& destination, float duration, float exitTime = 1.0f,
                              std::vector<AnimatorCondition> conditions = {}, const char* name = "") {
    // The exit time is a fraction of the state's length: 0.3 on the 0.8 s jump means 0.24 s.
    AnimatorStateTransition t = Go(destination, std::move(conditions), duration, name);
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

// Returns the state by value so that callers can still add events and curves before moving it into
// the machine. The name is the key that transitions use, so it must be unique within its layer.
// Without a motion argument the state has no root motion.
AnimatorState State(const std::string& name, const std::string& tag, float length, bool loop, PoseFunction pose,
                    RootMotionFunction motion = {}) {
    AnimatorState s;
    s.name = name;
    s.tag = tag;
    s.length = length;
    s.loop = loop;
    s.pose = std::move(pose);
    s.rootMotion = std::move(motion);
    return s;
}

/// Piecewise-linear speed through the blend points.
float Blend3(float s, float walk, float run, float sprint) {
    // Zero and negative input stand still, so the root motion cannot run backwards against its own
    // direction.
    if (s <= 0.0f) return 0.0f;
    if (s <= kWalkAt) return walk * s / kWalkAt;
    // Standing at 0.75, halfway between walk and run, this gives 1.5 + 0.5 * 2.5 = 2.75 m/s.
    if (s <= kRunAt) return Mathf::Lerp(walk, run, (s - kWalkAt) / (kRunAt - kWalkAt));
    // LocomotionSpeed has already capped s at kSprintAt, so the fraction stays within 0..1; 1.5
    // standing gives 5 m/s.
    return Mathf::Lerp(run, sprint, (s - kRunAt) / (kSprintAt - kRunAt));
}

// Parameter ids of the root motion, hashed once.
const int kHId = Animator::StringToHash("H");
const int kVId = Animator::StringToHash("V");
const int kSpeedId = Animator::StringToHash("Speed");

// The stick gives the direction and the larger of "Speed" and the sideways or backward push gives
// the pace. With "H" 1, "V" 0 and "Speed" 0 the push is 0.75, so a standing body moves right at
// 2.75 m/s. With "V" 1 and "Speed" 0 the push is 0 and the body stays put: going forward needs
// "Speed".
RootMotion Move(const Animator& a, bool crouched) {
    const float h = Mathf::Clamp(a.GetFloat(kHId), -1.0f, 1.0f), v = Mathf::Clamp(a.GetFloat(kVId), -1.0f, 1.0f);
    Vector3 dir(h, 0.0f, v);
    const float stick = Mathf::Min(dir.magnitude(), 1.0f);
    // A stick near zero has no usable direction and normalising it would blow up noise, hence the
    // fixed forward.
    dir = stick < kStickDeadZone ? Vector3::forward() : dir.normalized();
    // "Speed" drives running forward; side and back steps are clips of their own that move the body
    // by the sideways and backward part of the stick, a little slower than running forward.
    const float back = Mathf::Min(v, 0.0f);
    const float strafe = std::sqrt(h * h + back * back) * kStrafeShare;
    const float speed = Mathf::Max(Mathf::Max(a.GetFloat(kSpeedId), 0.0f), strafe);
    return RootMotion{dir * LocomotionSpeed(speed, crouched), 0.0f};
}
RootMotion Standing(const Animator& a) { return Move(a, false); }
RootMotion Crouched(const Animator& a) { return Move(a, true); }

// The names are the contract with game code and are repeated as strings in the conditions and
// curves below. Renaming one, odd spellings included, means changing every place that uses it.
void AddParameters(AnimatorController& c) {
    c.AddInt("Weapon");
    c.AddTrigger("ChangeWeapon");
    for (const char* b : {"Aim", "Shooting", "Reload", "Crouch", "Jump"}) c.AddBool(b);
    // Starts true so that a character nobody has driven yet counts as standing; the airborne
    // conditions below fail until game code clears it.
    c.AddBool("Grounded", true);
    for (const char* f : {"Speed", "V", "H", "GHeight", "WeaponType", "pos"}) c.AddFloat(f);
    for (const char* i : {"reloadAnim", "die", "climber"}) c.AddInt(i);
    c.AddTrigger("Pickup");
    c.AddFloat("PickupFloat");
    c.AddTrigger("heal");
    c.AddBool("Die");
    c.AddBool("Drive");
    c.AddInt("Dance");
    c.AddBool("OpenPerachute");
    c.AddBool("Fly");
    c.AddTrigger("Aura");
    c.AddInt("Melee");
}

void BuildBaseLayer(AnimatorController& c, bool bot) {
    auto& sm = c.AddLayer("Base Layer", 1.0f, true).stateMachine;
    sm.defaultState = "Locomotion";
    // With eight probes the bot's events fall at 0, 0.125 and so on up to 0.875 of the 1.0 s
    // stride. There is none at 1.0, because in a loop that is the same moment as 0 of the next
    // pass.
    AnimatorState walk = State("Locomotion", "Locomotion", kStrideLength, true, poses::Locomotion(), Standing);
    // A walking bot looks for something to climb a few times per stride.
    if (bot)
        for (int k = 0; k < kBotClimbProbesPerStride; ++k)
            walk.events.push_back({static_cast<float>(k) / kBotClimbProbesPerStride, "VaultingJump", 0});
    sm.AddState(std::move(walk));
    sm.AddState(State("CrouchLoco", "Crouch", kCrouchStrideLength, true, poses::CrouchLocomotion(), Crouched));
    // Jump and Falling keep the standing root motion, so the stick still steers in the air, at
    // standing speeds even if "Crouch" is set. Falling loops because the length of a drop is not
    // known beforehand.
    sm.AddState(State("Jump", "Jump", kJumpLength, false, poses::Jump(), Standing));
    sm.AddState(State("Falling", "Fall", kFallLength, true, poses::Falling(), Standing));

    // One table serves both the states here and their exits further down, so a new climb needs a
    // row plus an entry condition on "climber".
    const struct {
        const char* name;
        float length, reach;
    } climbs[] = {{"ClimbLow", kClimbLowLength, 0.0f}, {"ClimbMedium", kClimbMediumLength, 0.5f},
                  {"ClimbHigh", kClimbHighLength, 1.0f}};
    for (const auto& cl : climbs) {
        AnimatorState s = State(cl.name, "Climb", cl.length, false, poses::Climb(cl.reach));
        // "finish" comes at the very end, where the state is left. "climber" is an int that no
        // transition resets, so if it still holds its number then, Locomotion starts the same
        // climb again.
        s.events = {{0.0f, "climb", 0}, {1.0f, "finish", 0}};
        // The rise starts a little after the state does and is complete at 0.9, so "pos" has
        // reached 1 before "finish" is sent. The climbs have no root motion, which leaves "pos" as
        // the measure of how far up the body is.
        s.curves = {{"pos", AnimationCurve::EaseInOut(0.05f, 0.0f, 0.9f, 1.0f)}};
        sm.AddState(std::move(s));
    }
    AnimatorState heal = State("Healing", "Heal", kHealLength, false, poses::Healing());
    heal.events = {{kAddHealthAt, "addHealth", 0}};
    sm.AddState(std::move(heal));
    sm.AddState(State("Drive", "Drive", kDriveLength, true, poses::Drive()));
    for (int d = 1; d <= 3; ++d)
        sm.AddState(State("Dance" + std::to_string(d), "Dance", kDanceLength, true, poses::Dance(d)));
    sm.AddState(State("FreeFall", "Fly", kFreeFallLength, true, poses::FreeFall()));
    sm.AddState(State("OpenPerachute", "Parachute", kParachuteLength, true, poses::OpenParachute()));

    // On the ground.
    for (const char* ground : {"Locomotion", "CrouchLoco"}) {
        // "Jump" is a bool, not a trigger: if it is still set after landing, the ground state
        // jumps again.
        sm.AddTransition(ground, Go("Jump", {If("Jump")}, 0.1f));
        // Both conditions are needed. Losing ground contact on a step or a slope at a height of,
        // say, 0.4 m stays in the walk instead of flickering into the fall.
        sm.AddTransition(ground, Go("Falling", {IfNot("Grounded"), Greater("GHeight", kFallHeight)}, 0.25f));
        sm.AddTransition(ground, Go("ClimbLow", {Eq("climber", 1)}, 0.1f));
        sm.AddTransition(ground, Go("ClimbMedium", {Eq("climber", 2)}, 0.1f));
        sm.AddTransition(ground, Go("ClimbHigh", {Eq("climber", 3)}, 0.1f));
        sm.AddTransition(ground, Go("Healing", {If("heal")}, 0.2f));
    }
    // Landings, climbs and healing end in Locomotion even for a crouched character; with "Crouch"
    // still set, this transition then takes it down again.
    sm.AddTransition("Locomotion", Go("CrouchLoco", {If("Crouch")}, 0.2f));
    sm.AddTransition("CrouchLoco", Go("Locomotion", {IfNot("Crouch")}, 0.2f));
    for (int d = 1; d <= 3; ++d) {
        const std::string dance = "Dance" + std::to_string(d);
        sm.AddTransition("Locomotion", Go(dance, {Eq("Dance", d)}, 0.3f));
        // Leaves on any other number, not just 0. Changing "Dance" from 1 to 2 therefore passes
        // through Locomotion, which then starts Dance2.
        sm.AddTransition(dance, Go("Locomotion", {NotEq("Dance", d)}, 0.3f));
    }
    // In the air: a jump lands once it has been in the air a little.
    sm.AddTransition("Jump", AtEnd("Locomotion", 0.15f, 0.3f, {If("Grounded")}, "finishJump"));
    // Still airborne at 0.95 of the jump (0.76 s), the character goes over to the looping fall.
    // There is no height test here, unlike when stepping off an edge. The landing above waits for
    // 0.24 s, since contact at take-off would otherwise end the jump at once.
    sm.AddTransition("Jump", AtEnd("Falling", 0.2f, 0.95f, {IfNot("Grounded")}));
    sm.AddTransition("Falling", Go("Locomotion", {If("Grounded")}, 0.15f, "land"));
    for (const auto& cl : climbs) sm.AddTransition(cl.name, AtEnd("Locomotion", 0.15f));
    sm.AddTransition("Healing", AtEnd("Locomotion", 0.25f));
    // Vehicles and the sky, from anywhere.
    sm.AddAnyStateTransition(Go("Drive", {If("Drive")}, 0.2f));
    sm.AddTransition("Drive", Go("Locomotion", {IfNot("Drive")}, 0.2f));
    // "OpenPerachute" must be clear here and set in the next transition, so the two sky states
    // exclude each other. Both ask for no ground contact; otherwise a flag left set after landing
    // would pull the character back into the sky pose.
    sm.AddAnyStateTransition(Go("FreeFall", {If("Fly"), IfNot("OpenPerachute"), IfNot("Grounded")}, 0.3f));
    sm.AddAnyStateTransition(Go("OpenPerachute", {If("OpenPerachute"), IfNot("Grounded")}, 0.4f));
    // Ground contact ends free fall, not "Fly" going false: clearing "Fly" in mid-air keeps this
    // state.
    sm.AddTransition("FreeFall", Go("Locomotion", {If("Grounded")}, 0.2f, "land"));
    sm.AddTransition("OpenPerachute", Go("Locomotion", {If("Grounded")}, 0.3f, "land"));
}

// Empty has no pose function and is where the layer rests. RifleHold follows "Weapon" alone, so
// one-off actions can return to Empty and still end in the right hold.
void BuildUpperBodyLayer(AnimatorController& c) {
    auto& sm = c.AddLayer("UpperBody", 1.0f).stateMachine;
    sm.defaultState = "Empty";
    sm.AddState(State("Empty", "", 1.0f, true, nullptr));
    sm.AddState(State("RifleHold", "Hold", kHoldLength, true, poses::RifleHold()));
    sm.AddTransition("Empty", Go("RifleHold", {Eq("Weapon", kLongGun)}, 0.25f));
    sm.AddTransition("RifleHold", Go("Empty", {NotEq("Weapon", kLongGun)}, 0.25f));
    // Blows, pickups and the aura start from the idle upper body; their triggers wait meanwhile.
    const char* const idle[] = {"Empty", "RifleHold"};
    for (int n = 1; n <= 3; ++n) {
        const std::string attack = "Attack" + std::to_string(n);
        AnimatorState s = State(attack, "Attack", kAttackLengths[n - 1], false, poses::Attack(n));
        // The events carry the blow number, so one handler can tell the three attacks apart.
        s.events = {{kEnableColliderAt, "EnableCollider", n}, {kDisableColliderAt, "DesableCollider", n},
                    {kAttackFinishAt, "attackFinish", n}};
        sm.AddState(std::move(s));
        for (const char* from : idle) sm.AddTransition(from, Go(attack, {Eq("Melee", n)}, 0.1f));
        // Leaving needs the end of the pass and a changed "Melee". Without the second condition
        // Empty would find the same number and strike again. A combo from 1 to 2 thus goes through
        // Empty.
        sm.AddTransition(attack, AtEnd("Empty", 0.15f, 1.0f, {NotEq("Melee", n)}));
    }
    AnimatorState pickup = State("Pickup", "Pickup", kPickupLength, false, poses::Pickup());
    pickup.curves = {{"PickupFloat", AnimationCurve{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}}};
    sm.AddState(std::move(pickup));
    sm.AddState(State("Aura", "Aura", kAuraLength, false, poses::Aura()));
    for (const char* from : idle) {
        sm.AddTransition(from, Go("Pickup", {If("Pickup")}, 0.15f));
        sm.AddTransition(from, Go("Aura", {If("Aura")}, 0.2f));
    }
    // With a long gun held, Empty passes straight on to RifleHold because "Weapon" is still 2.
    sm.AddTransition("Pickup", AtEnd("Empty", 0.2f));
    sm.AddTransition("Aura", AtEnd("Empty", 0.25f));
}

// Raises the arms when aiming or firing, with one state per weapon class. Entry is an either-or
// and so takes two transitions, while the exit needs both flags clear in one.
void BuildArmsLayer(AnimatorController& c) {
    auto& sm = c.AddLayer("Arms", 1.0f).stateMachine;
    sm.defaultState = "Empty";
    sm.AddState(State("Empty", "", 1.0f, true, nullptr));
    sm.AddState(State("RifleAim", "Aim", kHoldLength, true, poses::RifleAim()));
    sm.AddState(State("Pistol", "Aim", kHoldLength, true, poses::PistolAim()));
    const struct {
        const char* state;
        int weapon;
    } aims[] = {{"RifleAim", kLongGun}, {"Pistol", kPistol}};
    for (const auto& aim : aims) {
        sm.AddTransition("Empty", Go(aim.state, {If("Aim"), Eq("Weapon", aim.weapon)}, 0.15f));
        sm.AddTransition("Empty", Go(aim.state, {If("Shooting"), Eq("Weapon", aim.weapon)}, 0.1f));
        sm.AddTransition(aim.state, Go("Empty", {IfNot("Aim"), IfNot("Shooting")}, 0.2f));
        // A weapon change drops the aim even while "Aim" is held. Going from 2 to 1, the layer
        // leaves RifleAim for Empty and from there enters Pistol.
        sm.AddTransition(aim.state, Go("Empty", {NotEq("Weapon", aim.weapon)}, 0.2f));
    }
}

// The mirror image of the Arms layer for the pistol: entry needs three conditions together, so
// breaking any one of them must lead out, hence three separate exits.
void BuildPistolHoldingLayer(AnimatorController& c) {
    auto& sm = c.AddLayer("PistolHolding", 1.0f).stateMachine;
    sm.defaultState = "Empty";
    sm.AddState(State("Empty", "", 1.0f, true, nullptr));
    sm.AddState(State("PistolHold", "Hold", kHoldLength, true, poses::PistolHold()));
    // This layer sits above the aiming one: it lets go while the pistol is aimed or fired.
    sm.AddTransition("Empty", Go("PistolHold", {Eq("Weapon", kPistol), IfNot("Aim"), IfNot("Shooting")}, 0.2f));
    sm.AddTransition("PistolHold", Go("Empty", {NotEq("Weapon", kPistol)}, 0.2f));
    // The blend times of this exit and the next, 0.15 s and 0.1 s, equal those with which the Arms
    // layer raises the pistol, so one pose fades out as the other fades in. Change them in pairs.
    sm.AddTransition("PistolHold", Go("Empty", {If("Aim")}, 0.15f));
    sm.AddTransition("PistolHold", Go("Empty", {If("Shooting")}, 0.1f));
}

// Plays one-off actions over the hold and aim layers. They start from Empty or rifle_shot, so a
// reload or weapon change can cut into a shot, but neither interrupts the other. Firing has a
// state only for the long gun; with a pistol the layer stays in Empty.
void BuildShootingLayer(AnimatorController& c) {
    auto& sm = c.AddLayer("Shooting", 1.0f).stateMachine;
    sm.defaultState = "Empty";
    sm.AddState(State("Empty", "", 1.0f, true, nullptr));
    sm.AddState(State("rifle_shot", "Shot", kShotLength, false, poses::RifleShot()));
    sm.AddTransition("Empty", Go("rifle_shot", {If("Shooting"), Eq("Weapon", kLongGun)}, 0.05f));
    // While "Shooting" stays set, Empty starts the next shot, so held fire repeats the 0.15 s
    // recoil.
    sm.AddTransition("rifle_shot", AtEnd("Empty", 0.05f));

    const char* reloads[4] = {"ReloadRifle", "ReloadPistol", "ReloadShotgun", "ReloadSniper"};
    for (int n = 1; n <= 4; ++n) {
        AnimatorState s = State(reloads[n - 1], "Reload", kReloadLengths[n - 1], false, poses::Reload(n));
        // The number in the event is the "reloadAnim" value. For the rifle it is sent at 2.09 s of
        // 2.2 s, which leaves about 0.1 s to clear "Reload" before Empty tests it again.
        s.events = {{kEndReloadAt, "EndReloadWeapon", n}};
        sm.AddState(std::move(s));
        for (const char* from : {"Empty", "rifle_shot"})
            sm.AddTransition(from, Go(reloads[n - 1], {If("Reload"), Eq("reloadAnim", n)}, 0.15f));
        sm.AddTransition(reloads[n - 1], AtEnd("Empty", 0.15f));
    }

    // Both change states get a copy of the same events; the model swap falls at 0.4 s for the
    // pistol and 0.55 s for the other one.
    const std::vector<AnimationEvent> changeEvents = {
        {kStartChangingAt, "StartChanging", 0}, {kChangeMyWeaponAt, "ChangeMyWeapon", 0}, {kGunChangedAt, "GunChanged", 0}};
    AnimatorState pistol = State("ChangePistol", "WeaponChanging", kPistolChangeLength, false, poses::ChangePistol());
    pistol.events = changeEvents;
    sm.AddState(std::move(pistol));
    AnimatorState rifle = State("Rfile_Stand_Change", "WeaponChanging", kRifleChangeLength, false, poses::ChangeRifle());
    rifle.events = changeEvents;
    sm.AddState(std::move(rifle));
    for (const char* from : {"Empty", "rifle_shot"}) {
        sm.AddTransition(from, Go("ChangePistol", {If("ChangeWeapon"), Eq("Weapon", kPistol)}, 0.1f));
        // Takes in 0 as well as 2, so putting the weapon away without drawing another also plays
        // this change.
        sm.AddTransition(from, Go("Rfile_Stand_Change", {If("ChangeWeapon"), NotEq("Weapon", kPistol)}, 0.1f));
    }
    sm.AddTransition("ChangePistol", AtEnd("Empty", 0.15f));
    sm.AddTransition("Rfile_Stand_Change", AtEnd("Empty", 0.15f));
}

// Its two states follow "Speed" even at weight 0, so the layer is already in the right one when
// game code raises the weight.
void BuildSwimmingLayer(AnimatorController& c) {
    auto& sm = c.AddLayer("Swimming", 0.0f).stateMachine;
    sm.defaultState = "SwimIdle";
    sm.AddState(State("SwimIdle", "Swim", kTreadLength, true, poses::SwimIdle()));
    sm.AddState(State("Swimming", "Swim", kSwimStrokeLength, true, poses::Swim()));
    // At exactly 0.1 neither condition holds and the current state stays.
    sm.AddTransition("SwimIdle", Go("Swimming", {Greater("Speed", 0.1f)}, 0.3f));
    sm.AddTransition("Swimming", Go("SwimIdle", {Less("Speed", 0.1f)}, 0.3f));
}

// Comes last and so lies above the other layers. The hit states have no transition leading into
// them, only one back to Empty, which lets them end without any parameter being reset.
void BuildDeathLayer(AnimatorController& c) {
    auto& sm = c.AddLayer("Death", 1.0f).stateMachine;
    sm.defaultState = "Empty";
    sm.AddState(State("Empty", "", 1.0f, true, nullptr));
    // The index is the side number given to poses::Hit, so the order must match: 0 front, 1 left,
    // 2 back, 3 right.
    const char* hits[4] = {"HitFront", "HitLeft", "HitBack", "HitRight"};
    for (int side = 0; side < 4; ++side) {
        sm.AddState(State(hits[side], "Hit", kHitLength, false, poses::Hit(side)));
        sm.AddTransition(hits[side], AtEnd("Empty", 0.1f));
    }
    // These do not loop and have no exit at the end of the pass: the body stays down until its
    // parameter is reset.
    sm.AddState(State("DieForward", "Death", kDeathLength, false, poses::DieForward()));
    sm.AddState(State("DieBackward", "Death", kDeathLength, false, poses::DieBackward()));
    sm.AddState(State("Death", "Death", kDeathLength, false, poses::Death()));
    // Entered from any state, so a death also cuts off a hit reaction that is still playing.
    sm.AddAnyStateTransition(Go("DieForward", {Eq("die", 1)}, 0.2f));
    sm.AddAnyStateTransition(Go("DieBackward", {Eq("die", 2)}, 0.2f));
    sm.AddAnyStateTransition(Go("Death", {If("Die")}, 0.2f));
    sm.AddTransition("DieForward", Go("Empty", {Eq("die", 0)}, 0.3f));
    sm.AddTransition("DieBackward", Go("Empty", {Eq("die", 0)}, 0.3f));
    sm.AddTransition("Death", Go("Empty", {IfNot("Die")}, 0.3f));
}

// Makes a complete controller. The bot flag changes only the events of the walk, so game code can
// drive both sets in the same way.
AnimatorControllerRef Build(const std::string& name, bool bot = false) {
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    AddParameters(*c);
    BuildBaseLayer(*c, bot);
    BuildUpperBodyLayer(*c);
    BuildArmsLayer(*c);
    BuildPistolHoldingLayer(*c);
    BuildShootingLayer(*c);
    BuildSwimmingLayer(*c);
    BuildDeathLayer(*c);
    // Problems are logged, not thrown: the caller still gets the controller and never a null
    // pointer from here.
    if (!c->Finalize()) Debug::LogError("the ", name, " animation set has problems (see the warnings above)");
    return c;
}
}  // namespace

float LocomotionSpeed(float speedParameter, bool crouched) {
    // Must come before the cap and the blend. NaN fails the comparisons in Blend3 and would come
    // out as a NaN speed; infinity also gives 0 here, not sprint speed.
    if (!std::isfinite(speedParameter)) return 0.0f;
    // Input above 2 counts as sprinting: 5 gives 6 m/s standing and 2.2 m/s crouched.
    const float s = Mathf::Min(speedParameter, kSprintAt);
    return crouched ? Blend3(s, kCrouchWalkSpeed, kCrouchRunSpeed, kCrouchSprintSpeed)
                    : Blend3(s, kWalkSpeed, kRunSpeed, kSprintSpeed);
}

// The static is built on the first call, and later calls return the same object, so a change made
// to it reaches everyone using the set.
AnimatorControllerRef PlayerAnimatorController() {
    static const AnimatorControllerRef controller = Build("Player");
    return controller;
}

AnimatorControllerRef BotAnimatorController() {
    static const AnimatorControllerRef controller = Build("Bot", true);
    return controller;
}

}  // namespace content
