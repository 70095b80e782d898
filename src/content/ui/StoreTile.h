#pragma once
// The item tile of the store, crates and reward lists: a square button with the picture, its price or state word below,
// the selected frame and the click flash (the parts StoreItem looks up by name).
#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"

class StoreItem;

namespace content {
struct StoreEntry;
/// Tile size in reference pixels.
constexpr float kStoreTileSize = 118.0f;
/// How a tile is laid out: the store's by default; the crate screens use larger ones.
struct TileStyle {
    float size = kStoreTileSize;
    float priceHeight = 28.0f;   // the price line along the bottom
    float iconMargin = 20.0f;    // the picture is this much narrower than the tile
    int priceFont = 20;
    bool priceShown = true;      // the price line starts shown
    SpritePtr priceIcon;         // a currency picture left of the price, when set
};
/// Builds a tile with the parts the store items look up by name under `root`.
void BuildTile(GameObject& root, const TileStyle& style);
/// The tile template.
const PrefabRef& StoreTileTemplate();
/// A store item under `parent` made from a catalogue entry, showing itself on the store tile; its
/// icon is left to the caller (outfit pieces paint theirs in the piece's colour).
StoreItem* MakeStoreItem(Transform* parent, const StoreEntry& e);
/// The same tile for reward lists: its price text starts hidden, so only gold and diamond
/// rewards show their amount (an outfit or a skin has no number worth reading).
const PrefabRef& RewardTileTemplate();
}  // namespace content
