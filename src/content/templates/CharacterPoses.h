#pragma once
// The procedural poses of the human characters (player and bots), one per animation state, on the
// humanoid rig of BuildHumanoidRig (rest: standing, arms hanging, facing +z). Each returns a
// PoseFunction of normalised time; offsets scale with the avatar's height.
//
// Hands: in the holding and aiming poses the right hand's forward (+z) is the weapon direction, so
// a weapon parented to the RightHand bone with an identity local rotation points where the chest
// faces.
#include "platform/anim/AnimatorState.h"

namespace content::poses {

// ---- base layer ----
/// Idle, walk, run and sprint by "Speed" (0 idle, 0.5 walk, 1 run, 2 sprint), leaning with "H".
PoseFunction Locomotion();
/// Crouched idle and walk by "Speed": hips about 0.28 m lower, knees bent, back leaning forward.
PoseFunction CrouchLocomotion();
PoseFunction Jump();
PoseFunction Falling();
/// Climbing an obstacle; `reach` 0..1 says how high the hands go (low wall .. 2 m ledge).
PoseFunction Climb(float reach);
PoseFunction Healing();
/// Seated behind a steering wheel.
PoseFunction Drive();
/// Dance 1..3.
PoseFunction Dance(int which);
/// Skydiving face down, arms and legs spread.
PoseFunction FreeFall();
/// Hanging under an open parachute, hands up on the toggles.
PoseFunction OpenParachute();

// ---- upper body, arms and weapon layers ----
/// Long gun held at low ready.
PoseFunction RifleHold();
/// Long gun at the shoulder pointing forward; "WeaponType" 2 (scoped) raises it to the eye.
PoseFunction RifleAim();
/// Pistol held forward in both hands at shoulder height.
PoseFunction PistolAim();
/// Pistol held low in the right hand.
PoseFunction PistolHold();
/// Melee blow 1 (right hook), 2 (left hook), 3 (overhead smash).
PoseFunction Attack(int which);
/// Bending down to pick something up with the right hand.
PoseFunction Pickup();
/// Arms raised and spread, looking up.
PoseFunction Aura();
/// Reload 1 rifle, 2 pistol, 3 shotgun (shells one by one), 4 sniper (bolt).
PoseFunction Reload(int which);
/// Putting the long gun on the back and drawing the next weapon over the right shoulder.
PoseFunction ChangeRifle();
/// Drawing from / holstering at the right hip.
PoseFunction ChangePistol();
/// One shot's recoil of a long gun (upper chest and neck only).
PoseFunction RifleShot();

// ---- swimming ----
/// Front crawl: body horizontal, head near standing head height.
PoseFunction Swim();
/// Treading water upright.
PoseFunction SwimIdle();

// ---- death and hits ----
PoseFunction DieForward();
PoseFunction DieBackward();
/// The player's death: falling back and slightly to the side.
PoseFunction Death();
/// Flinch from a hit: 0 front, 1 left, 2 back, 3 right (spine, chest and head only).
PoseFunction Hit(int side);

}  // namespace content::poses
