#pragma once
// The menu's free-diamonds button over the offerwall, with its loading cover.
#include "platform/core/Core.h"

class MainMenuV8;
class TapJoyManager;

namespace content {
/// Adds "FreeDiamondsButton" to the menu's main screen and the TapJoyManager behind it.
TapJoyManager* BuildOfferwallButton(Scene& scene, MainMenuV8& menu);
}  // namespace content
