#pragma once
// RunReport: what a run tells at its end: the match result, the player's kills and the match time.
#include <string>

class RunReport {
public:
    /// A match scene started (its clock starts now).
    static void BeginMatch();
    static void SetKills(int kills);
    /// The match ended with "victory", "defeat", "tdm-victory" or "tdm-defeat".
    static void EndMatch(const std::string& result, int kills);
    static bool matchEnded();
    /// Real (simulated when headless) seconds since the match ended; negative when it has not.
    static double secondsSinceEnd();
    static const std::string& result();
    static int kills();
    /// "result: <result> kills=<K> time=<T>" (T in seconds of game time, one decimal).
    static std::string FormatLine();
    static void Reset();
};
