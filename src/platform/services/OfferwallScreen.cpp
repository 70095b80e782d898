/*
 * Builds the full-screen wall in code and turns its button taps into calls on the local service.
 * Open creates the canvas, panel, title, offer rows and close button, and gives the screen
 * component its service and placement before it wires the buttons. A tap goes from the button's
 * listener through the component to the service, which owns the balance and the events. Close
 * reports the dismissal and destroys the root object, with closed_ keeping that to one time.
 */
#include "platform/services/OfferwallScreen.h"

#include "platform/services/LocalOfferwallService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
constexpr int kUiLayer = 5;
constexpr int kSortOrder = 940;
const Color kBackdrop(0.05f, 0.08f, 0.12f, 0.97f);
const Color kOffer(0.2f, 0.55f, 0.3f, 1.0f);
const Color kCloseColor(0.85f, 0.3f, 0.2f, 1.0f);
// Must match the entries of kOffers. The positions carry meaning too: the tap listener and the
// reward text in Open choose by index, so reordering the texts means changing both.
constexpr int kOfferCount = 4;
const char* const kOffers[kOfferCount] = {"Reach level 5 in Tower Climb", "Answer a short survey",
                                          "Watch a trailer for a bonus item", "Try the starter pack"};
const char* const kRewardItem = "trailer_bonus";
const char* const kProduct = "starter_pack";

Text* Label(Transform* parent, const std::string& text, Vector2 size, int fontSize) {
    GameObject* go = GameObject::Create("Text", parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go)->Place({0.5f, 0.5f}, size);
    Text* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    // The text lies over its button, so it must not catch the tap meant for the button below.
    t->raycastTarget = false;
    return t;
}
}  // namespace

// Returns the root object, or null when no engine runs or it is headless; the placement is logged
// before that test, so headless runs still leave a trace. A null placement counts as an empty name
// and gets the "News" title.
GameObject* OfferwallScreen::Open(LocalOfferwallService* service, const PlacementPtr& placement) {
    const std::string name = placement ? placement->name : "";
    Debug::Log("offerwall: showing placement ", Log::Quote(name));
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->headless()) return nullptr;
    GameObject* root = GameObject::Create("OfferwallScreen");
    root->SetLayer(kUiLayer);
    root->AddComponent<Canvas>()->sortOrder = kSortOrder;
    root->AddComponent<CanvasScaler>();
    RectTransform::Ensure(root);
    auto* screen = root->AddComponent<OfferwallScreen>();
    screen->service_ = service;
    screen->placement_ = placement;
    GameObject* panel = GameObject::Create("Panel", root->transform());
    panel->SetLayer(kUiLayer);
    RectTransform::Ensure(panel)->Stretch(30.0f);
    panel->AddComponent<Image>()->color = kBackdrop;
    GameObject* title = GameObject::Create("Title", panel->transform());
    RectTransform::Ensure(title)->Place({0.5f, 0.88f}, {900, 70});
    Label(title->transform(), name == "offerwall" ? "FREE DIAMONDS - complete an offer" : "News", {900, 70}, 40);
    Ref<OfferwallScreen> ref(screen);
    // Read once here, so the amount printed on the rows and the amount paid stay equal while this
    // wall is open.
    const int value = service->settings().offerValue;
    // Each offer is tapped (clicked event) and then does what its kind does: the first two pay
    // into the balance, the third asks the game for an item, the fourth for a purchase.
    for (int i = 0; i < kOfferCount; ++i) {
        GameObject* offer = GameObject::Create("Offer" + std::to_string(i), panel->transform());
        offer->SetLayer(kUiLayer);
        // Rows step down by 0.13 of the height: 0.70, 0.57, 0.44 and 0.31, which leaves the close
        // button at 0.1 clear.
        RectTransform::Ensure(offer)->Place({0.5f, 0.7f - 0.13f * static_cast<float>(i)}, {900, 76});
        offer->AddComponent<Image>()->color = kOffer;
        offer->AddComponent<Button>()->AddListener([ref, value, i] {
            if (!ref || !ref->service_) return;
            LocalOfferwallService* s = ref->service_;
            s->ClickOffer(ref->placement_);
            if (i == 2) {
                s->RequestReward(ref->placement_, kRewardItem, 1);
            } else if (i == 3) {
                s->RequestPurchase(ref->placement_, kProduct);
            } else {
                s->CompleteOffer(value);
                Debug::Log("offerwall: offer completed, +", value);
            }
        });
        const std::string reward = i < 2 ? "   +" + std::to_string(value) : "";
        Label(offer->transform(), std::string(kOffers[i]) + reward, {880, 76}, 28);
    }
    GameObject* close = GameObject::Create("OfferwallClose", panel->transform());
    close->SetLayer(kUiLayer);
    RectTransform::Ensure(close)->Place({0.5f, 0.1f}, {220, 64});
    close->AddComponent<Image>()->color = kCloseColor;
    close->AddComponent<Button>()->AddListener([ref] {
        if (ref) ref->Close();
    });
    Label(close->transform(), "CLOSE", {220, 64}, 26);
    return root;
}

void OfferwallScreen::Close() {
    if (closed_) return;
    // Set before Dismiss, so a call that comes back into Close returns at once and the dismissal
    // is not reported twice.
    closed_ = true;
    if (service_) service_->Dismiss(placement_);
    Object::Destroy(gameObject());
}

// Once the object is destroyed by other means, a late Close neither calls the service nor destroys
// again.
void OfferwallScreen::OnDestroy() { closed_ = true; }
