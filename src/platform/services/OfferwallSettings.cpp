/*
 * Turns the "offerwall" object of the settings file into a settings struct, starting from the
 * defaults so that a missing or rejected value keeps its default.
 */
#include "platform/services/OfferwallSettings.h"

#include "platform/core/Log.h"
#include "platform/services/SettingsSection.h"
#include "platform/text/Json.h"

namespace {
constexpr double kMaxDelaySeconds = 30.0;
constexpr int kMaxOfferValue = 100000;
}  // namespace

OfferwallSettings OfferwallSettings::FromJson(const JsonValue& o) {
    OfferwallSettings s;
    if (!o.IsObject()) return s;
    s.sdkKey = o.GetString("sdkKey", "");
    const double delay = o.GetDouble("delaySeconds", s.delaySeconds);
    // The range is closed, so 0 and 30 pass; 45 keeps 0.5 and logs a warning. NaN fails both
    // comparisons and also ends in the warning.
    if (delay >= 0.0 && delay <= kMaxDelaySeconds) s.delaySeconds = delay;
    else Debug::LogWarning("offerwall: delaySeconds out of range; using ", s.delaySeconds);
    // The fraction is cut off, so 12.9 becomes 12. A value outside 0 to 100000 keeps the default
    // without a warning, and startingBalance shares the same bounds.
    const int value = static_cast<int>(o.GetDouble("offerValue", s.offerValue));
    if (value >= 0 && value <= kMaxOfferValue) s.offerValue = value;
    const int start = static_cast<int>(o.GetDouble("startingBalance", s.startingBalance));
    if (start >= 0 && start <= kMaxOfferValue) s.startingBalance = start;
    s.failConnect = o.GetBool("failConnect", s.failConnect);
    s.failRequest = o.GetBool("failRequest", s.failRequest);
    s.noContent = o.GetBool("noContent", s.noContent);
    s.messageContent = o.GetBool("messageContent", s.messageContent);
    return s;
}

OfferwallSettings OfferwallSettings::Load(const std::string& settingsFile) {
    JsonValue section;
    if (!SettingsSection::Read(settingsFile, "offerwall", section)) return {};
    return FromJson(section);
}
