#pragma once
// The menu's house advert: a framed picture with a close button that MyadLoader fills and shows
// once its list has an advert not seen before.
#include "platform/core/Core.h"

class MainMenuV8;
class MyadLoader;

namespace content {
/// Adds the hidden "HouseAdvert" picture over the menu and the MyadLoader that fills it.
MyadLoader* BuildHouseAdvert(Scene& scene, MainMenuV8& menu);
}  // namespace content
