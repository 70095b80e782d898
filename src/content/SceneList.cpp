/*
 * Ties each scene index to a name and a builder function, with the launch options passed on to the
 * island's settings.
 */
#include "content/SceneList.h"

#include "content/MenuScene.h"
#include "content/StartupScene.h"
#include "content/TestIslandScene.h"
#include "platform/core/Core.h"

namespace content {

void RegisterScenes(const LaunchOptions& options) {
    SceneManager::RegisterScene(kStartupScene, "Startup", BuildStartupScene);
    SceneManager::RegisterScene(kMenuScene, "Menu", BuildMenuScene);
    TestIslandSettings island;
    island.startOnGround = options.startOnGround;
    // The settings are captured by value, because the builder may run after this function's local
    // variable is gone.
    SceneManager::RegisterScene(kIslandScene, "Island", [island](Scene& scene) { BuildTestIsland(scene, island); });
}

}  // namespace content
