#pragma once
// The settings panel: display, sound, aim and controls pages with the Settings component, and the
// touch-control layout editor.
#include "platform/core/Core.h"

class Settings;

namespace content {
/// Builds the hidden panel "SettingMenu" under `parent`; `onBack` runs when the player leaves it.
Settings* BuildSettingsPanel(Transform* parent, std::function<void()> onBack);
}  // namespace content
