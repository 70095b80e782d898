#pragma once
// TDMResult: the team-deathmatch result board: each team's four fighters by kills, with K/D, and the score.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class TDMResult : public Behaviour {
public:
    /// One fighter's line.
    struct result {
        SpritePtr pic;
        std::string name;
        int kill = 0;
        int die = 0;
    };

    std::vector<result> blueTeam;
    std::vector<result> redTeam;
    /// Rows 0 to 3 are blue, 4 to 7 red.
    std::vector<Ref<Image>> pics;
    std::vector<Ref<Text>> Names;
    std::vector<Ref<Text>> Kills;
    std::vector<Ref<Text>> KD;
    Ref<GameObject> Victory;
    Ref<GameObject> Defeat;
    Ref<Text> BlueCount;
    Ref<Text> RedCount;

    /// Team 1 goes to blue, team 2 to red, any other team nowhere.
    void AddResult(SpritePtr pic, const std::string& NAME, int kill, int die, int team);
    void SetScore(int BLUE, int RED);
    /// Fills the rows (each team's four best by kills), clears the lists and shows the board.
    void ShowResult();
    void SetResultValue(int id, SpritePtr pic, const std::string& NAME, const std::string& kill, const std::string& kd);

    /// A ratio written with at most one decimal and no leading zero: 0 -> "", 0.5 -> ".5", 2 -> "2", 1.25 -> "1.3".
    static std::string FormatRatio(double value);
};
