/*
 * Builds the start-up screen: a backdrop, a title picture painted in code, the title texts and a
 * hidden loading panel. TitleArt paints its sprite on the first call and returns the same one
 * afterwards. The StartupGame component is made last because it is given the loading panel.
 */
#include "content/scenes/StartupScene.h"

#include "content/tables/Icons.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/MessageBoxLayout.h"
#include "content/ui/UiBuild.h"
#include "match/StartupGame.h"
#include "platform/ui/SpritePainter.h"
#include "menu/Rotate.h"

namespace content {

namespace {
const Color kBackdrop(0.08f, 0.1f, 0.16f);
const Color kSea(0.1f, 0.32f, 0.5f, 1.0f);
const Color kSand(0.86f, 0.76f, 0.5f, 1.0f);
const Color kHill(0.22f, 0.5f, 0.26f, 1.0f);
const Color kAccent(0.95f, 0.62f, 0.1f, 1.0f);
const Color kDusk(0.95f, 0.55f, 0.35f);
const Color kTrunk(0.35f, 0.24f, 0.16f);


/// The start-up picture, painted once: sky, sun, sea, an island with palms, and a parachute.
SpritePtr TitleArt() {
    // A static local is initialised once, so rebuilding the scene does not repaint, and the sprite
    // outlives the scene that first asked for it.
    static const SpritePtr art = [] {
        constexpr int kW = 640, kH = 360;  // half the reference canvas; drawn stretched
        SpritePainter p(kW, kH);
        for (int y = 0; y < kH; ++y) {  // sky: dusk at the horizon, night at the top
            const float t = static_cast<float>(y) / kH;
            // Row 0 is the top. The factor 1.4 brings the blend to about 0.89 at the horizon (y =
            // 230); it passes 1 only below y = 257, where the sea covers the sky.
            p.FillRect(Rect(0, static_cast<float>(y), kW, 1), Color::Lerp(Color(0.08f, 0.1f, 0.22f), kDusk, t * 1.4f));
        }
        // Painted before the sea, which hides the part below y = 230: the disc reaches down to 205
        // + 46 = 251, so the sun appears to be setting.
        p.FillCircle({470, 205}, 46, Color(1.0f, 0.78f, 0.4f, 0.9f));
        p.FillRect(Rect(0, 230, kW, 130), kSea);
        // Six glints spread over three rows; for example, i = 4 lands at x = 440, y = 280.
        for (int i = 0; i < 6; ++i)
            p.FillRect(Rect(60.0f + i * 95.0f, 250.0f + (i % 3) * 30.0f, 50, 2), Color(1, 1, 1, 0.25f), 1);
        p.FillPolygon({{150, 250}, {230, 212}, {340, 200}, {450, 214}, {520, 250}}, kSand);
        p.FillPolygon({{200, 236}, {260, 196}, {330, 184}, {400, 198}, {460, 236}}, kHill);
        // Negative y is up here: the palm at (250, 214) has its top at (258, 168), and four leaves
        // fan out from there.
        for (Vector2 base : {Vector2(250, 214), Vector2(395, 208), Vector2(430, 228)}) {
            p.Line(base, base + Vector2(8, -46), 5, kTrunk);
            const Vector2 top = base + Vector2(8, -46);
            for (Vector2 leaf : {Vector2(-26, 6), Vector2(26, 8), Vector2(-16, -10), Vector2(18, -12)})
                p.Line(top, top + leaf, 6, kHill);
        }
        // A parachute coming down on the left.
        p.Arc({110, 100}, 34, 10, 180, 360, kAccent);
        // The cords start 32 to either side of the canopy's centre, just inside its radius of 34,
        // and meet at (110, 150), within the edge of the figure's circle.
        p.Line({78, 102}, {110, 150}, 1.5f, Color(1, 1, 1, 0.8f));
        p.Line({142, 102}, {110, 150}, 1.5f, Color(1, 1, 1, 0.8f));
        p.FillCircle({110, 155}, 6, Color(0.15f, 0.15f, 0.18f));
        return p.ToSprite("title_art");
    }();
    return art;
}
}  // namespace

void BuildStartupScene(Scene& scene) {
    AddPlayerData(scene);
    AddLanguageManager(scene);
    GameObject* canvas = MakeCanvas(scene, "StartupCanvas");
    Transform* root = canvas->transform();
    MakePanel(root, "Backdrop", true, 0.0f, kBackdrop);
    // Title art: a drop over an island at dusk, under the game's name.
    GameObject* art = MakePanel(root, "TitleArt", true);
    Transform* a = art->transform();
    Image* picture = MakeImage(a, "Picture", TitleArt(), {0.5f, 0.5f}, {1280, 720});
    // The 640 by 360 picture is doubled in both directions, so filling the rectangle does not
    // distort it.
    picture->preserveAspect = false;
    MakeText(a, "Title", "ISLAND STRIKE", {0.5f, 0.78f}, {900, 120}, {0, 0}, 84)->color = Color::white();
    MakeLocalizedText(a, "Tagline", "TAGLINE", {0.5f, 0.66f}, {900, 50}, {0, 0}, 30)->color = kAccent;
    // The loading sign the start-up sequence shows before the menu opens.
    GameObject* loading = MakePanel(root, "Loading", false);
    Image* spinner = MakeImage(loading->transform(), "Spinner", Icons::Reload(), {1.0f, 0.0f}, {64, 64}, {-80, 70});
    spinner->gameObject()->AddComponent<Rotate>()->speed = 180.0f;
    MakeLocalizedText(loading->transform(), "Text", "LOADING", {1.0f, 0.0f}, {240, 40}, {-220, 70}, 26);
    // Nothing in this builder turns the loading panel on, so the component needs gm to reach it.
    auto* startup = scene.CreateGameObject("StartupGame")->AddComponent<StartupGame>();
    startup->gm = loading;
}

}  // namespace content
