/*
 * Builds a hidden advert panel over the menu, hands it to a MyadLoader to fill and show, and adds
 * buttons for two sibling games to the main screen. The panel is closed by deactivating it, not by
 * destroying it, so the loader's pointers to it stay good. The game buttons depend on the endpoint
 * settings and work through a PromoAction object made for them.
 */
#include "content/ui/HouseAdLayout.h"

#include <functional>
#include <utility>

#include "ads/MyadLoader.h"
#include "ads/PromoAction.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/UiBuild.h"
#include "menu/MainMenuV8.h"
#include "platform/app/Application.h"
#include "platform/services/EndpointSettings.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
const Vector2 kPictureSize(720.0f, 405.0f);  // 16:9, the house adverts' shape
const Color kFrame(0.95f, 0.62f, 0.1f, 1.0f);
const Color kCloseColor(0.85f, 0.3f, 0.2f, 1.0f);
const Color kPromoColor(0.2f, 0.3f, 0.45f, 1.0f);
// The sibling games' titles, as their market pages name them.
const char* const kGame1Title = "TOWER CLIMB";
const char* const kGame2Title = "SKY RACER";

/// Two small buttons under the start button to the sibling games, when the settings have their pages.
void SiblingGames(Scene& scene, MainMenuV8& menu) {
    // It is all or nothing: if the main screen, the market address or either game id is missing,
    // neither the caption nor any button is made, and no PromoAction either.
    const EndpointSettings s = EndpointSettings::Load(Application::settingsFile());
    if (!menu.Main || s.marketUrl.empty() || s.game1Id.empty() || s.game2Id.empty()) return;
    auto* promo = scene.CreateGameObject("PromoAction")->AddComponent<PromoAction>();
    Ref<PromoAction> ref(promo);
    Transform* m = menu.Main->transform();
    MakeLocalizedText(m, "MoreGames", "MORE GAMES", {0.5f, 0.0f}, {300, 30}, {0, 62}, 20);
    const std::pair<const char*, std::function<void()>> games[] = {
        {kGame1Title, [ref] { if (ref) ref->OpenGame1(); }},
        {kGame2Title, [ref] { if (ref) ref->OpenGame2(); }},
    };
    // Two buttons 170 wide, centred at -90 and 90, leave 10 between them. A third game would need
    // a new start value to keep the row centred.
    float x = -90.0f;
    int i = 1;
    for (const auto& [title, open] : games) {
        Button* b = MakeButton(m, "PromoGame" + std::to_string(i++), title, open, {0.5f, 0.0f}, {170, 40}, {x, 16});
        b->GetComponent<Image>()->color = kPromoColor;
        // Passing true also searches inactive children, so the caption is found even while it is
        // hidden.
        if (Text* t = b->GetComponentInChildren<Text>(true)) {
            t->color = Color::white();
            t->fontSize = 18;
        }
        x += 180.0f;
    }
}
}  // namespace

MyadLoader* BuildHouseAdvert(Scene& scene, MainMenuV8& menu) {
    auto* loader = scene.CreateGameObject("HouseAdLoader")->AddComponent<MyadLoader>();
    // The picture's object is what the loader shows: the frame and the close button are its children.
    GameObject* advert = GameObject::Create("HouseAdvert", menu.transform());
    advert->SetLayer(kUiLayer);
    RectTransform::Ensure(advert)->Place({0.5f, 0.5f}, kPictureSize);
    GameObject* frame = GameObject::Create("Frame", advert->transform());
    frame->SetLayer(kUiLayer);
    // The negative margin makes the frame reach 6 units past the picture on each side, 732 by 417
    // in all, so it shows as a border.
    RectTransform::Ensure(frame)->Stretch(-6.0f);
    Image* frameImage = frame->AddComponent<Image>();
    frameImage->color = kFrame;
    frameImage->raycastTarget = false;
    // The frame must stay the first child: siblings are drawn in order, and the picture has to
    // cover its middle.
    frame->transform()->SetAsFirstSibling();
    GameObject* picture = GameObject::Create("Picture", advert->transform());
    picture->SetLayer(kUiLayer);
    RectTransform::Ensure(picture)->Stretch();
    auto* image = picture->AddComponent<RawImage>();
    // The close handler tests this Ref, so a click after the panel is gone does nothing.
    Ref<GameObject> ref(advert);
    Button* close = MakeButton(advert->transform(), "HouseAdClose", "X", [ref] {
        if (ref) ref->SetActive(false);
    }, {1.0f, 1.0f}, {56, 56}, {20, 20});
    close->GetComponent<Image>()->color = kCloseColor;
    menu.backButtons.insert(menu.backButtons.begin(), Ref<Button>(close));  // over every screen
    // The loader needs both: the image is where the picture goes, while the holder is the whole
    // panel with its frame and close button.
    loader->image = image;
    loader->holder = advert;
    advert->SetActive(false);
    SiblingGames(scene, menu);
    return loader;
}

}  // namespace content
