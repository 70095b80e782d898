#pragma once
// The on-screen touch controls of a match: the move stick bottom-left, the look pad over the right
// half of the screen, and the buttons, each object named after the control it presses.
#include "platform/core/Core.h"

namespace content {

/// Builds the touch controls into the object "EditableControl": `parent` itself when it has that
/// name, else its child of that name (made hidden when missing: the match controller shows it at
/// start; activate it yourself in a scene without one). Children: "LookPad"
/// (TouchLookPad), "Joystick" (TouchStick driving "Horizontal"/"Vertical", with its "Handle"), and
/// one TouchButton per control: "Fire1", "Aim", "Jump", "Sprint" (toggle), "Cover", "R", "Q",
/// "Change", "Weapon0".."Weapon2", "Aidkit", "ToggelCamera", "Aura", "Pause", and "CarEnter" /
/// "CarExit" (inactive until a car is near). Returns the "EditableControl" object, or null (with
/// a warning) without a parent.
GameObject* BuildTouchControls(Transform* parent);

/// The move stick ("Joystick" with its "Handle", bottom-left) under `parent`.
void BuildTouchStick(Transform* parent);
/// The look pad ("LookPad", the right part of the screen) under `parent`; build it before the
/// buttons so that they lie on top of it.
void BuildTouchLookPad(Transform* parent);

}  // namespace content
