#pragma once
// The loot interface of a match: the pickup list with its button template, the inventory screen
// (item list, scope slots of the two long weapons, the throw-away area, the bag button), and the
// player's inventory with its helmet and bag models.
#include "platform/core/Core.h"

class GameController;
class Invectory;
class PlayerHealthManager;

namespace content {

/// Builds the loot interface under the HUD canvas `hud`, gives the player its inventory, and hands
/// the match controller the pickup list (PickViewRoot) and the pickup-button template (ButtomSample).
Invectory* BuildLootHud(Transform* hud, GameController* gc, PlayerHealthManager* player);

}  // namespace content
