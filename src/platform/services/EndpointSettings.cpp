/*
 * Fills the endpoint settings from their section of the settings file. Load reads the section and
 * passes it to FromJson, which copies the strings without checking their form; an unreadable
 * section gives the struct's defaults.
 */
#include "platform/services/EndpointSettings.h"

#include "platform/services/SettingsSection.h"
#include "platform/text/Json.h"

EndpointSettings EndpointSettings::FromJson(const JsonValue& o) {
    EndpointSettings s;
    if (!o.IsObject()) return s;
    s.dateUrl = o.GetString("dateUrl", "");
    s.houseAdsHost = o.GetString("houseAdsHost", "");
    s.marketUrl = o.GetString("marketUrl", "");
    s.game1Id = o.GetString("game1Id", "");
    s.game2Id = o.GetString("game2Id", "");
    return s;
}

EndpointSettings EndpointSettings::Load(const std::string& settingsFile) {
    JsonValue section;
    if (!SettingsSection::Read(settingsFile, "endpoints", section)) return {};
    return FromJson(section);
}
