#include "menu/TimeUnlocker.h"

#include <ctime>

#include "ads/adManager.h"
#include "localization/LanguageManager.h"
#include "menu/MesaageBox.h"
#include "menu/StoreItem.h"
#include "menu/ServerDate.h"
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

std::string TwoDigits(int64_t v) {
    if (v < 0) v = 0;
    return v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}
}  // namespace

bool TimeUnlocker::ParseReplyDate(const std::string& reply, Date& out) {
    int m = 0, d = 0, y = 0;
    if (!ServerDate::Parse(reply, m, d, y)) return false;
    out = {m, d, y};
    return true;
}

TimeUnlocker::Date TimeUnlocker::DeviceDate() {
    std::time_t t = static_cast<std::time_t>(StoreItem::Now());
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

void TimeUnlocker::Start() { lang = LanguageManager::instance; }

void TimeUnlocker::OnEnable() {
    ready_ = false;
    noInternet = false;
    fetch_ = StartCoroutine(FetchDate());
}

Routine TimeUnlocker::FetchDate() {
    if (url.empty()) url = EndpointSettings::Load(Application::settingsFile()).dateUrl;
    if (url.empty()) {  // no endpoint configured: the device's own date
        myDateTime = DeviceDate();
        StartThis();
        co_return;
    }
    if (loadingScreen) loadingScreen->SetActive(true);
    const float sent = Time::realtimeSinceStartup();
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
        if (*done && reply->ok) {
            good = ParseReplyDate(reply->body, date);
            if (!good) {
                Debug::LogWarning("TimeUnlocker: the date reply is not a date: ", Log::Quote(reply->body));
                noInternet = true;
            }
            break;
        }
        if (Time::realtimeSinceStartup() - sent > timeout) {
            if (*done) Debug::LogWarning("TimeUnlocker: date fetch failed: ", reply->error);
            else Debug::LogWarning("TimeUnlocker: date fetch gave no answer in time");
            noInternet = true;
            break;
        }
        co_await NextFrame();
    }
    if (loadingScreen) loadingScreen->SetActive(false);
    if (noInternet) {
        if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("SPIN1", "SERVER1", false, true, true);
        co_return;
    }
    myDateTime = date;
    StartThis();
}

void TimeUnlocker::StartThis() {
    Chance = PlayerPrefs::GetInt(chanceId);
    oldDate = PlayerPrefs::GetInt(dateId, -1);
    if (!myAd) myAd = Object::FindObjectOfType<adManager>(true);
    if (startupObj) startupObj->SetActive(true);
    if (endObj) endObj->SetActive(false);
    if (myDateTime.day != oldDate) {
        Chance = toDayChance;
        PlayerPrefs::SetInt(chanceId, Chance);
        PlayerPrefs::SetInt(dateId, myDateTime.day);
    }
    timeOk = StoreItem::ParseDate(PlayerPrefs::GetString(timeId), savedTime);
    if (LockScreen) LockScreen->SetActive(true);
    SetCaption(UnlockButtonText);
    ready_ = true;
}

void TimeUnlocker::SetCaption(const std::string& key) {
    if (!timerText) return;
    LanguageManager* l = lang ? lang : LanguageManager::instance;
    timerText->SetText(l ? l->GetText(key) : key);
    timerText->font = l && l->currentLanguage == "Hindi" ? l->HindiFont : normal;
}

void TimeUnlocker::Update() {
    if (!ready_ || Time::frameCount() % kFramesPerRefresh != 0) return;
    if (chanceText) chanceText->SetText(std::to_string(Chance));
    if (timeOk && Chance > 0) {
        const int64_t remaining = savedTime - StoreItem::Now();
        SetCaption("SERVER5");
        if (timerCount) {
            const int64_t r = remaining > 0 ? remaining : 0;
            timerCount->SetText(TwoDigits(r / 3600) + ":" + TwoDigits(r / 60 % 60) + ":" + TwoDigits(r % 60));
        }
        if (remaining > 0) {
            if (UnlockButton) UnlockButton->interactable = false;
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
    co_await WaitUntil([this] { return !myAd || myAd->Closed; });
    if (myAd && myAd->CompleteAd) {
        if (LockScreen) LockScreen->SetActive(false);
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
    PlayerPrefs::SetString(timeId, StoreItem::FormatDate(StoreItem::Now() + static_cast<int64_t>(MinumeSpinTime) * 60));
}
