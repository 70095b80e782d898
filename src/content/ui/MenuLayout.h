#pragma once
// The main menu screen: profile strip, mode and difficulty tabs, start, the menu's side panels
// (language, name), the privacy and rate panels, the level-up panel and the loading screen, all
// wired to the MainMenuV8 on "MenuCanvas".
#include "platform/core/Core.h"

class MainMenuV8;

namespace content {
/// Builds the menu canvas "MenuCanvas" with its MainMenuV8 and returns the menu.
MainMenuV8* BuildMenuLayout(Scene& scene);
/// Points the menu at the store items it hands out (the welcome aura, the rating reward); run once
/// the store has put its items under the menu character.
void LinkMenuToStore(MainMenuV8& menu);
}  // namespace content
