#pragma once
// The store's item tile: a square button with the item's picture, its price or state word below,
// the selected frame and the click flash (the parts StoreItem looks up by name).
#include "platform/core/Core.h"

namespace content {
/// Tile size in reference pixels.
constexpr float kStoreTileSize = 118.0f;
/// The tile template.
const PrefabRef& StoreTileTemplate();
/// The same tile for reward lists: its price text starts hidden, so only gold and diamond
/// rewards show their amount (an outfit or a skin has no number worth reading).
const PrefabRef& RewardTileTemplate();
}  // namespace content
