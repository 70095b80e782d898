#pragma once
// TimeUnlocker: a daily-limited, advert-gated unlock with a cool-down (the lucky wheel's gate, or a
// fixed gold payment per advert); its day comes from a date fetched from the web.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class adManager;
class Font;
class LanguageManager;

class TimeUnlocker : public Behaviour {
public:
    /// A calendar date as read from the date endpoint.
    struct Date {
        int month = 0;
        int day = 0;
        int year = 0;
    };

    Ref<GameObject> LockScreen;
    Ref<Text> chanceText;
    std::string chanceId = "SpinChance";
    std::string dateId = "SpinDate";
    std::string timeId = "SpinTime";
    std::string UnlockButtonText = "SERVER6";
    Ref<Text> timerText;
    Ref<Text> timerCount;
    Ref<Button> UnlockButton;
    int MinumeSpinTime = 10;
    int toDayChance = 6;
    bool freeGold = false;
    Ref<adManager> myAd;
    int Chance = 0;
    int oldDate = -1;
    Ref<GameObject> startupObj;
    Ref<GameObject> endObj;
    Ref<GameObject> loadingScreen;
    /// The date endpoint (from the settings' "endpoints.dateUrl" when empty; none: the device's date).
    static inline std::string url;
    bool noInternet = false;
    static inline float timeout = 5.0f;
    Date myDateTime;
    LanguageManager* lang = nullptr;
    Font* normal = nullptr;
    int64_t savedTime = 0;
    bool timeOk = false;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    /// The unlock button.
    void UnlockWheel();
    /// Spends one chance and starts the cool-down.
    void Use();
    /// The daily set-up, after the date is known.
    void StartThis();
    /// Whether the date is known and the unlocker works.
    bool ready() const { return ready_; }

    /// Reads the start of a date reply: month/day/year up to the first space. False for anything else.
    static bool ParseReplyDate(const std::string& reply, Date& out);
    /// Today on the device (local time, the store clock).
    static Date DeviceDate();

private:
    Routine FetchDate();
    Routine UnlockRoutine();
    void SetCaption(const std::string& key);
    bool ready_ = false;
    Coroutine fetch_;
};
