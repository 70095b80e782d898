#pragma once
// The crate screen of the menu: the crate shop, the crates the player owns, the opening view, the
// panel that hands out a crate's items, and the one-time free reward.
#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"

class MainMenuV8;
class LootCrateManager;

namespace content {
/// Adds the crate screen to a menu that already has its store (the crates give the store's items);
/// the side column's "CratesButton" opens it. Returns the crate inventory.
LootCrateManager* BuildCrateLayout(Scene& scene, MainMenuV8& menu);
/// A crate picture in the given colour.
SpritePtr CratePicture(int kind);
}  // namespace content
