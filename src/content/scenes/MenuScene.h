#pragma once
// Scene 1: the menu (for now: play battle royale).
#include "platform/core/Core.h"

namespace content {
void BuildMenuScene(Scene& scene);
}
