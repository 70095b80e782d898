#pragma once
// The menu's house advert (a framed picture with a close button that MyadLoader fills and shows
// once its list has an advert not seen before) and the buttons to the sibling games' pages.
#include "platform/core/Core.h"

class MainMenuV8;
class MyadLoader;

namespace content {
/// Adds the hidden "HouseAdvert" picture over the menu and the MyadLoader that fills it, and, when
/// the settings name the market and the sibling games, their two buttons on the main screen.
MyadLoader* BuildHouseAdvert(Scene& scene, MainMenuV8& menu);
}  // namespace content
