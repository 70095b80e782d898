#pragma once
// The main menu screen: profile strip, mode and difficulty tabs, start, the menu's side panels
// (language, name), the privacy and rate panels, the level-up panel and the loading screen, all
// wired to the MainMenuV8 on "MenuCanvas".
#include "platform/core/Core.h"

class MainMenuV8;

namespace content {
/// Builds the menu canvas "MenuCanvas" with its MainMenuV8 and returns the menu.
MainMenuV8* BuildMenuLayout(Scene& scene);
}  // namespace content
