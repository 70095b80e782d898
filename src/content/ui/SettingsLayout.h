#pragma once
// The settings panel: display, sound, aim and controls pages with the Settings component, and the
// touch-control layout editor.
#include <functional>

#include "platform/core/Core.h"

class MyControlLayout;
class Settings;

namespace content {
/// Builds the hidden panel "SettingMenu" under `parent`; `onBack` runs when the player leaves it.
/// Its controls page opens `editor` (a match's live layout editor) or, without one, an editor of
/// its own (the menu's, which moves only its handles).
Settings* BuildSettingsPanel(Transform* parent, std::function<void()> onBack, MyControlLayout* editor = nullptr);
/// A match's settings: the hidden panel (for the pause menu to open), whose controls page opens the
/// match's layout editor, and the stored settings put into effect when the match starts (the player
/// camera's brightness, grading and bloom).
Settings* BuildMatchSettings(Transform* hud, MyControlLayout* editor);
}  // namespace content
