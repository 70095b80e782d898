#pragma once
// The menu scenes' message layer: the canvas holding MesaageBox with its text-box and picture-box
// templates, and the store's notice line (StoreMSG).
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Text.h"

class MesaageBox;

namespace content {
/// Builds "MessageCanvas" (drawn over the other canvases) and returns its message box.
MesaageBox* BuildMessageLayer(Scene& scene);
/// The LanguageManager object (one per run: a second copy removes itself), with the Hindi font.
void AddLanguageManager(Scene& scene);
}  // namespace content
