/*
 * Builds the games service settings from the settings file, checking values one at a time so that
 * a bad one costs only itself. Load parses the file and hands its section to FromJson, which
 * starts from the defaults and overwrites them with what passes. Rejected delays, folders and
 * leaderboard ids are logged and the earlier value stays.
 */
#include "platform/services/GamesServiceSettings.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/text/Json.h"

namespace {
constexpr double kMaxDelaySeconds = 30.0;
constexpr size_t kLeaderboardIdLength = 18;

void ReadBool(const JsonValue& o, const char* key, bool& out) { out = o.GetBool(key, out); }

void ReadBoardId(const JsonValue& o, const char* key, std::string& out) {
    // An absent key keeps the default silently; only an id that is present with the wrong length,
    // say 17 characters, earns the warning.
    if (!o.Has(key)) return;
    std::string id = o.GetString(key, out);
    if (id.size() != kLeaderboardIdLength) {
        Debug::LogWarning("games service: leaderboard id \"", key, "\" must have ", kLeaderboardIdLength,
                          " characters; keeping ", out);
        return;
    }
    out = id;
}

// A folder name only: no separators and no way out of the data folder.
bool IsPlainFolderName(const std::string& name) {
    // The two dot names contain no separator, so the loop below would let them through.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}
}  // namespace

GamesServiceSettings GamesServiceSettings::FromJson(const JsonValue& o) {
    GamesServiceSettings s;
    if (!o.IsObject()) return s;
    double delay = o.GetDouble("delaySeconds", s.delaySeconds);
    // Both ends are allowed: 0 and 30 are taken, 30.5 is not.
    if (delay >= 0.0 && delay <= kMaxDelaySeconds) s.delaySeconds = delay;
    else Debug::LogWarning("games service: delaySeconds out of range; using ", s.delaySeconds);
    ReadBool(o, "failSignIn", s.failSignIn);
    ReadBool(o, "failOpen", s.failOpen);
    ReadBool(o, "failRead", s.failRead);
    ReadBool(o, "failWrite", s.failWrite);
    ReadBool(o, "failScores", s.failScores);
    ReadBool(o, "autoSignIn", s.autoSignIn);
    std::string name = o.GetString("playerName", s.playerName);
    // An empty name is passed over without a warning, so the default player name stays.
    if (!name.empty()) s.playerName = name;
    std::string folder = o.GetString("folder", s.folder);
    if (IsPlainFolderName(folder)) s.folder = folder;
    else Debug::LogWarning("games service: folder must be a plain folder name; using ", s.folder);
    ReadBoardId(o, "winsLeaderboard", s.winsLeaderboard);
    ReadBoardId(o, "killsLeaderboard", s.killsLeaderboard);
    return s;
}

GamesServiceSettings GamesServiceSettings::Load(const std::string& settingsFile) {
    std::error_code ec;
    // The error_code overload does not throw; a file that is missing or cannot be examined gives
    // the defaults without a log line, unlike one that fails to parse.
    if (settingsFile.empty() || !std::filesystem::exists(settingsFile, ec)) return {};
    JsonValue root;
    std::string error;
    if (!Json::LoadFile(settingsFile, root, error)) {
        Debug::LogWarning("games service: settings not read (", error, "); using the defaults");
        return {};
    }
    const JsonValue* section = root.Find("gamesService");
    return section ? FromJson(*section) : GamesServiceSettings{};
}
