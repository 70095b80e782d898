#include "content/scenes/MenuScene.h"

#include "content/ui/MenuLayout.h"
#include "content/ui/MessageBoxLayout.h"
#include "content/ui/StoreLayout.h"
#include "content/ui/UiBuild.h"
#include "platform/audio/AudioSource.h"

namespace content {

void BuildMenuScene(Scene& scene) {
    AddPlayerData(scene);
    AddLanguageManager(scene);
    BuildStoreLayout(scene, *BuildMenuLayout(scene));
    BuildMessageLayer(scene);
    scene.CreateGameObject("Musics")->AddComponent<AudioSource>()->loop = true;
}

}  // namespace content
