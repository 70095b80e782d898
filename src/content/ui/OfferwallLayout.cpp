/*
 * Puts a button on the menu and creates the TapJoyManager that serves it. A press goes through a
 * checked reference to ReqOfferwall, and the manager gets the button and the loading cover through
 * its fields.
 */
#include "content/ui/OfferwallLayout.h"

#include "content/ui/MenuWidgets.h"
#include "content/ui/UiBuild.h"
#include "menu/MainMenuV8.h"
#include "menu/TapJoyManager.h"

namespace content {

namespace {
const Color kDiamond(0.45f, 0.85f, 1.0f, 1.0f);
constexpr int kCaptionSize = 19;  // the longest translations fit the side button
}  // namespace

TapJoyManager* BuildOfferwallButton(Scene& scene, MainMenuV8& menu) {
    auto* offers = scene.CreateGameObject("TapJoyManager")->AddComponent<TapJoyManager>();
    Ref<TapJoyManager> ref(offers);
    // A menu without a Main object carries the button itself.
    Transform* parent = menu.Main ? menu.Main->transform() : menu.transform();
    Button* button = MakeLocalizedButton(parent, "FreeDiamondsButton", "FREE DIAMONDS", [ref] {
        if (ref) ref->ReqOfferwall();
    }, {1.0f, 1.0f}, {180, 56}, {-95, -120});
    button->GetComponent<Image>()->color = kDiamond;
    if (Text* caption = button->GetComponentInChildren<Text>(true)) caption->fontSize = kCaptionSize;
    button->interactable = false;  // until the service is connected and the player signed in
    offers->freeCoin = button;
    // The cover hangs on the menu itself, not on Main, so it does not depend on the main screen
    // being active.
    GameObject* loading = MakePanel(menu.transform(), "OfferwallLoading", false, 0.0f, Color(0, 0, 0, 0.6f));
    Localize(MakeText(loading->transform(), "Text", "LOADING", {0.5f, 0.5f}, {500, 60}, {0, 0}, 30), "LOADING");
    offers->loading = loading;
    return offers;
}

}  // namespace content
