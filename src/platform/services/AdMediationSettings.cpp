/*
 * Turns the advert section of the settings file into a settings value, starting from the defaults.
 * Load fetches the section and passes it to FromJson, and a section that cannot be read gives the
 * defaults. The key is copied as it stands; IsValidAppKey is a separate test that FromJson does
 * not call.
 */
#include "platform/services/AdMediationSettings.h"

#include <cctype>

#include "platform/core/Log.h"
#include "platform/services/SettingsSection.h"
#include "platform/text/Json.h"

namespace {
constexpr size_t kAppKeyLength = 8;
constexpr double kMaxSeconds = 120.0;

// `out` enters holding the default and doubles as the fallback: starting from 5, a value of 120 is
// taken, while 121 or -1 logs a warning and leaves 5.
void ReadSeconds(const JsonValue& o, const char* key, double& out) {
    double v = o.GetDouble(key, out);
    if (v >= 0.0 && v <= kMaxSeconds) out = v;
    else Debug::LogWarning("ad mediation: ", key, " out of range; using ", out);
}
}  // namespace

bool AdMediationSettings::IsValidAppKey(const std::string& key) {
    if (key.size() != kAppKeyLength) return false;
    // The cast is needed because isxdigit is undefined for negative values, which a plain char can
    // hold.
    for (char c : key)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

AdMediationSettings AdMediationSettings::FromJson(const JsonValue& o) {
    AdMediationSettings s;
    if (!o.IsObject()) return s;
    s.appKey = o.GetString("appKey", "");
    ReadSeconds(o, "loadSeconds", s.loadSeconds);
    ReadSeconds(o, "videoSeconds", s.videoSeconds);
    ReadSeconds(o, "interstitialSeconds", s.interstitialSeconds);
    s.failInterstitial = o.GetBool("failInterstitial", s.failInterstitial);
    s.failRewarded = o.GetBool("failRewarded", s.failRewarded);
    s.failShow = o.GetBool("failShow", s.failShow);
    s.closeEarly = o.GetBool("closeEarly", s.closeEarly);
    return s;
}

AdMediationSettings AdMediationSettings::Load(const std::string& settingsFile) {
    JsonValue section;
    if (!SettingsSection::Read(settingsFile, "adMediation", section)) return {};
    return FromJson(section);
}
