#pragma once
// AdMediationSettings: the "adMediation" object of the settings file: the application key, how long
// loading and the videos take, and failure switches for tests and for players without adverts.
#include <string>

class JsonValue;

struct AdMediationSettings {
    /// The application key of the mediation account: 8 hexadecimal characters ("" when not set).
    std::string appKey;
    /// Seconds of real time to load an interstitial or a rewarded video.
    double loadSeconds = 1.0;
    /// Length of the countdown of a rewarded video and of an interstitial.
    double videoSeconds = 5.0;
    double interstitialSeconds = 3.0;
    /// Failure switches: no interstitial ever loads, no rewarded video ever loads, showing fails,
    /// and rewarded videos close before they end (as a player who gives up).
    bool failInterstitial = false;
    bool failRewarded = false;
    bool failShow = false;
    bool closeEarly = false;

    static bool IsValidAppKey(const std::string& key);
    static AdMediationSettings FromJson(const JsonValue& object);
    /// Reads the "adMediation" object of the settings file (defaults when missing or damaged).
    static AdMediationSettings Load(const std::string& settingsFile);
};
