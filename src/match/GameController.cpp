#include "match/GameController.h"

#include "ads/adManager.h"
#include "bots/AIController.h"
#include "combat/PlayerHealthManager.h"
#include "loot/WeaponItemSpawner.h"
#include "match/Killer.h"
#include "match/MapController.h"
#include "match/Zone.h"
#include "menu/RewerdMsg.h"
#include "platform/app/RunReport.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/SavePlayerData.h"

namespace {
constexpr int kNameCount = 86;
constexpr int kMaxBotsLate = 20;    // bots alive at once from zone phase 3 on
constexpr int kLatePhase = 3;
constexpr float kSpawnMinWait = 0.3f;
constexpr float kSpawnMaxWait = 0.6f;
constexpr float kGroundBotArmDelay = 2.0f;
}  // namespace

const std::vector<std::string>& GameController::BotNames() {
    static const std::vector<std::string> names = {
        "ShadowFang",   "NightRaven",   "IronVyper",    "GhostRider99", "BlazeStorm",   "FrostByte",
        "SilentKnife",  "RogueHunter",  "CrimsonWolf",  "DeadEyeDan",   "ToxicMamba",   "VenomStrike",
        "SkullCrusher", "ThunderClap",  "NeonNinja",    "PixelSniper",  "DarkMatter",   "StormBreaker",
        "WildCobra",    "LoneWolfX",    "BulletProof",  "SteelTitan",   "HeadHunterZ",  "RapidFire",
        "ZeroGravity",  "MadMax007",    "KillerQueen",  "SavageBeast",  "LuckyShot",    "CyberPunk",
        "DesertEagle",  "JungleKing",   "SkyFall",      "BlackMamba",   "IceCold",      "FireStarter",
        "QuickScope",   "NoMercy",      "SniperWolf",   "RedDragon",    "StealthOps",   "WarMachine",
        "BattleBorn",   "TigerClaw",    "OmegaForce",   "AlphaStrike",  "NovaBlast",    "SpectreX",
        "CaptainChaos", "Grimlock",     "ViperVenom",   "HawkEye",      "PhantomX",     "RazorEdge",
        "शेरखान",       "बाहुबली",       "अर्जुन007",     "राजा_गेमर",     "तूफ़ान",         "योद्धा",
        "भैरव",          "शिकारी",        "वीरू",          "ᴋɪɴɢ ꜱʟᴀʏᴇʀ", "ꜱʜᴀᴅᴏᴡ",       "★Legend★",
        "☠Reaper☠",    "⚡Flash⚡",      "♛Royal♛",      "✦Nova✦",       "『Sniper』",    "𝕯𝖆𝖗𝖐",
        "𝓢𝓽𝓸𝓻𝓶",        "ＶＩＰＥＲ",     "ƤƦƠ_ƓӒMƐƦ",    "†Hunter†",     "꧁Ghost꧂",    "亗Killer亗",
        "◥Blade◤",     "»Rex«",        "ZΞUS",         "ŁØŘĐ",         "ѕтяιкєя",      "₦ł₦JΔ",
        "ᗩᑭᗴ᙭",         "Ǥ๏๔",
    };
    return names;
}

void GameController::fillName() {
    array = BotNames();
    if (static_cast<int>(array.size()) != kNameCount)
        Debug::LogError("GameController: the bot name list holds ", array.size(), " names, expected ", kNameCount);
}

std::string GameController::getRandomName() {
    if (array.empty()) {
        // Asking for more names than the list holds would break a match; fall back to a numbered name.
        Debug::LogWarning("GameController: no bot names left");
        return "Bot" + std::to_string(Random::Range(100, 1000));
    }
    const int index = Random::Range(0, static_cast<int>(array.size()));
    std::string name = array[index];
    array.erase(array.begin() + index);
    return name;
}

void GameController::SetLevelUPValue() { levelUp = SavePlayerData::LevelUpFor(playerData ? playerData->rank : 0); }

