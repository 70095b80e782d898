#pragma once
// GameController: the hub of one match. Loads the profile, names and spawns the bots, gives one bot
// its think step per physics step, counts the living and the dead, decides victory or defeat, plays
// the end sequences and pays the rewards.
#include <string>
#include <vector>

#include "bots/KdTree.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class AIController;
class PlayerHealthManager;
class RewerdMsg;
class adManager;
class MapController;
class WeaponItemSpawner;
class Zone;
class Killer;
class SavePlayerData;
class TDMResult;
class InteractiveWeapon;

class GameController : public Behaviour {
public:
    // Interface objects.
    Ref<Text> EnemyCounter;
    Ref<Text> coin;
    Ref<Text> level;
    Ref<Text> Kill;
    Ref<GameObject> levelFinished;
    Ref<GameObject> levelLose;
    AudioClipPtr LevelFinish;
    AudioClipPtr LoseClip;
    Ref<RewerdMsg> RMSG;
    Ref<GameObject> PickViewRoot;
    Ref<GameObject> ButtomSample;
    Ref<GameObject> EditableControl;
    std::vector<SpritePtr> LevelSprite;
    // Team-deathmatch interface.
    Ref<Text> BlueText;
    Ref<Text> RedText;
    Ref<Text> TimerText;
    Ref<Text> tdmKill;
    /// The line-up screen and its 8 entries (0 the player, 1 to 7 the bots), each with a child
    /// image "Logo" and a child text "Text".
    Ref<GameObject> vsCanvas;
    std::vector<Ref<GameObject>> vsNames;
    /// The count-down panel: a fill image with a child text.
    Ref<GameObject> CountDownObj;
    /// Count-down voices: index n is played for n, index 0 at "GO".
    std::vector<AudioClipPtr> NumClip;
    Ref<GameObject> TDM_Vitory;
    Ref<GameObject> TDM_Lose;
    AudioClipPtr TDMWin;
    AudioClipPtr TDMLose;
    Ref<TDMResult> resultsView;

    // Scene references.
    Ref<PlayerHealthManager> player;
    Ref<GameObject> EnemysGroup;
    Ref<GameObject> EnemySample;
    Ref<Transform> AirCraft;
    std::vector<Ref<Transform>> SpawnP;
    /// Weapon templates (inactive) handed out in team deathmatch, indexed like the bots' kit list.
    std::vector<Ref<InteractiveWeapon>> weapons;

    // Found at start.
    Ref<AudioSource> audio;
    Ref<adManager> myAd;
    Ref<MapController> map;
    Ref<WeaponItemSpawner> ItemSpawner;
    Ref<Zone> zone;
    Ref<Killer> killFeed;
    Ref<SavePlayerData> playerData;
    Ref<Transform> camera;

    // Match state.
    std::vector<Ref<AIController>> enemy;
    KdTree<Transform> allPlayers{false};
    std::vector<std::string> array;
    int TotalEnemyCount = 49;
    /// Benchmarks only (never set by the game): above 0, the most bots alive at once from the
    /// start, in place of the rule (3 to 6 by graphics quality, 20 from zone phase 3 on).
    int benchmarkBotLimit = 0;
    int live = 0;
    int Killed = 0;
    int KILL = 0;
    int levelUp = 100;
    bool playerAlive = true;
    bool enemyAlive = true;
    bool SpawnEnemy = true;
    bool SpwnFromPlan = false;
    bool PlayerJumped = false;
    bool SpawnFinished = false;
    bool CanDie = false;
    bool NoCount = false;
    int HardMode = 0;
    int i = 0;
    int A = 0;

    // Team deathmatch.
    bool TDM_Mode = false;
    int TDMTimer = 5;
    int TDM_TimeSec = 900;
    int TDM_Objective = 40;
    int RedCount = 0;
    int BlueCount = 0;
    std::vector<Ref<AIController>> team1;
    std::vector<Ref<AIController>> team2;
    bool tdmFinished = false;
    bool customWeapon = false;
    int customWeaponID = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Match events.
    void killledEnemy(int team, const std::string& Ename);
    void addCoin(int C);
    void EnemyKilledByPlayer();
    void playerDie();
    std::string getRandomName();
    SpritePtr getLevelSprite(int Rank) const;
    Vector3 RandomNearItem(float lessDistance, float Distance);
    /// `RandomNearItem(30, 500)` drawn again (a few times at most) while a living bot stands there.
    Vector3 FreeSpawnPoint();
    /// A ground point within `radius` of the player (straight down from 2000 m), or the player's position.
    Vector3 RandomLocation(float radius);
    void ClickLobby();
    SavePlayerData* getPlayerData() const { return playerData.get(); }
    MapController* getMap() const { return map.get(); }
    Zone* GetZone() const { return zone.get(); }
    WeaponItemSpawner* getItemSpawner() const { return ItemSpawner.get(); }

    /// Fills `array` with the 86 bot display names.
    void fillName();
    /// `levelUp` from the profile's rank.
    void SetLevelUPValue();
    /// Victory check: every spawned bot dead while the player lives.
    void CheckWin();
    /// Refreshes the counter of the living out of all participants.
    void RefreshCounter();

    // Team deathmatch.
    /// Clock step: one second off the match clock, shown as mm:ss, then the end check.
    void CountDown();
    /// Shows both scores and the player's kills, then the end check.
    void UpdateTDMText();
    /// Starts the victory or defeat sequence when a team reached the objective or the clock ran out.
    void CheckTDMStatus();
    /// Fills the result board with everyone's kills and deaths and shows it; bots stop thinking.
    void ShowResult();
    /// Gives the player a copy of weapon template `dd` with 200 rounds in reserve.
    void GiveWeaponPlayer(int dd);
    /// Brings the dead player back at spawn point 0 with the weapons of his long slots.
    void PlayerReset();
    /// mm:ss of the match clock ("14:59"); a clock run out shows "00:00".
    static std::string ClockText(int seconds);

    /// The built-in bot names.
    static const std::vector<std::string>& BotNames();

private:
    Routine EnemySpawner();
    Routine win();
    Routine lose();
    void StopZone();
    Routine TdmSpawn();
    Routine TdmClock();
    Routine TDM_Win();
    Routine TDM_Los();
    Routine PlayerResetLater();
    Routine GiveWeaponLater(int dd);
    bool tdmEnding = false;  // an end sequence has started
};
