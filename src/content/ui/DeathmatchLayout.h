#pragma once
// The team-deathmatch screens on the match HUD: the line-up, the count-down, the victory and defeat
// banners and the result board, wired into the match controller.
#include "platform/core/Core.h"

class GameController;

namespace content {

/// Builds the deathmatch screens under `hud` (all hidden) and hands them to `gc`, with the rank
/// icons of the line-up and the board.
void BuildDeathmatchScreens(Transform* hud, GameController* gc);

}  // namespace content
