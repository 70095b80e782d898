#pragma once
// The store screen of the menu: the menu character on a turntable with its outfit and player items,
// the tabbed item grids, the action button, the purchase dialog, aura charges, the sign-in and
// leaderboard buttons, and the cloud save with its games-service wrapper.
#include "platform/core/Core.h"

class MainMenuV8;

namespace content {
/// Adds the store to the menu built by BuildMenuLayout; returns the menu character.
GameObject* BuildStoreLayout(Scene& scene, MainMenuV8& menu);
}  // namespace content
