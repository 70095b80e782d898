/*
 * Keeps a lock open for a time earned by one advert, by storing the end time in PlayerPrefs under
 * TimeKey(). Start hides the lock while that time lies ahead, and Video writes it once an advert
 * was completed.
 */
#include "menu/TimeLocker.h"

#include "ads/adManager.h"
#include "menu/StoreItem.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
constexpr int64_t kOpenSeconds = 60 * 60;
constexpr double kHideDelay = 0.1;
}  // namespace

void TimeLocker::Start() {
    int64_t end = 0;
    if (StoreItem::ParseDate(PlayerPrefs::GetString(TimeKey()), end) && end - StoreItem::Now() > 0)
        gameObject()->SetActive(false);
    else
        onFailed.Invoke();
}

void TimeLocker::StartVideo() { StartCoroutine(Video()); }

Routine TimeLocker::Video() {
    if (!myAd) myAd = Object::FindObjectOfType<adManager>(true);
    if (!myAd) {
        Debug::LogWarning("TimeLocker: no ad manager in the scene");
        co_return;
    }
    myAd->ReqUnlockAd("UnlockAd");
    // The manager can vanish during the wait, so that ends the wait too and is tested again below.
    co_await WaitUntil([this] { return !myAd || myAd->Closed; });
    if (!myAd || !myAd->CompleteAd) co_return;
    PlayerPrefs::SetString(TimeKey(), StoreItem::FormatDate(StoreItem::Now() + kOpenSeconds));
    PlayerPrefs::Save();
    co_await WaitForSecondsRealtime(kHideDelay);
    gameObject()->SetActive(false);
}
