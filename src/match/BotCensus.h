#pragma once
// BotCensus: how many bots are active in the match now (spawned, on an active object, alive), for
// the run statistics and the benchmarks. Finds the match controller once per scene, not per call.
class GameController;

class BotCensus {
public:
    /// Active bots of this controller's match.
    static int Count(const GameController& gc);
    /// Active bots of the loaded match scene; 0 outside matches.
    static int ActiveBots();
};
