#include "content/scenes/StartupScene.h"

#include "content/ui/UiBuild.h"
#include "match/StartupGame.h"

namespace content {

void BuildStartupScene(Scene& scene) {
    AddPlayerData(scene);
    GameObject* canvas = MakeCanvas(scene, "StartupCanvas");
    MakePanel(canvas->transform(), "Backdrop", true, 0.0f, Color(0.08f, 0.1f, 0.16f));
    GameObject* logo = MakePanel(canvas->transform(), "Logo", false);
    MakeText(logo->transform(), "Title", "ISLAND STRIKE", {0.5f, 0.55f}, {900, 120}, {0, 0}, 84);
    MakeText(logo->transform(), "Tagline", "One island. Fifty fighters. One winner.", {0.5f, 0.42f}, {900, 50});
    auto* startup = scene.CreateGameObject("StartupGame")->AddComponent<StartupGame>();
    startup->gm = logo;
}

}  // namespace content
