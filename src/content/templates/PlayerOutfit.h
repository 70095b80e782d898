#pragma once
// Dresses the match player in what the store has equipped: the chosen character model over the
// player's animated rig, its outfit pieces, and the player-level store items that re-apply them.
#include "platform/core/Core.h"

namespace content {
/// Adds the outfit to a player built by SpawnPlayer (its own plain body is hidden).
void DressPlayer(GameObject& player);
}  // namespace content
