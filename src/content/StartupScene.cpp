/*
 * Builds the start-up scene: the player data and a canvas with a logo panel that starts inactive
 * and is handed to StartupGame.
 */
#include "content/StartupScene.h"

#include "content/UiBuild.h"
#include "match/StartupGame.h"

namespace content {

void BuildStartupScene(Scene& scene) {
    AddPlayerData(scene);
    GameObject* canvas = scene.CreateGameObject("StartupCanvas");
    GameObject* logo = MakePanel(canvas->transform(), "Logo", false);
    MakeText(logo->transform(), "Title", "ISLAND STRIKE");
    auto* startup = scene.CreateGameObject("StartupGame")->AddComponent<StartupGame>();
    startup->gm = logo;
}

}  // namespace content
