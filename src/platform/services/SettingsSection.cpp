/*
 * Loads the settings file and copies out one named object; `out` is written only on success, so
 * callers can fall back to their defaults on false.
 */
#include "platform/services/SettingsSection.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/text/Json.h"

bool SettingsSection::Read(const std::string& settingsFile, const char* name, JsonValue& out) {
    std::error_code ec;
    // With the error code, a failing existence check counts as a missing file instead of throwing.
    if (settingsFile.empty() || !std::filesystem::exists(settingsFile, ec)) return false;
    JsonValue root;
    std::string error;
    if (!Json::LoadFile(settingsFile, root, error)) {
        Debug::LogWarning("settings: \"", name, "\" not read (", error, "); using the defaults");
        return false;
    }
    const JsonValue* section = root.Find(name);
    if (!section || !section->IsObject()) return false;
    out = *section;
    return true;
}
