#include "content/scenes/StartupScene.h"

#include "content/tables/Icons.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/MessageBoxLayout.h"
#include "content/ui/UiBuild.h"
#include "match/StartupGame.h"
#include "menu/Rotate.h"

namespace content {

namespace {
const Color kBackdrop(0.08f, 0.1f, 0.16f);
const Color kSea(0.1f, 0.32f, 0.5f, 1.0f);
const Color kSand(0.86f, 0.76f, 0.5f, 1.0f);
const Color kHill(0.22f, 0.5f, 0.26f, 1.0f);
const Color kAccent(0.95f, 0.62f, 0.1f, 1.0f);
}  // namespace

void BuildStartupScene(Scene& scene) {
    AddPlayerData(scene);
    AddLanguageManager(scene);
    GameObject* canvas = MakeCanvas(scene, "StartupCanvas");
    Transform* root = canvas->transform();
    MakePanel(root, "Backdrop", true, 0.0f, kBackdrop);
    // Title art: an island in the sea under the game's name.
    GameObject* art = MakePanel(root, "TitleArt", true);
    Transform* a = art->transform();
    MakeImage(a, "Sea", nullptr, {0.5f, 0.0f}, {1280, 260}, {0, 130}, kSea);
    MakeImage(a, "Sand", nullptr, {0.5f, 0.0f}, {620, 60}, {0, 250}, kSand);
    MakeImage(a, "Hill", nullptr, {0.5f, 0.0f}, {420, 90}, {-40, 310}, kHill);
    MakeImage(a, "Peak", nullptr, {0.5f, 0.0f}, {180, 70}, {30, 380}, kHill);
    MakeImage(a, "Zone", Icons::Zone(), {0.5f, 0.0f}, {300, 300}, {0, 300}, Color(1, 1, 1, 0.25f));
    MakeText(a, "Title", "ISLAND STRIKE", {0.5f, 0.78f}, {900, 120}, {0, 0}, 84)->color = Color::white();
    MakeLocalizedText(a, "Tagline", "TAGLINE", {0.5f, 0.66f}, {900, 50}, {0, 0}, 30)->color = kAccent;
    // The loading sign the start-up sequence shows before the menu opens.
    GameObject* loading = MakePanel(root, "Loading", false);
    Image* spinner = MakeImage(loading->transform(), "Spinner", Icons::Reload(), {1.0f, 0.0f}, {64, 64}, {-80, 70});
    spinner->gameObject()->AddComponent<Rotate>()->speed = 180.0f;
    MakeLocalizedText(loading->transform(), "Text", "LOADING", {1.0f, 0.0f}, {240, 40}, {-220, 70}, 26);
    auto* startup = scene.CreateGameObject("StartupGame")->AddComponent<StartupGame>();
    startup->gm = loading;
}

}  // namespace content
