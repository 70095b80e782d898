#include "match/MatchStats.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Core.h"

namespace {
struct Figures {
    double dealt = 0.0;
    double taken = 0.0;
    bool reported = false;
};

Figures& Current() {
    static Figures f;
    return f;
}

// Bad figures (NaN, negative) from a broken damage source are not counted.
bool Countable(float v) { return std::isfinite(v) && v > 0.0f; }
}  // namespace

void MatchStats::BeginMatch() { Current() = Figures{}; }

void MatchStats::AddDealt(float damage, float healthLeft) {
    if (!Countable(damage) || !std::isfinite(healthLeft) || healthLeft < 0.0f) return;
    // A bot at 0 still lives and dies to any hit: the hit counts at least a point.
    Current().dealt += std::min(damage, std::max(healthLeft, 1.0f));
}

void MatchStats::AddTaken(float damage) {
    if (Countable(damage)) Current().taken += damage;
}

float MatchStats::dealt() { return static_cast<float>(Current().dealt); }
float MatchStats::taken() { return static_cast<float>(Current().taken); }

std::string MatchStats::FormatLine() {
    return "stats: dealt " + std::to_string(std::lround(Current().dealt)) + " damage, took " +
           std::to_string(std::lround(Current().taken)) + " damage in the match";
}

void MatchStats::EndMatch() {
    if (Current().reported) return;
    Current().reported = true;
    Debug::Log(FormatLine());
}
