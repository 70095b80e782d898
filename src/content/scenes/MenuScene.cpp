#include "content/scenes/MenuScene.h"

#include "content/scenes/SceneList.h"
#include "content/ui/UiBuild.h"
#include "match/OpenSceneManager.h"
#include "platform/audio/AudioSource.h"

namespace content {

void BuildMenuScene(Scene& scene) {
    AddPlayerData(scene);
    GameObject* canvas = MakeCanvas(scene, "MenuCanvas");
    MakePanel(canvas->transform(), "Backdrop", true, 0.0f, Color(0.12f, 0.18f, 0.26f));
    auto* opener = canvas->AddComponent<OpenSceneManager>();
    MakeText(canvas->transform(), "Title", "ISLAND STRIKE", {0.5f, 0.75f}, {900, 110}, {0, 0}, 72);
    Ref<OpenSceneManager> ref(opener);
    MakeButton(canvas->transform(), "PlayButton", "PLAY", [ref] {
        if (ref) ref->OpenScene(SceneManager::SceneName(kIslandScene));
    }, {0.5f, 0.4f}, {300, 90});
    scene.CreateGameObject("Musics")->AddComponent<AudioSource>()->loop = true;
}

}  // namespace content
