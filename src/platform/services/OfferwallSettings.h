#pragma once
// OfferwallSettings: the "offerwall" object of the settings file: the SDK key, the delay of the local
// service, what an offer pays, and failure switches.
#include <string>

class JsonValue;

struct OfferwallSettings {
    /// The service's SDK key (60 characters; "" when not set).
    std::string sdkKey;
    double delaySeconds = 0.5;
    /// Currency a completed offer on the local wall pays.
    int offerValue = 25;
    /// Balance the local service starts with.
    int startingBalance = 0;
    bool failConnect = false;
    bool failRequest = false;
    /// Requests succeed but bring no content.
    bool noContent = false;
    /// Placements other than the wall ("offerwall") have content too: a news page that opens
    /// over the menu as soon as it arrives. Off unless asked for.
    bool messageContent = false;

    static OfferwallSettings FromJson(const JsonValue& object);
    static OfferwallSettings Load(const std::string& settingsFile);
};
