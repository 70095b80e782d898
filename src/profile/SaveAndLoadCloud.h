#pragma once
// SaveAndLoadCloud: the game side of the cloud save: builds the record from the profile, merges a
// loaded record into it (higher rank, rating and gold win; name, diamonds, second currency and the
// totals come from the cloud), keeps the menu's currency labels current and reports the totals.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/CloudData.h"

class SavePlayerData;
class StoreItem;
class MainMenuV8;

class SaveAndLoadCloud : public Behaviour {
public:
    /// Local file merged by LoadOffline (in the data folder; never written by the game).
    static inline const std::string OfflineFile = "CloundData.txt";

    Ref<SavePlayerData> player;
    /// Root of the character hierarchy; its store items re-read their ownership after a load.
    Ref<GameObject> playerObject;
    CloudData _data;
    /// The menu's start button; unusable while the games service is busy.
    Ref<Button> StartButton;
    /// Menu whose name labels are refreshed after a load.
    Ref<MainMenuV8> menuC;
    /// Diamonds and second currency (the only copies), gold as last seen in the profile.
    int Money = 0;
    int VC = 0;
    int GoldCoin = 0;
    /// Totals already reported to the leaderboards.
    int TotalWin = 0;
    int TotalKill = 0;
    Ref<Text> totalWin;
    Ref<Text> totalKill;
    /// The menu whose currency labels are kept current (found when empty).
    Ref<MainMenuV8> menu;
    int OldMoney = -10;
    int oldVC = -10;
    int SEC = 10;
    /// The last record text sent.
    std::string str;

    /// The component of the scene (looked up when none has registered).
    static SaveAndLoadCloud* Instance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Saves after waiting up to about 5 s for a sign-in.
    void StartSaving();
    void DirectSave();
    /// Builds the record from the profile and hands its text to the saved game.
    void SaveData();
    /// Reads the saved game and merges it.
    void loadData();
    /// Merges the local file "CloundData.txt" (made empty when missing).
    void LoadOffline();
    /// Merges a record text into the profile.
    void Loaded(const std::string& str1);
    /// Records a bought character.
    void UnlockItems(StoreItem* item);
    /// Add to the reported totals and report them.
    void AddWin(int C);
    void AddKill(int C);
    /// Spend gold (saved with the profile), second currency or diamonds; none saves the record.
    void CunsumeGoldCoin(int Coin);
    void CunsumeVCCoin(int Coin);
    void CunsumeDiamond(int Coin);
    void ShowLeaderboard();
    void ShowWINLeaderboard();
    void ShowKillLeaderboard();

private:
    Routine CheckLogin();
    void RefreshTotals(int pendingWins, int pendingKills);
    SavePlayerData* Profile();
    static SaveAndLoadCloud* instance_;
};
