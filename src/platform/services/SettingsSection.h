#pragma once
// SettingsSection: reads one top-level object of the settings file for a service's settings.
#include <string>

class JsonValue;

struct SettingsSection {
    /// True with `out` = the object `name` of the file; false (quietly) when the file or the object
    /// is missing, and false with a warning when the file cannot be read.
    static bool Read(const std::string& settingsFile, const char* name, JsonValue& out);
};
