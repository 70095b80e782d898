#pragma once
// EndpointSettings: the "endpoints" object of the settings file: the web addresses the game reads
// from (the date, the house-advert host, the app market) and the store ids of the sibling games.
#include <string>

class JsonValue;

struct EndpointSettings {
    /// Plain-text date resource ("" = use the device's date).
    std::string dateUrl;
    /// Host of the house adverts; the list is <host>/Ads/MyAds.txt ("" = no house adverts).
    std::string houseAdsHost;
    /// App-market page prefix; the sibling games open at <marketUrl><id>.
    std::string marketUrl;
    std::string game1Id;
    std::string game2Id;

    static EndpointSettings FromJson(const JsonValue& object);
    static EndpointSettings Load(const std::string& settingsFile);
};
