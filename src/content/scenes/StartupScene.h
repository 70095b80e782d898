#pragma once
// Scene 0: the start-up scene.
#include "platform/core/Core.h"

namespace content {
void BuildStartupScene(Scene& scene);
}
