#pragma once
// MainMenuV8: the menu scene's hub on "MenuCanvas": profile labels, mode and difficulty choice,
// name entry, settings entry, the first-start privacy notice, the rate request, rank promotion and
// the start of a match with its loading bar.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class SavePlayerData;
class MyCustomTab;
class StoreItem;
class AsyncOperation;

class MainMenuV8 : public Behaviour {
public:
    /// Main panel, settings panel (with its Settings component), 3D menu scenery.
    Ref<GameObject> Main;
    Ref<GameObject> SettingMenu;
    Ref<GameObject> Scene;
    /// Labels showing the gold balance.
    std::vector<Ref<Text>> CoinText;
    /// "coin/levelUp".
    Ref<Text> CoinSliderText;
    Ref<Slider> LevelUpSlider;
    /// Labels showing the diamond and second-currency balances.
    std::vector<Ref<Text>> moneyText;
    std::vector<Ref<Text>> VLCoinText;
    Ref<Text> AuraText;
    /// Shown level: stored rank + 1.
    Ref<Text> LevelText;
    Ref<Image> RankIcon;
    /// Rank badges by stored rank; the last one beyond the list. Must hold at least one.
    std::vector<SpritePtr> LevelSprite;
    /// Scene-loading progress, 0..1.
    Ref<Slider> LoadingBar;
    Ref<Image> StartButton;
    Ref<InputField> playerName;
    Ref<Text> PlayerNameText;
    /// Store tab contents: store items parent their tiles under the container of their type.
    Ref<Transform> HeadContainer, ShirtContainer, PantContainer, ShoesContainer, CapContainer, MaskContainer,
        CharacterContainer, UMP, M16, M416, SCARL, AKM, GROZA, Kar98, AWM, Shotgun, AUG, PISTOL, LootBoxUI,
        BagLevel1, BagLevel2, BagLevel3, EmoteView, AuraView, DeathEffectView;
    /// The store's single action button (its first child carries the caption).
    Ref<Button> UnlockButton;
    /// Privacy-notice and rate-request panels, each closed by its own buttons.
    Ref<GameObject> PrivicyP;
    Ref<GameObject> RateReq;
    /// Item granted for rating the game (unlocked for 10 days and worn at once).
    Ref<StoreItem> rateUnlockItem;
    /// The menu character; store items live beneath it.
    Ref<GameObject> player;
    /// Debug: raises the in-memory rank by one on the next frame.
    bool addRank = false;
    AudioClipPtr clickItem, equipItem, StartGame_clip;
    Ref<AudioSource> m_Audio;
    /// Current game mode, mirrored in "GameMode".
    int GameMode = 0;
    /// Difficulty tabs.
    Ref<MyCustomTab> DifficultyLevel;
    /// The aura item equipped once the first-start privacy notice is closed.
    Ref<StoreItem> Aura1;
    Ref<GameObject> LoadingScreen;
    /// Rank points needed for the next level.
    int levelUp = 100;
    Ref<GameObject> levelUPGUI;
    Ref<Image> levelSpriteImg;
    /// Game-mode tabs.
    Ref<MyCustomTab> BtFrame;
    /// Panels of which exactly one is shown (SetEnableObject).
    std::vector<Ref<GameObject>> Objects;
    /// Back buttons of the menu's own screens (crates, wheel, house advert): Escape presses the first shown.
    std::vector<Ref<Button>> backButtons;
    /// Address of the game's page in the app market (from the settings).
    std::string marketUrl;

    void OnEnable() override;
    void Update() override;

    /// Set-up, run each time the menu is enabled.
    void StartV();
    /// Refreshes every profile label.
    void UpdateLevelAndScore();
    /// Sets `levelUp` from the stored rank by the rank threshold table.
    void SetLevelUPValue();
    /// Rank promotion check; runs again 2 s later.
    void CheckLevelUp();
    void GetMode();
    void SetGameMode(int ModeG);
    void setHardMode(int vm);
    void StartGame();
    void updateName();
    void SavePlayerName();
    void LoadPlayerName();
    void LoadMyData();
    void OnClickSetting();
    void OnClickBack();
    void reEnable();
    void RateUs();
    void playClip(const AudioClipPtr& clip);
    void SetMoneyText(int Mn, int _VC);
    void SetEnableObject(int id);
    void exit();

    /// The match scene for a game mode: mode + 2 for 0..4, 7 for 5, 2 for anything else.
    static int SceneForMode(int mode);
    /// The running start routine's load, while one runs.
    std::shared_ptr<AsyncOperation> loading() const { return loading_; }

private:
    Routine LevelUpRoutine();
    Routine PrivacyRoutine();
    Routine RateRequestRoutine();
    Routine RateRewardRoutine();
    Routine StartRoutine();
    /// Escape leaves the screen on top: a message box, the settings, a side panel, else nothing.
    void HandleEscape();
    /// True while the main screen is what the player sees (no store, side panel or settings over it).
    bool MainScreenOnTop() const;

    Ref<SavePlayerData> playerData_;
    std::shared_ptr<AsyncOperation> loading_;
    bool starting_ = false;  // the start routine runs
};
