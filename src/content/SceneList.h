#pragma once
// The game's scene list: registers every scene builder with the scene manager.
#include "platform/app/LaunchOptions.h"

namespace content {
/// Scene indices: 0 start-up, 1 menu, 2 battle-royale island.
enum SceneIndex { kStartupScene = 0, kMenuScene = 1, kIslandScene = 2 };

void RegisterScenes(const LaunchOptions& options);
}  // namespace content
