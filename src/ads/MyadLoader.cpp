/*
 * Runs one coroutine from Start that downloads the advert list, then goes through its records in
 * order until a picture can be shown. Each download is a Pending that the HTTP callback fills and
 * the coroutine polls. PlayerPrefs holds one mark per advert name, which carries what was shown
 * over to later runs. Each way out of the coroutine sets `finished_`, including a missing host, a
 * failed list and a list with nothing new.
 */
#include "ads/MyadLoader.h"

#include <memory>

#include "platform/app/Application.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/EndpointSettings.h"

namespace {
constexpr double kListTimeout = 10.0;
constexpr size_t kMaxListBytes = 64u << 10;
constexpr double kImageTimeout = 20.0;
constexpr size_t kMaxImageBytes = 2u << 20;
constexpr double kBetweenAdverts = 1.0;
constexpr int kPlaceholderSide = 16;
constexpr const char* kListPath = "/Ads/MyAds.txt";

struct Pending {
    bool done = false;
    HttpResponse reply;
};

// The callback and the caller share ownership of the Pending, so a reply that arrives after the
// coroutine is gone still has somewhere to be written. `done` is set after `reply`, so a waiter
// that sees it finds the reply filled in.
std::shared_ptr<Pending> Fetch(const std::string& url, double timeout, size_t maxBytes) {
    auto p = std::make_shared<Pending>();
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    request.maxBytes = maxBytes;
    HttpClient::Shared().Get(request, [p](const HttpResponse& r) {
        p->reply = r;
        p->done = true;
    });
    return p;
}

// Tells a real picture from the placeholder sprite by size and first pixel together: a 16 x 16
// picture with another corner colour still counts as real.
bool IsPicture(const SpritePtr& s) {
    return s && !(s->width == kPlaceholderSide && s->height == kPlaceholderSide && s->GetPixel(0, 0) == Sprite::kPlaceholderColor);
}
}  // namespace

GameObject* MyadLoader::Shown() const {
    if (holder) return holder.get();
    return image ? image->gameObject() : nullptr;
}

void MyadLoader::Start() {
    if (GameObject* shown = Shown()) shown->SetActive(false);
    StartCoroutine(Load());
}

Routine MyadLoader::Load() {
    co_await WaitForSeconds(startDelay);
    if (host.empty()) host = EndpointSettings::Load(Application::settingsFile()).houseAdsHost;
    if (host.empty()) {
        Debug::Log("MyadLoader: no house-advert host set");
        finished_ = true;
        co_return;
    }
    while (!host.empty() && host.back() == '/') host.pop_back();
    std::shared_ptr<Pending> list = Fetch(host + kListPath, kListTimeout, kMaxListBytes);
    // The waiting lambda holds a plain pointer: the frame keeps `list` alive, and g++ 12 destroys a
    // lambda's captures twice inside co_await, which an owning capture would turn into a double free.
    const Pending* listState = list.get();
    co_await WaitUntil([listState] { return listState->done; });
    if (!list->reply.ok) {
        Debug::LogWarning("MyadLoader: ", list->reply.error);
        finished_ = true;
        co_return;
    }
    // The lines are views into this string, so it has to live in the coroutine across the waits
    // inside the loop.
    const std::string text = list->reply.body;
    for (std::string_view line : HouseAdList::Lines(text)) {
        myAd record;
        std::string error;
        if (!HouseAdList::ReadLine(line, record, error)) {
            Debug::LogWarning("MyadLoader: bad advert line ", Log::Quote(line), " (", error, "); list ends here");
            // Records before the bad line have already had their turn; those after it are not
            // tried.
            break;
        }
        data = record;
        // The mark follows the name alone: a new url under an old name stays skipped, while a
        // renamed advert counts as new.
        const std::string key = "MyAd" + record.name;
        if (PlayerPrefs::GetInt(key) != 0) {
            co_await WaitForSeconds(kBetweenAdverts);
            continue;
        }
        std::shared_ptr<Pending> picture = Fetch(record.url, kImageTimeout, kMaxImageBytes);
        const Pending* pictureState = picture.get();
        co_await WaitUntil([pictureState] { return pictureState->done; });
        SpritePtr sprite;
        if (picture->reply.ok) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(picture->reply.body.data());
            sprite = Sprite::LoadPNGFromMemory(bytes, picture->reply.body.size(), record.url);
        } else {
            Debug::LogWarning("MyadLoader: advert picture ", Log::Quote(record.name), ": ", picture->reply.error);
        }
        if (IsPicture(sprite) && image) {
            image->texture = sprite;
            if (GameObject* shown = Shown()) shown->SetActive(true);
            // Marked only once the picture is on screen, so an advert whose download or decoding
            // failed is tried again on the next run.
            PlayerPrefs::SetInt(key, 1);
            finished_ = true;
            co_return;
        }
        co_await WaitForSeconds(kBetweenAdverts);
    }
    finished_ = true;
}
