#pragma once
// Dresses the match player in what the store has equipped: the chosen character model over the
// player's animated rig, its outfit pieces, and the player-level store items that re-apply them.
#include "platform/core/Core.h"

class AuraController;

namespace content {
/// Adds the outfit to a player built by SpawnPlayer (its own plain body is hidden), with the aura
/// the "Aura" button sets off.
void DressPlayer(GameObject& player);
/// The aura variants (0 none, then one coloured particle cloud each) with their controller.
AuraController* BuildAuraVariants(Transform* character, bool inMenu);
}  // namespace content
