#pragma once
// The touch-control layout editor: a MyControlLayout with one draggable handle per on-screen
// control, laid out as the controls are first built.
#include "platform/core/Core.h"

class MyControlLayout;

namespace content {
/// Builds "ControlLayoutEditor" under `parent` (stretched over it). In the menu (`liveControls`
/// null) it edits handles only; in a match it moves the controls under `liveControls` (the
/// "EditableControl" object) too and applies the player's layout when the match starts.
MyControlLayout* BuildControlLayoutEditor(Transform* parent, GameObject* liveControls);
}  // namespace content
