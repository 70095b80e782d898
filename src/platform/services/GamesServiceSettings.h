#pragma once
// GamesServiceSettings: how the local games service behaves, from the "gamesService" object of the
// settings file: its delay, its failure switches (for tests and for players who want to play signed
// out), its folder and the two leaderboard ids.
#include <string>

class JsonValue;

struct GamesServiceSettings {
    /// Seconds of real time before an operation completes.
    double delaySeconds = 0.3;
    /// Failure switches: a refused sign-in, and failing opens, reads, writes and score reports.
    bool failSignIn = false;
    bool failOpen = false;
    bool failRead = false;
    bool failWrite = false;
    bool failScores = false;
    /// Sign the player in silently when the service is activated.
    bool autoSignIn = false;
    /// The local player's name on leaderboards.
    std::string playerName = "Player";
    /// Folder under the data folder that holds the saved games and boards.
    std::string folder = "games";
    /// Leaderboard ids: 18 characters each.
    std::string winsLeaderboard = "LBislandstrikeWINS";
    std::string killsLeaderboard = "LBislandstrikeKILL";

    /// Reads the members present in `object` (others keep their defaults); members of the wrong type
    /// are logged and ignored.
    static GamesServiceSettings FromJson(const JsonValue& object);
    /// Reads the "gamesService" object of the settings file; a missing file gives the defaults,
    /// a damaged one is logged and gives the defaults.
    static GamesServiceSettings Load(const std::string& settingsFile);
};
