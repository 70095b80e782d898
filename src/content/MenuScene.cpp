/*
 * Builds the menu scene: the player data, a canvas whose play button asks the scene opener for the
 * island, and a looping audio source.
 */
#include "content/MenuScene.h"

#include "content/SceneList.h"
#include "content/UiBuild.h"
#include "match/OpenSceneManager.h"
#include "platform/audio/AudioSource.h"

namespace content {

void BuildMenuScene(Scene& scene) {
    AddPlayerData(scene);
    GameObject* canvas = scene.CreateGameObject("MenuCanvas");
    auto* opener = canvas->AddComponent<OpenSceneManager>();
    MakeText(canvas->transform(), "Title", "ISLAND STRIKE");
    // The button keeps its callback after this function returns, so the callback captures a Ref by
    // value and tests it at every click.
    Ref<OpenSceneManager> ref(opener);
    MakeButton(canvas->transform(), "PlayButton", "PLAY", [ref] {
        if (ref) ref->OpenScene(SceneManager::SceneName(kIslandScene));
    });
    scene.CreateGameObject("Musics")->AddComponent<AudioSource>()->loop = true;
}

}  // namespace content