void GameController::Start() {
    audio = GetComponentInChildren<AudioSource>();
    myAd = GetComponentInChildren<adManager>();
    map = Object::FindObjectOfType<MapController>();
    ItemSpawner = Object::FindObjectOfType<WeaponItemSpawner>();
    zone = Object::FindObjectOfType<Zone>();
    killFeed = Object::FindObjectOfType<Killer>();
    playerData = Object::FindObjectOfType<SavePlayerData>();

    if (playerData) {
        playerData->START();
        playerData->load();
    }
    SetLevelUPValue();
    if (level) level->SetText(std::to_string((playerData ? playerData->rank : 0) + 1));
    if (coin) coin->SetText(std::to_string(playerData ? playerData->coin : 0) + " / " + std::to_string(levelUp));

    fillName();

    CanDie = true;
    if (TDM_Mode) {
        // Team-deathmatch spawning, clock and score come with that mode.
        CanDie = false;
    } else if (SpawnEnemy) {
        StartCoroutine(EnemySpawner());
    }

    if (EditableControl) EditableControl->SetActive(true);
    live = TotalEnemyCount;
    if (player && playerData) player->gameObject()->SetName(playerData->Name);
    HardMode = PlayerPrefs::GetInt("HardMode");

    if (GameObject* cam = GameObject::FindWithTag("MainCamera")) camera = cam->transform();
    if (player) allPlayers.Add(player->transform());
    RunReport::BeginMatch();
}

Routine GameController::EnemySpawner() {
    const int quality = playerData ? playerData->GraphicsQuility : 0;
    int max = (quality >= 0 && quality <= 2) ? quality + 3 : 6;
    Debug::LogWarning("Max Player ", max);
    int CC = 0;
    co_await WaitForSeconds(1);
    while (!PlayerJumped) co_await WaitForSeconds(0.1);

    std::vector<Ref<AIController>> pool;
    for (int n = 0; n < TotalEnemyCount; ++n) {
        GameObject* copy = EnemySample ? Object::Instantiate(EnemySample.get(), Vector3::zero(), Quaternion::identity())
                                       : nullptr;
        AIController* bot = copy ? copy->GetComponent<AIController>() : nullptr;
        if (!bot) {
            Debug::LogError("GameController: the bot template is missing or has no AIController");
            break;
        }
        pool.emplace_back(bot);
    }

    for (;;) {
        if (live <= 0) {
            SpawnFinished = true;
            co_return;
        }
        if (zone && zone->CZone >= kLatePhase) max = kMaxBotsLate;
        if (benchmarkBotLimit > 0) max = benchmarkBotLimit;
        co_await WaitForSeconds(Random::Range(kSpawnMinWait, kSpawnMaxWait));
        const Vector3 p = RandomNearItem(30, 500);
        if (live >= 1 && static_cast<int>(enemy.size()) < max) {
            if (pool.empty()) {
                Debug::LogError("GameController: no bot left in the pool; ", live, " bots were never spawned");
                live = 0;
                continue;
            }
            Vector3 spawnPoint = p + Vector3(0, 1, 0);
            const bool fromAircraft = CC < max && AirCraft;
            if (fromAircraft && SpwnFromPlan) spawnPoint = AirCraft->position();

            Ref<AIController> bot = pool.front();
            pool.erase(pool.begin());
            if (!bot) continue;
            GameObject* go = bot->gameObject();
            if (EnemysGroup) go->transform()->SetParent(EnemysGroup->transform(), true);
            go->transform()->SetPosition(spawnPoint);
            go->SetName(getRandomName());
            bot->controller = this;
            enemy.push_back(bot);
            bot->team = CC + 2;
            bot->HardMode = HardMode;
            go->SetActive(true);
            live -= 1;
            CC += 1;
            // A ground bot is armed 2 s after it appears, and the next bot waits for that.
            if (!fromAircraft) {
                co_await WaitForSeconds(kGroundBotArmDelay);
                if (bot) bot->GiveWeapon();
            }
        }
    }
}

void GameController::FixedUpdate() {
    if (tdmFinished || enemy.empty()) return;
    if (enemy.size() == 1) {
        if (AIController* bot = enemy[0].get()) bot->Update1();
        return;
    }
    if (A >= static_cast<int>(enemy.size())) A = 0;
    if (AIController* bot = enemy[A].get()) bot->Update1();
    A += 1;
}

void GameController::Update() {
    i = i + 1;
    if (i > 99) i = 0;
    if (i % 3 == 0) RefreshCounter();
    if (i % 4 == 0 && !TDM_Mode && SpawnFinished) CheckWin();
}

void GameController::RefreshCounter() {
    if (!EnemyCounter) return;
    const int playerLives = (player && player->Health >= 0.0f) ? 1 : 0;
    EnemyCounter->SetText(std::to_string(TotalEnemyCount + playerLives - Killed) + "/" +
                          std::to_string(TotalEnemyCount + 1));
}

void GameController::CheckWin() {
    if (enemyAlive && enemy.empty() && playerAlive) {
        enemyAlive = false;
        Debug::Log("No Enimy");
        StartCoroutine(win());
    }
}

