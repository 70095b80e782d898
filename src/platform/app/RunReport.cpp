/*
 * Keeps one process-wide record of the current match and formats it as the run's result line.
 * BeginMatch starts the record afresh, EndMatch freezes the match length, and the headless loop
 * polls the time since the end to decide when to stop. Match length is taken from the game clock,
 * the wait after the result from the real clock.
 */
#include "platform/app/RunReport.h"

#include <cstdio>

#include "platform/core/Core.h"

namespace {
struct State {
    std::string result = "none";
    int kills = 0;
    double matchStart = -1.0;
    double matchTime = 0.0;
    double endedAtReal = -1.0;
    bool ended = false;
};
State& S() {
    static State s;
    return s;
}
// Zero without an engine, so the report can be used when none exists.
double Now() { return Engine::TryCurrent() ? Time::ToSeconds(Engine::Current().clock().time) : 0.0; }
double RealNow() { return Engine::TryCurrent() ? Time::ToSeconds(Engine::Current().clock().realTime) : 0.0; }
}  // namespace

void RunReport::BeginMatch() {
    S() = State{};
    S().matchStart = Now();
}

void RunReport::SetKills(int kills) { S().kills = kills; }

void RunReport::EndMatch(const std::string& result, int kills) {
    State& s = S();
    s.result = result;
    s.kills = kills;
    s.ended = true;
    // Without a BeginMatch the start is still -1, and the clock's full reading is used.
    s.matchTime = s.matchStart >= 0 ? Now() - s.matchStart : Now();
    s.endedAtReal = RealNow();
    Debug::Log("match ended: ", result, " kills=", kills);
}

bool RunReport::matchEnded() { return S().ended; }
double RunReport::secondsSinceEnd() { return S().ended ? RealNow() - S().endedAtReal : -1.0; }
const std::string& RunReport::result() { return S().result; }
int RunReport::kills() { return S().kills; }

std::string RunReport::FormatLine() {
    const State& s = S();
    // After the end the frozen length is used: a match from 12.0 to 312.0 s prints 300.0 however
    // long the run goes on.
    const double t = s.ended ? s.matchTime : (s.matchStart >= 0 ? Now() - s.matchStart : 0.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", t);
    return "result: " + s.result + " kills=" + std::to_string(s.kills) + " time=" + buf;
}

void RunReport::Reset() { S() = State{}; }
