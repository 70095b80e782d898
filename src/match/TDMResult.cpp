/*
 * Collects fighters through AddResult into one list per team, then ShowResult empties those lists
 * into fixed rows, best first, and shows the board. SetScore fills the score and the outcome
 * separately and does not depend on the lists. Fighters must be added before ShowResult, which
 * clears whatever it did not place.
 */
#include "match/TDMResult.h"

#include <cmath>

namespace {
constexpr int kRowsPerTeam = 4;
constexpr int kRedFirstRow = 4;
constexpr double kRoundSlack = 1e-9;  // 0.35 is stored just below itself and still rounds up

// Takes the entry with the most kills (the first on ties) out of `team`.
TDMResult::result TakeBest(std::vector<TDMResult::result>& team) {
    // `team` must not be empty, as its first entry is read unchecked; ShowResult tests that before
    // calling.
    size_t best = 0;
    for (size_t k = 1; k < team.size(); ++k)
        if (team[k].kill > team[best].kill) best = k;
    TDMResult::result r = team[best];
    team.erase(team.begin() + static_cast<std::ptrdiff_t>(best));
    return r;
}
}  // namespace

std::string TDMResult::FormatRatio(double value) {
    if (!(value > 0.0)) return "";  // also NaN
    // Rounds to whole tenths: 1.25 gives 13 and so "1.3", while 0.04 gives 0 and so an empty text.
    const long long tenths = static_cast<long long>(std::floor(value * 10.0 + 0.5 + kRoundSlack));
    std::string s;
    if (tenths / 10 > 0) s = std::to_string(tenths / 10);
    if (tenths % 10 != 0) s += "." + std::to_string(tenths % 10);
    return s;
}

void TDMResult::AddResult(SpritePtr pic, const std::string& NAME, int kill, int die, int team) {
    result r{std::move(pic), NAME, kill, die};
    if (team == 2) redTeam.push_back(std::move(r));
    else if (team == 1) blueTeam.push_back(std::move(r));
}

void TDMResult::SetScore(int BLUE, int RED) {
    // Judged from blue's side; a draw shows Defeat.
    const bool won = RED < BLUE;
    if (Victory) Victory->SetActive(won);
    if (Defeat) Defeat->SetActive(!won);
    if (RedCount) RedCount->SetText(std::to_string(RED));
    if (BlueCount) BlueCount->SetText(std::to_string(BLUE));
}

void TDMResult::ShowResult() {
    auto fill = [this](std::vector<result>& team, int firstRow, const char* side) {
        for (int k = 0; k < kRowsPerTeam; ++k) {
            if (team.empty()) {
                Debug::LogWarning("TDMResult: the ", side, " team has only ", k, " fighters");
                // Blanks the row so that it keeps nothing from the scene or an earlier result.
                SetResultValue(firstRow + k, nullptr, "", "", "");
                continue;
            }
            const result r = TakeBest(team);
            // The added 1 avoids dividing by zero: 5 kills give 5 with no deaths and 2.5 with one.
            const double kd = static_cast<double>(r.kill) / static_cast<double>(r.die + 1);
            SetResultValue(firstRow + k, r.pic, r.name, std::to_string(r.kill), FormatRatio(kd));
        }
    };
    fill(blueTeam, 0, "blue");
    fill(redTeam, kRedFirstRow, "red");
    blueTeam.clear();
    redTeam.clear();
    gameObject()->SetActive(true);
}

void TDMResult::SetResultValue(int id, SpritePtr pic, const std::string& NAME, const std::string& kill,
                               const std::string& kd) {
    // Gives null for an id outside the list, so the four lists may differ in length.
    auto at = [id](auto& list) { return id >= 0 && id < static_cast<int>(list.size()) ? list[id].get() : nullptr; };
    if (Image* img = at(pics)) img->sprite = std::move(pic);
    if (Text* t = at(Names)) t->SetText(NAME);
    if (Text* t = at(Kills)) t->SetText(kill);
    if (Text* t = at(KD)) t->SetText(kd);
}
