#pragma once
// The weapon HUD: the three weapon panels (picture and ammunition on the slot buttons), the health
// bar, the aid-kit count and, when the match has none yet, the pickup list with its button template.
#include "platform/core/Core.h"

class GameController;
class PlayerHealthManager;

namespace content {

/// Builds the weapon panels into the match controls under `hud` and wires them to the player.
/// Call it after the match controls and the match controller exist.
void BuildWeaponHud(Transform* hud, GameController* gc, PlayerHealthManager* player);

}  // namespace content
