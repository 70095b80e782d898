/*
 * Runs one advert from opening to its report back to the local service. Open creates the object
 * and its state, and adds the visible panel only when there is an engine that draws. Update counts
 * down and, at zero, either reveals the close button or closes the advert itself. The advert ends
 * through Close or OnDestroy, and both test and set done_, so the service hears of the end at most
 * once.
 */
#include "platform/services/AdVideoScreen.h"

#include <cmath>

#include "platform/services/LocalAdMediationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
constexpr int kUiLayer = 5;
constexpr int kSortOrder = 950;  // above the game's interface and the leaderboards
const Color kBackdrop(0.02f, 0.02f, 0.05f, 1.0f);
const Color kCard(0.16f, 0.32f, 0.62f, 1.0f);
const Color kCloseColor(0.85f, 0.3f, 0.2f, 1.0f);

Text* AddText(Transform* parent, const char* name, const std::string& text, Vector2 anchor, Vector2 size, int fontSize) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go)->Place(anchor, size);
    Text* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    // Labels take no raycasts, so the "X" lying over the close button does not catch the press
    // meant for the button.
    t->raycastTarget = false;
    return t;
}
}  // namespace

AdVideoScreen* AdVideoScreen::Open(LocalAdMediationService* service, bool interstitial, double seconds, bool closeEarly) {
    GameObject* root = GameObject::Create("AdVideoScreen");
    root->SetLayer(kUiLayer);
    auto* screen = root->AddComponent<AdVideoScreen>();
    screen->service_ = service;
    screen->interstitial_ = interstitial;
    screen->closeEarly_ = closeEarly;
    screen->length_ = seconds;
    // An advert that is to close early runs half its length: 5 seconds become 2.5, after which
    // Update closes it with finished_ still false.
    screen->remaining_ = closeEarly ? seconds * 0.5 : seconds;
    Engine* engine = Engine::TryCurrent();
    // Returning here leaves countdown_ and closeButton_ unset, which is why Update tests both
    // before using them.
    if (!engine || engine->headless()) return screen;

    root->AddComponent<Canvas>()->sortOrder = kSortOrder;
    root->AddComponent<CanvasScaler>();
    RectTransform::Ensure(root);
    GameObject* panel = GameObject::Create("Panel", root->transform());
    panel->SetLayer(kUiLayer);
    RectTransform::Ensure(panel)->Stretch(0.0f);
    panel->AddComponent<Image>()->color = kBackdrop;
    GameObject* card = GameObject::Create("Card", panel->transform());
    card->SetLayer(kUiLayer);
    RectTransform::Ensure(card)->Place({0.5f, 0.55f}, {760, 360});
    card->AddComponent<Image>()->color = kCard;
    AddText(card->transform(), "Title", interstitial ? "ADVERTISEMENT" : "REWARDED VIDEO", {0.5f, 0.75f}, {700, 80}, 48);
    AddText(card->transform(), "Body", "Island Strike - play the new season!", {0.5f, 0.45f}, {700, 60}, 30);
    screen->countdown_ = AddText(panel->transform(), "Countdown", "", {0.5f, 0.2f}, {600, 60}, 34);
    GameObject* close = GameObject::Create("AdClose", panel->transform());
    close->SetLayer(kUiLayer);
    RectTransform::Ensure(close)->Place({0.93f, 0.9f}, {120, 64});
    close->AddComponent<Image>()->color = kCloseColor;
    Ref<AdVideoScreen> ref(screen);
    close->AddComponent<Button>()->AddListener([ref] {
        if (ref) ref->Close();
    });
    AddText(close->transform(), "Text", "X", {0.5f, 0.5f}, {120, 64}, 34);
    // An interstitial can be skipped only when its countdown is over; a video any time (unpaid).
    close->SetActive(!interstitial);
    screen->closeButton_ = close;
    return screen;
}

void AdVideoScreen::Update() {
    if (done_) return;
    if (remaining_ > 0.0) {
        // Unscaled time keeps the countdown running in real seconds even when the game's time
        // scale is slowed or stopped.
        remaining_ -= Time::unscaledDeltaTime();
        if (remaining_ <= 0.0) {
            remaining_ = 0.0;
            // Must be settled before the Close call below, which passes finished_ on to the
            // service.
            finished_ = !closeEarly_;
            if (closeButton_) closeButton_->SetActive(true);
            Engine* engine = Engine::TryCurrent();
            // Headless nobody presses the button; a video given up early closes at once too.
            if (!engine || engine->headless() || closeEarly_) {
                Close();
                return;
            }
        }
    }
    if (countdown_) {
        // Rounding up shows 4.2 as 5 and keeps 1 on display until the countdown reaches zero.
        const int secs = static_cast<int>(std::ceil(remaining_));
        countdown_->SetText(remaining_ > 0.0 ? "Reward in " + std::to_string(secs) + " s"
                                             : (interstitial_ ? "Thanks for watching" : "Reward earned - close the video"));
    }
}

void AdVideoScreen::Close() {
    if (done_) return;
    // Set before the service is called and the object destroyed, so that a second Close, or the
    // OnDestroy that follows, returns at once instead of reporting again.
    done_ = true;
    if (remaining_ <= 0.0 && !closeEarly_) finished_ = true;
    // service_ is a plain pointer, so it is compared with the service now in use first; one that
    // has since been replaced is not called.
    if (service_ && AdMediationService::Get() == service_) service_->FinishVideo(finished_, interstitial_);
    Object::Destroy(gameObject());
}

void AdVideoScreen::OnDestroy() {
    // A scene change in the middle of an advert: it ends as closed (and unpaid unless it had finished).
    if (done_) return;
    done_ = true;
    if (service_ && AdMediationService::Get() == service_) service_->FinishVideo(finished_, interstitial_);
}
