#pragma once
// The player's profile: name, rank and points, gold, outfit indices, settings and difficulty,
// mirrored from the preferences store (one key per value). Every scene has one on "PlayerData".
#include <string>

#include "platform/core/Core.h"

class SavePlayerData : public Behaviour {
public:
    /// The most recently created profile component.
    static SavePlayerData* instance;
    /// Name of the first-start key.
    static inline const std::string InitString = "InitValuesA";

    int Startup = 0;
    int head = 0;
    int shoes = 0;
    int pant = 0;
    int jacket = 0;
    int hat = 0;
    int coin = 0;
    int rank = 0;
    int GoldCoin = 0;
    int GraphicsQuility = 0;
    int ColorGrading = 0;
    float Cam = 0.0f;
    float Brightness = 0.0f;
    float AimIron = 0.0f;
    float AimHD = 0.0f;
    float Aim2X = 0.0f;
    float Aim4X = 0.0f;
    float AimAsist = 0.0f;
    float SFX = 0.0f;
    float MUSIC = 0.0f;
    int Rate = 0;
    int maskON = 0;
    int FPS = 0;
    std::string Name;
    int Bloom = 0;
    bool loaded = false;
    int DifficultyLevel = 0;
    std::string _LangId = "LANG";

    SavePlayerData();
    ~SavePlayerData() override;

    /// First-start initialisation; does nothing once "InitValuesA" is non-zero.
    void START();
    /// Reads every profile key into its field.
    void load();
    /// Writes the legacy outfit keys, "Rate" and "MaskON"; flushes.
    void save();
    /// Writes the thirteen settings keys; flushes.
    void SaveSetting();
    void SaveCoin();
    void SaveRank();
    void SaveGold();
    /// Writes "HardMode" without flushing.
    void SaveDiffL();
    /// Sets `Name` and writes "NAME" without flushing.
    void saveName(const std::string& NAME);
    std::string loadName();
    /// `coin` += a, then SaveCoin().
    void addCoin(int a);
    int getAura();
    void AddAura(int v);
    /// Spends one aura charge (no lower bound here) and returns the new count.
    int useAura();
    void SaveLanguage(const std::string& s);
    std::string GetLanguage();
    bool isLoaded() const { return loaded; }

    /// The rank points needed to leave `rank`.
    static int LevelUpFor(int rank);
};
