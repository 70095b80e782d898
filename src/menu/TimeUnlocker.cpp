/*
 * Gates an unlock behind a daily number of chances, a cool-down and an advert. Each enabling
 * fetches the date anew, and StartThis then loads the saved chances and cool-down end and sets
 * ready_, without which Update and UnlockWheel do nothing. Update shows the countdown and switches
 * the button, while UnlockWheel starts the advert routine that opens the lock. Chances, day and
 * cool-down end live in PlayerPrefs under three configurable keys, so unlockers with different
 * keys keep separate counts.
 */
#include "menu/TimeUnlocker.h"

#include <charconv>
#include <ctime>

#include "ads/adManager.h"
#include "localization/LanguageManager.h"
#include "menu/MesaageBox.h"
#include "menu/StoreItem.h"
#include "menu/StoreManager.h"
#include "platform/app/Application.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/EndpointSettings.h"

namespace {
constexpr int kFramesPerRefresh = 5;
constexpr int kFreeGold = 20;
constexpr size_t kMaxDateReplyBytes = 4096;
constexpr double kDateRequestTimeout = 5.0;
constexpr int kMinYear = 1970;
constexpr int kMaxYear = 9999;

bool ReadNumber(std::string_view text, int& out) {
    // At most four digits, so the value cannot overflow an int; the digit test below also turns
    // away signs and spaces.
    if (text.empty() || text.size() > 4) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

int DaysInMonth(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 does not.
    // The month must already be 1 to 12, as it indexes the table.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string TwoDigits(int64_t v) {
    if (v < 0) v = 0;
    return v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}
}  // namespace

bool TimeUnlocker::ParseReplyDate(const std::string& reply, Date& out) {
    std::string_view text(reply);
    // Without a space, find gives npos and the whole text is kept. "3/15/2024 10:20:30" is cut to
    // "3/15/2024" and gives month 3, day 15, year 2024.
    text = text.substr(0, text.find(' '));
    const size_t a = text.find('/');
    if (a == std::string_view::npos) return false;
    const size_t b = text.find('/', a + 1);
    if (b == std::string_view::npos || text.find('/', b + 1) != std::string_view::npos) return false;
    Date d;
    if (!ReadNumber(text.substr(0, a), d.month) || !ReadNumber(text.substr(a + 1, b - a - 1), d.day) ||
        !ReadNumber(text.substr(b + 1), d.year))
        return false;
    // The order matters: the month range is tested before DaysInMonth uses it as an index.
    // 2/29/2023 fails here, since that February has 28 days.
    if (d.year < kMinYear || d.year > kMaxYear || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > DaysInMonth(d.month, d.year))
        return false;
    // Written only after every check, so a rejected reply leaves the caller's date as it was.
    out = d;
    return true;
}

TimeUnlocker::Date TimeUnlocker::DeviceDate() {
    std::time_t t = static_cast<std::time_t>(StoreItem::Now());
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts months from 0 and years from 1900, hence the two offsets.
    return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

void TimeUnlocker::Start() { lang = LanguageManager::instance; }

void TimeUnlocker::OnEnable() {
    // Closes the gate until the new date is in, so values from the last enabling are not acted on
    // meanwhile.
    ready_ = false;
    noInternet = false;
    fetch_ = StartCoroutine(FetchDate());
}

Routine TimeUnlocker::FetchDate() {
    // url is static, so an address found once serves every unlocker and the settings are not read
    // again.
    if (url.empty()) url = EndpointSettings::Load(Application::settingsFile()).dateUrl;
    if (url.empty()) {  // no endpoint configured: the device's own date
        myDateTime = DeviceDate();
        StartThis();
        co_return;
    }
    if (loadingScreen) loadingScreen->SetActive(true);
    const float sent = Time::realtimeSinceStartup();
    // The callback holds shared copies of both, because the answer may come after this routine has
    // given up and its locals are gone.
    auto reply = std::make_shared<HttpResponse>();
    auto done = std::make_shared<bool>(false);
    HttpRequest request;
    request.url = url;
    request.connectTimeout = kDateRequestTimeout;
    request.timeout = kDateRequestTimeout;
    request.maxBytes = kMaxDateReplyBytes;
    HttpClient::Shared().Get(request, [reply, done](const HttpResponse& r) {
        *reply = r;
        *done = true;
    });
    Date date;
    bool good = false;
    for (;;) {
        // Tested before the time limit, so a good answer seen in the same frame as the limit still
        // counts. A failed request does not end the loop here; it is reported once the limit has
        // passed.
        if (*done && reply->ok) {
            good = ParseReplyDate(reply->body, date);
            if (!good) {
                Debug::LogWarning("TimeUnlocker: the date reply is not a date: ", Log::Quote(reply->body));
                noInternet = true;
            }
            break;
        }
        // Real time is used, so a paused or slowed game clock does not stretch the wait.
        if (Time::realtimeSinceStartup() - sent > timeout) {
            if (*done) Debug::LogWarning("TimeUnlocker: date fetch failed: ", reply->error);
            else Debug::LogWarning("TimeUnlocker: date fetch gave no answer in time");
            noInternet = true;
            break;
        }
        co_await NextFrame();
    }
    // Both ways out of the loop pass here, so the loading screen is taken down on failure as well.
    if (loadingScreen) loadingScreen->SetActive(false);
    if (noInternet) {
        if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("SPIN1", "SERVER1", false, true, true);
        // Leaves ready_ false, so the unlocker stays idle until it is enabled again.
        co_return;
    }
    myDateTime = date;
    StartThis();
}

void TimeUnlocker::StartThis() {
    Chance = PlayerPrefs::GetInt(chanceId);
    // The default -1 matches no day of the month, so a first run falls into the branch below and
    // gets the full allowance.
    oldDate = PlayerPrefs::GetInt(dateId, -1);
    if (!myAd) myAd = Object::FindObjectOfType<adManager>(true);
    if (startupObj) startupObj->SetActive(true);
    if (endObj) endObj->SetActive(false);
    // A changed day refills the chances and stores both values at once, so enabling again on the
    // same day keeps what is left.
    if (myDateTime.day != oldDate) {
        Chance = toDayChance;
        PlayerPrefs::SetInt(chanceId, Chance);
        PlayerPrefs::SetInt(dateId, myDateTime.day);
    }
    // False when no readable time is stored; Update then treats the unlocker as having no
    // cool-down.
    timeOk = StoreItem::ParseDate(PlayerPrefs::GetString(timeId), savedTime);
    if (LockScreen) LockScreen->SetActive(true);
    SetCaption(UnlockButtonText);
    // Set last, once chances and cool-down are loaded, because it lets Update and UnlockWheel work
    // with them.
    ready_ = true;
}

void TimeUnlocker::SetCaption(const std::string& key) {
    if (!timerText) return;
    // The set-up begins in OnEnable and may come before Start has filled lang, so the shared
    // instance stands in. With neither, the key itself is shown.
    LanguageManager* l = lang ? lang : LanguageManager::instance;
    timerText->SetText(l ? l->GetText(key) : key);
    timerText->font = l && l->currentLanguage == "Hindi" ? l->HindiFont : normal;
}

void TimeUnlocker::Update() {
    // The texts are refreshed on every fifth frame only, which is enough for a display in seconds.
    if (!ready_ || Time::frameCount() % kFramesPerRefresh != 0) return;
    if (chanceText) chanceText->SetText(std::to_string(Chance));
    // With no chances left the countdown is skipped and the button stays pressable, so that
    // UnlockWheel can answer with its message.
    if (timeOk && Chance > 0) {
        const int64_t remaining = savedTime - StoreItem::Now();
        SetCaption("SERVER5");
        if (timerCount) {
            const int64_t r = remaining > 0 ? remaining : 0;
            // 3725 seconds left show as 01:02:05: 3725 / 3600 = 1, 62 % 60 = 2, 3725 % 60 = 5.
            timerCount->SetText(TwoDigits(r / 3600) + ":" + TwoDigits(r / 60 % 60) + ":" + TwoDigits(r % 60));
        }
        if (remaining > 0) {
            if (UnlockButton) UnlockButton->interactable = false;
            // Returning here keeps the lines below from enabling the button again during the
            // cool-down.
            return;
        }
    }
    if (UnlockButton) UnlockButton->interactable = true;
    SetCaption(UnlockButtonText);
}

void TimeUnlocker::UnlockWheel() {
    if (!ready_) return;
    if (Chance <= 0) {
        if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("SPIN1", "SERVER2", false, true, true);
        return;
    }
    StartCoroutine(UnlockRoutine());
}

Routine TimeUnlocker::UnlockRoutine() {
    if (!myAd) myAd = Object::FindObjectOfType<adManager>(true);
    if (!myAd) {
        Debug::LogWarning("TimeUnlocker: no ad manager in the scene");
        co_return;
    }
    myAd->ReqUnlockAd("MyWheel");
    // Also ends when the ad manager is destroyed, which is why myAd is tested again afterwards.
    co_await WaitUntil([this] { return !myAd || myAd->Closed; });
    if (myAd && myAd->CompleteAd) {
        if (LockScreen) LockScreen->SetActive(false);
        // Only the gold variant spends its chance here; otherwise the chance is left for another
        // caller of Use.
        if (freeGold) {
            if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("AD5", "SERVER3", false, true, true);
            if (StoreManager* store = StoreManager::Instance) store->addGold(kFreeGold);
            Use();
        }
        if (startupObj) startupObj->SetActive(false);
        if (endObj) endObj->SetActive(true);
    }
    co_await WaitForSeconds(1.0);
}

void TimeUnlocker::Use() {
    Chance -= 1;
    PlayerPrefs::SetInt(chanceId, Chance);
    // Stores the end of the cool-down, not its start: 10 minutes give now + 600 seconds. The cast
    // makes the multiplication 64-bit.
    PlayerPrefs::SetString(timeId, StoreItem::FormatDate(StoreItem::Now() + static_cast<int64_t>(MinumeSpinTime) * 60));
}