void GameController::StopZone() {
    if (Zone* z = Object::FindObjectOfType<Zone>()) {
        z->StopDamage();
        z->SetEnabled(false);
    }
}

Routine GameController::win() {
    StopZone();
    co_await WaitForSeconds(3);
    co_await WaitForSeconds(1);
    if (levelFinished) levelFinished->SetActive(true);
    if (audio && LevelFinish) {
        audio->clip = LevelFinish;
        audio->Play();
    }
    co_await WaitForSeconds(3);
    if (myAd) myAd->ShowInterstitial();
    co_await WaitForSeconds(1);
    if (myAd) {
        myAd->ReqUnlockAd("EndingAd");
        co_await WaitUntil([this] { return !myAd || myAd->Closed; });
    }
    co_await WaitForSeconds(0.5);
    const bool watched = myAd && myAd->CompleteAd;
    if (RMSG) {
        RMSG->gameObject()->SetActive(true);
        RMSG->Show(KILL * 10, 50, KILL, watched ? 10 : 0);
    }
    NoCount = true;
    addCoin(KILL * 10 + 50);
    PlayerPrefs::SetInt("TotalWin", PlayerPrefs::GetInt("TotalWin") + 1);
    PlayerPrefs::SetInt("TotalKill", PlayerPrefs::GetInt("TotalKill") + KILL);
    RunReport::EndMatch("victory", KILL);
}

Routine GameController::lose() {
    StopZone();
    co_await WaitForSeconds(1);
    if (GameObject* music = GameObject::Find("Musics")) {
        if (AudioSource* src = music->GetComponent<AudioSource>()) {
            src->Stop();
            src->clip = LoseClip;
            src->Play();
        }
    }
    if (levelLose) levelLose->SetActive(true);
    co_await WaitForSeconds(3);
    if (myAd) myAd->ShowInterstitial();
    co_await WaitForSeconds(1);
    co_await WaitForSeconds(0.5);
    if (RMSG) {
        RMSG->gameObject()->SetActive(true);
        RMSG->Show(KILL * 5, 0, KILL, 0);
    }
    NoCount = true;
    addCoin(KILL * 5);
    PlayerPrefs::SetInt("TotalKill", PlayerPrefs::GetInt("TotalKill") + KILL);
    RunReport::EndMatch("defeat", KILL);
}

void GameController::killledEnemy(int /*team*/, const std::string& /*Ename*/) {
    if (!TDM_Mode) Killed += 1;
}

void GameController::addCoin(int C) {
    if (playerData) {
        playerData->coin += C;
        playerData->SaveCoin();
        playerData->GoldCoin += 1;
        playerData->SaveGold();
    }
    SetLevelUPValue();
    if (!NoCount) KILL += 1;
    if (Kill) Kill->SetText(std::to_string(KILL));
    NoCount = false;
    RunReport::SetKills(KILL);
}

void GameController::EnemyKilledByPlayer() {
    KILL += 1;
    RunReport::SetKills(KILL);
}

void GameController::playerDie() {
    playerAlive = false;
    if (!TDM_Mode) StartCoroutine(lose());
}

SpritePtr GameController::getLevelSprite(int Rank) const {
    if (LevelSprite.empty()) return nullptr;
    if (Rank < 0) Rank = 0;
    if (Rank >= static_cast<int>(LevelSprite.size())) Rank = static_cast<int>(LevelSprite.size()) - 1;
    return LevelSprite[Rank];
}

Vector3 GameController::RandomNearItem(float /*lessDistance*/, float Distance) {
    const Vector2 r = Random::insideUnitCircle() * Distance;
    const Vector3 centre = camera ? camera->position() : (player ? player->transform()->position() : Vector3::zero());
    const Vector3 p = centre + Vector3(r.x, 0.0f, r.y);
    Transform* nearest = ItemSpawner ? ItemSpawner->itemPlacer.FindClosest(p) : nullptr;
    if (!nearest) {
        Debug::LogError("GameController: no loot spawn point to place a bot near; using a random point");
        return p;
    }
    return nearest->position();
}

Vector3 GameController::RandomLocation(float radius) {
    const Vector3 r = Random::insideUnitSphere() * radius;
    const Vector3 base = player ? player->transform()->position() : Vector3::zero();
    const Vector3 from(base.x + r.x, 2000.0f, base.z + r.z);
    RaycastHit hit;
    if (Physics::Raycast(from, Vector3::down(), hit, 5000.0f, Physics::AllLayers)) return hit.point;
    return base;
}

void GameController::ClickLobby() { SceneManager::LoadScene(1); }
