#pragma once
// The animation sets of the human characters: the controllers of the player and of the bots.
// Both share one layout, so movement, weapon and death code drives them alike.
//
// Layers: 0 "Base Layer" (locomotion, jumps, climbs, healing, driving, dances, sky; IK pass),
// 1 "UpperBody" (long-gun holding, melee, pickup, aura), 2 "Arms" (aiming), 3 "PistolHolding",
// 4 "Shooting" (shots, reloads, weapon changes), 5 "Swimming" (weight 0: raise it in water),
// 6 "Death" (deaths and hit reactions; the hit states are played by name).
//
// Parameters and what they mean:
//   "Speed"       locomotion blend: 0 idle, 0.5 walk (1.5 m/s), 1 run (4 m/s), 2 sprint (6 m/s);
//                 crouched 0.8 / 1.8 / 2.2 m/s. Root motion moves along ("H", "V") (forward when
//                 both are about 0).
//   "V", "H"      stick forward and right, -1..1.
//   "Crouch", "Jump", "Grounded" (default true), "GHeight" (metres above the ground; falling
//                 starts above 1.5 m when not grounded).
//   "Weapon"      held weapon class: 0 none, 1 pistol (short), 2 long gun (also picks the change
//                 animation when "ChangeWeapon" fires: set it to the weapon being drawn first).
//   "WeaponType"  long-gun aim variant: 0 rifle, 1 shotgun, 2 scoped (raised to the eye).
//   "Aim", "Shooting", "Reload" (with "reloadAnim" 1 rifle, 2 pistol, 3 shotgun, 4 sniper).
//                 Clear "Reload" by "EndReloadWeapon", or the reload starts again.
//   "climber"     1 low (~1 m), 2 medium (~1.5 m), 3 high (~2 m) climb; set it back to 0 by
//                 "finish". The climbs write "pos" (0 at the start .. 1 at the top).
//   "Pickup"      trigger; the pickup writes "PickupFloat" (0 .. 1 with the hand down .. 0).
//   "heal" trigger, "Melee" int 1..3 (the blow; 0 after it), "Aura" trigger, "Drive" bool,
//   "Dance" int 1..3 (0 stops), "Fly" bool (free fall) and "OpenPerachute" bool, "die" int
//   (1 falls forward, 2 backward, 0 stands up again) and "Die" bool (the player's death).
// Events: "climb"/"finish" (climbs), "EndReloadWeapon" (reloads), "StartChanging" /
// "ChangeMyWeapon" (swap the models here) / "GunChanged" (weapon changes), "addHealth" (healing),
// "EnableCollider" / "DesableCollider" / "attackFinish" (melee); the bots' walk also sends
// "VaultingJump" (their obstacle probe) eight times per stride.
#include "platform/anim/AnimatorController.h"

namespace content {

/// The human player's controller (built once, shared).
AnimatorControllerRef PlayerAnimatorController();
/// The bots' controller (built once, shared).
AnimatorControllerRef BotAnimatorController();

/// Forward root-motion speed in m/s for a "Speed" value, standing or crouched.
float LocomotionSpeed(float speedParameter, bool crouched);

}  // namespace content
