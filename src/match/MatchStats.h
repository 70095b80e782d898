#pragma once
// MatchStats: what the human player's fights came to in one match: damage dealt to bots and taken.
// The damage entries add to it; the match logs the figures once, when its result is known.
#include <string>

class MatchStats {
public:
    /// A match started: the figures go back to zero.
    static void BeginMatch();
    /// A hit by the player on a living bot; `healthLeft` is what the bot had before it, so a
    /// finishing shot counts only what it took.
    static void AddDealt(float damage, float healthLeft);
    /// A hit on the player (health and helmet points alike).
    static void AddTaken(float damage);
    static float dealt();
    static float taken();
    /// "stats: dealt D damage, took T damage in the match" (whole points, rounded).
    static std::string FormatLine();
    /// Logs FormatLine() the first time it is called after BeginMatch.
    static void EndMatch();
};
