/*
 * Runs a match from loading the profile to reporting its result, in one of two modes picked by
 * TDM_Mode. In the survival mode EnemySpawner feeds pooled bots into enemy while Update polls for
 * a win, and the player's death starts lose. In deathmatch TdmSpawn stages the line-up, the bots
 * and the count-down; after that, score changes and the clock both go through CheckTDMStatus,
 * which starts one ending and so ShowResult. The sequences are coroutines, so objects can vanish
 * during their waits and are tested again afterwards.
 */
#include "match/GameController.h"

#include "ads/adManager.h"
#include "bots/AIController.h"
#include "combat/InteractiveWeapon.h"
#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "loot/WeaponItemSpawner.h"
#include "match/Killer.h"
#include "match/MapController.h"
#include "match/MatchStats.h"
#include "match/TDMResult.h"
#include "match/Zone.h"
#include "menu/RewerdMsg.h"
#include "platform/app/RunReport.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/SavePlayerData.h"

namespace {
// Checked against the list in fillName; change both together.
constexpr int kNameCount = 86;
constexpr int kMaxBotsLate = 20;    // bots alive at once from zone phase 3 on
constexpr int kLatePhase = 3;
constexpr float kSpawnMinWait = 0.3f;
constexpr float kSpawnMaxWait = 0.6f;
constexpr float kGroundBotArmDelay = 2.0f;
// Ground bots are spread over the loot points: a point with a living bot this close (metres, on the
// ground plane) is drawn again, a few times at most.
constexpr float kSpawnSpacing = 5.0f;
constexpr int kSpawnDraws = 8;

// Team deathmatch.
constexpr int kTdmBots = 7;           // three blue bots beside the player, four red
constexpr int kTdmBlueBots = 3;
constexpr int kTdmCountFrom = 10;
constexpr int kRankIconDraw = 23;     // line-up rank icons are drawn from 0..22
constexpr float kLineUpSeconds = 5.0f;
constexpr float kBotArmWait = 0.5f;
constexpr float kBotNextWait = 0.1f;
constexpr int kEndingAdBonus = 10;  // paid on top of a victory when the ending advert was watched to its end
constexpr float kFillStep = 0.05f;    // the count-down ring fills in 20 steps a second
constexpr int kGoFontSize = 70;
constexpr float kGoScaleFrom = 5.0f;
constexpr float kGoScaleStep = 0.5f;
constexpr float kGoHold = 2.0f;
constexpr float kFightSettle = 0.5f;
constexpr float kBannerSeconds = 5.0f;
constexpr float kPlayerRespawnDelay = 4.0f;
constexpr int kRespawnReserve = 200;  // rounds in reserve of a re-issued weapon
constexpr float kWeaponHandHeight = 1.0f;

// Puts a character on a spawn point, standing still.
void PlaceOn(GameObject* who, const Transform* spot) {
    if (!who || !spot) return;
    who->transform()->SetPositionAndRotation(spot->position(), spot->rotation());
    // Moving the body as well as the transform keeps physics from working with the old place, and
    // the zero velocity drops whatever motion the character arrived with.
    if (auto* body = who->GetComponent<Rigidbody>()) {
        body->SetPosition(spot->position());
        body->SetRotation(spot->rotation());
        body->SetVelocity(Vector3::zero());
    }
}

// Shows a line-up entry: its "Logo" image and its "Text".
void ShowVsEntry(GameObject* entry, const SpritePtr& logo, const std::string& name) {
    // TdmSpawn passes null for an entry the scene does not have; such a fighter is just not shown.
    if (!entry) return;
    if (Transform* t = entry->transform()->Find("Logo"))
        if (auto* img = t->gameObject()->GetComponent<Image>()) img->sprite = logo;
    if (Transform* t = entry->transform()->Find("Text"))
        if (auto* text = t->gameObject()->GetComponent<Text>()) text->SetText(name);
}
}  // namespace

// Built on the first call and shared afterwards. fillName copies it, since getRandomName takes
// names out of the controller's own list.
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

// Draws without replacement, so no list entry is handed out twice in a match; killledEnemy credits
// kills by name and depends on that. The numbered fallback runs from Bot100 to Bot999 and may
// repeat.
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
    // Comes after the load, because the threshold depends on the saved rank.
    SetLevelUPValue();
    if (level) level->SetText(std::to_string((playerData ? playerData->rank : 0) + 1));
    if (coin) coin->SetText(std::to_string(playerData ? playerData->coin : 0) + " / " + std::to_string(levelUp));

    // Has to precede TdmSpawn, which draws seven names before its first wait.
    fillName();

    CanDie = true;
    if (TDM_Mode) {
        StartCoroutine(TdmSpawn());
        UpdateTDMText();
        // Stays off through the line-up and the count-down. CheckTDMStatus returns while it is
        // off, so no result can be declared until TdmSpawn turns it on for the fight.
        CanDie = false;
    } else if (SpawnEnemy) {
        StartCoroutine(EnemySpawner());
    }

    if (EditableControl) EditableControl->SetActive(true);
    // Counts the bots still to be released, not those alive. EnemySpawner is already started at
    // this point but reads it only after its opening waits, so setting it here is in time.
    live = TotalEnemyCount;
    if (player && playerData) player->gameObject()->SetName(playerData->Name);
    HardMode = PlayerPrefs::GetInt("HardMode");

    if (GameObject* cam = GameObject::FindWithTag("MainCamera")) camera = cam->transform();
    if (player) allPlayers.Add(player->transform());
    RunReport::BeginMatch();
    MatchStats::BeginMatch();
}

Routine GameController::EnemySpawner() {
    const int quality = playerData ? playerData->GraphicsQuility : 0;
    // Quality 0, 1 or 2 gives a limit of 3, 4 or 5 bots at once; another value gives 6.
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
            // Copies made before the failure stay usable; the empty-pool branch below deals with
            // the shortfall.
            break;
        }
        pool.emplace_back(bot);
    }

    for (;;) {
        if (live <= 0) {
            // Update holds CheckWin back until this is set, since an empty enemy list proves
            // nothing while bots are still to come.
            SpawnFinished = true;
            co_return;
        }
        if (zone && zone->CZone >= kLatePhase) max = kMaxBotsLate;
        // Placed after the late-phase rise, so a benchmark's limit overrides it.
        if (benchmarkBotLimit > 0) max = benchmarkBotLimit;
        co_await WaitForSeconds(Random::Range(kSpawnMinWait, kSpawnMaxWait));
        const Vector3 p = FreeSpawnPoint();
        // With a limit of 4 and four bots in enemy nothing is released on this pass; the loop
        // waits and tries again.
        if (live >= 1 && static_cast<int>(enemy.size()) < max) {
            if (pool.empty()) {
                Debug::LogError("GameController: no bot left in the pool; ", live, " bots were never spawned");
                // Ends the loop through the test at its top. Without it SpawnFinished would stay
                // false and the match could not be won.
                live = 0;
                continue;
            }
            Vector3 spawnPoint = p + Vector3(0, 1, 0);
            // True for the first bots, up to the current limit: with max 4 those are CC 0 to 3.
            // SpwnFromPlan decides only where such a bot appears; either way it skips the wait and
            // the GiveWeapon call below.
            const bool fromAircraft = CC < max && AirCraft;
            if (fromAircraft && SpwnFromPlan) spawnPoint = AirCraft->position();

            Ref<AIController> bot = pool.front();
            pool.erase(pool.begin());
            // A copy that was destroyed while waiting in the pool is dropped without lowering
            // live. The pool then runs out before live does, and the empty-pool branch settles the
            // difference.
            if (!bot) continue;
            GameObject* go = bot->gameObject();
            if (EnemysGroup) go->transform()->SetParent(EnemysGroup->transform(), true);
            go->transform()->SetPosition(spawnPoint);
            go->SetName(getRandomName());
            bot->controller = this;
            enemy.push_back(bot);
            // Gives 2 to the first bot, 3 to the second and so on, so no two bots share a team in
            // this mode.
            bot->team = CC + 2;
            bot->HardMode = HardMode;
            // Activated after the setup above, so the bot's first active frame already finds its
            // name, controller, team and HardMode in place.
            go->SetActive(true);
            live -= 1;
            CC += 1;
            // A ground bot is armed 2 s after it appears, and the next bot waits for that.
            if (!fromAircraft) {
                co_await WaitForSeconds(kGroundBotArmDelay);
                // The bot may have been destroyed during the wait, so the reference is tested
                // again.
                if (bot) bot->GiveWeapon();
            }
        }
    }
}

// Shares the bots' Update1 work out in turn, one bot per physics step, so the cost of a step does
// not grow with their number. The price is a slower reaction: with 20 bots each gets its turn
// every 20th step. Once tdmFinished is set these calls stop.
void GameController::FixedUpdate() {
    if (tdmFinished || enemy.empty()) return;
    if (enemy.size() == 1) {
        if (AIController* bot = enemy[0].get()) bot->Update1();
        return;
    }
    // The list may have become shorter since the last step, so the index is checked before use;
    // this is also what wraps the round.
    if (A >= static_cast<int>(enemy.size())) A = 0;
    if (AIController* bot = enemy[A].get()) bot->Update1();
    A += 1;
}

// The frame counter runs from 0 to 99 and spreads the slower work: in 100 frames the counter text
// is refreshed 34 times (0, 3 .. 99) and the win test runs 25 times (0, 4 .. 96).
void GameController::Update() {
    i = i + 1;
    if (i > 99) i = 0;
    if (i % 3 == 0) RefreshCounter();
    if (i % 4 == 0 && !TDM_Mode && SpawnFinished) CheckWin();
}

// Shows survivors over starters, the player included. With 30 bots, 4 of them killed and the
// player alive it reads 27/31; once the player is dead, 26/31. Health of exactly 0 still counts as
// alive.
void GameController::RefreshCounter() {
    if (!EnemyCounter) return;
    const int playerLives = (player && player->Health >= 0.0f) ? 1 : 0;
    EnemyCounter->SetText(std::to_string(TotalEnemyCount + playerLives - Killed) + "/" +
                          std::to_string(TotalEnemyCount + 1));
}

void GameController::CheckWin() {
    if (enemyAlive && enemy.empty() && playerAlive) {
        // Cleared before the coroutine starts, so the repeated polling from Update cannot start a
        // second victory.
        enemyAlive = false;
        Debug::Log("No Enimy");
        StartCoroutine(win());
    }
}

// Both endings call this first, so the zone deals no damage while the result sequence plays.
void GameController::StopZone() {
    if (Zone* z = Object::FindObjectOfType<Zone>()) {
        z->StopDamage();
        z->SetEnabled(false);
    }
}

// Pays 10 coins a kill, 50 for the victory and the advert bonus: 7 kills with the advert watched
// come to 70 + 50 + 10 = 130. KILL must not change between the panel and the saving, or the two
// would disagree.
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
    // Asked before showing, because the answer decides whether there is a closing to wait for.
    const bool interstitial = myAd && myAd->IsInterstitialReady();
    if (myAd) myAd->ShowInterstitial();
    // The ending advert's offer opens once the interstitial is gone: its closing would otherwise end
    // the offer's wait before the player has answered, and a watched advert would pay nothing.
    if (interstitial) co_await WaitUntil([this] { return !myAd || myAd->Closed; });
    co_await WaitForSeconds(1);
    if (myAd) {
        myAd->ReqUnlockAd("EndingAd");
        // Also ends when myAd itself is gone; otherwise a destroyed advert manager would leave the
        // victory unpaid.
        co_await WaitUntil([this] { return !myAd || myAd->Closed; });
    }
    co_await WaitForSeconds(0.5);
    const bool watched = myAd && myAd->CompleteAd;
    const int adBonus = watched ? kEndingAdBonus : 0;
    if (RMSG) {
        RMSG->gameObject()->SetActive(true);
        RMSG->Show(KILL * 10, 50, KILL, adBonus);
    }
    // Has addCoin skip its own KILL += 1, as this call pays a reward and is not a kill. addCoin
    // clears the flag again, so it is set anew before each such call.
    NoCount = true;
    // The panel's total is what the profile gets, the advert's bonus included.
    addCoin(KILL * 10 + 50 + adBonus);
    PlayerPrefs::SetInt("TotalWin", PlayerPrefs::GetInt("TotalWin") + 1);
    PlayerPrefs::SetInt("TotalKill", PlayerPrefs::GetInt("TotalKill") + KILL);
    RunReport::EndMatch("victory", KILL);
    MatchStats::EndMatch();
}

// The defeat sequence pays 5 coins a kill with no fixed part, so 7 kills give 35. It makes no
// offer of an ending advert, hence the 0 bonus passed to the panel.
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
    MatchStats::EndMatch();
}

// In deathmatch team is the side that lost a fighter: blue is team 1, so a 1 gives red the point.
// Ename is the killer's name, and the bot that bears it gets the kill. Outside deathmatch both
// arguments are ignored and only the total for the survivor counter rises.
void GameController::killledEnemy(int team, const std::string& Ename) {
    if (!TDM_Mode) {
        Killed += 1;
        return;
    }
    if (team == 1) RedCount += 1;
    else if (team == 2) BlueCount += 1;
    // May start the ending, yet the kill credited below still reaches the board, since ShowResult
    // comes only after the banner's 5 seconds.
    UpdateTDMText();
    for (const Ref<AIController>& bot : enemy)
        if (AIController* b = bot.get(); b && b->gameObject()->name() == Ename) b->Kill += 1;
}

// Adds C coins and one GoldCoin to the profile and saves both. Unless NoCount is set the call also
// counts as a kill, so a caller paying anything else must set the flag first.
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

// Counts the kill without paying coins. In deathmatch the score text is redrawn too, which also
// tests for the end of the match.
void GameController::EnemyKilledByPlayer() {
    KILL += 1;
    RunReport::SetKills(KILL);
    if (TDM_Mode) UpdateTDMText();
}

// Death ends the survival mode, while in deathmatch the player comes back after 4 seconds.
// CheckWin reads playerAlive, so a dead player cannot win later.
void GameController::playerDie() {
    playerAlive = false;
    if (TDM_Mode) StartCoroutine(PlayerResetLater());
    else StartCoroutine(lose());
}

// Clamps the rank to the icons present: with 10 sprites, rank 14 gives index 9 and rank -1 gives
// index 0. An empty list gives null.
SpritePtr GameController::getLevelSprite(int Rank) const {
    if (LevelSprite.empty()) return nullptr;
    if (Rank < 0) Rank = 0;
    if (Rank >= static_cast<int>(LevelSprite.size())) Rank = static_cast<int>(LevelSprite.size()) - 1;
    return LevelSprite[Rank];
}

// Picks a random point in a disc around the camera, or around the player without one, and moves to
// the loot point closest to it. That loot point can lie outside the disc. Without any loot point
// the random one is returned at the centre's height.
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

// Returns the first draw with no living bot too close. If all eight draws are taken the last one
// is returned anyway, so a crowded map delays no spawn.
Vector3 GameController::FreeSpawnPoint() {
    Vector3 p;
    for (int draw = 0; draw < kSpawnDraws; ++draw) {
        p = RandomNearItem(30, 500);
        bool taken = false;
        for (const auto& bot : enemy) {
            if (!bot || bot->HEALTH < 0.0f) continue;
            const Vector3 q = bot->transform()->position();
            // Height is left out. A bot 3 m off in x and 4 m in z is exactly 5 m away and does not
            // block the point.
            if (Vector2(q.x - p.x, q.z - p.z).magnitude() < kSpawnSpacing) {
                taken = true;
                break;
            }
        }
        if (!taken) break;
    }
    return p;
}

// Takes x and z from a random sphere around the player and casts a ray down from y 2000 to y -3000
// to find the surface there. Where nothing is hit it returns the player's own position, or the
// origin without a player.
Vector3 GameController::RandomLocation(float radius) {
    const Vector3 r = Random::insideUnitSphere() * radius;
    const Vector3 base = player ? player->transform()->position() : Vector3::zero();
    const Vector3 from(base.x + r.x, 2000.0f, base.z + r.z);
    RaycastHit hit;
    if (Physics::Raycast(from, Vector3::down(), hit, 5000.0f, Physics::AllLayers)) return hit.point;
    return base;
}

void GameController::ClickLobby() { SceneManager::LoadScene(1); }

// ---------------------------------------------------------------------------------------------
// Team deathmatch

Routine GameController::TdmSpawn() {
    // 1. The line-up.
    TDMTimer = kTdmCountFrom;
    if (vsCanvas) vsCanvas->SetActive(true);
    // Drawn before the line-up is shown and kept, so that each bot placed later bears the name and
    // icon the player saw: bot a uses index a - 1 in both places.
    std::vector<std::string> names;
    std::vector<SpritePtr> logos;
    for (int a = 0; a < kTdmBots; ++a) {
        names.push_back(getRandomName());
        logos.push_back(getLevelSprite(Random::Range(0, kRankIconDraw)));
    }
    auto entry = [this](int k) { return k < static_cast<int>(vsNames.size()) ? vsNames[k].get() : nullptr; };
    ShowVsEntry(entry(0), getLevelSprite(playerData ? playerData->rank : 0), playerData ? playerData->Name : "");
    for (int a = 1; a <= kTdmBots; ++a) ShowVsEntry(entry(a), logos[a - 1], names[a - 1]);
    co_await WaitForSeconds(kLineUpSeconds);

    // 2. The player on spawn point 0.
    if (vsCanvas) vsCanvas->SetActive(false);
    if (SpawnP.size() < static_cast<size_t>(kTdmBots + 1))
        Debug::LogError("GameController: team deathmatch needs 8 spawn points, the scene has ", SpawnP.size());
    // Point 0 belongs to the player and PlayerReset uses it again; points 1 to 7 go to the bots.
    if (player && !SpawnP.empty()) PlaceOn(player->gameObject(), SpawnP[0].get());

    // 3. The bots, three blue and four red.
    for (int a = 1; a <= kTdmBots; ++a) {
        Transform* spot = a < static_cast<int>(SpawnP.size()) ? SpawnP[a].get() : nullptr;
        GameObject* copy = EnemySample && spot ? Object::Instantiate(EnemySample.get(), spot->position(),
                                                                      Quaternion::identity())
                                               : nullptr;
        AIController* bot = copy ? copy->GetComponent<AIController>() : nullptr;
        if (!bot) {
            Debug::LogError("GameController: cannot place deathmatch bot ", a, " (template or spawn point missing)");
            // The match goes on with fewer fighters instead of stopping at one missing point.
            continue;
        }
        if (EnemysGroup) copy->transform()->SetParent(EnemysGroup->transform(), true);
        copy->SetName(names[a - 1]);
        bot->controller = this;
        bot->mySpawning = spot;
        bot->myLogo = logos[a - 1];
        bot->HardMode = HardMode;
        enemy.emplace_back(bot);
        // Bots 1 to 3 join the player in team 1, bots 4 to 7 form team 2, which makes four against
        // four.
        bot->team = a <= kTdmBlueBots ? 1 : 2;
        (bot->team == 1 ? team1 : team2).emplace_back(bot);
        copy->SetActive(true);
        // The raw pointer must not be used after a wait, as the bot could be gone by then; the Ref
        // tells.
        Ref<AIController> armed(bot);
        co_await WaitForSeconds(kBotArmWait);
        if (AIController* b = armed.get()) {
            // Deathmatch fighters come armed: the match's one weapon, or a kit weapon.
            if (customWeapon) {
                b->WeaponTDM(customWeaponID);
                b->CustomMatch = true;
            } else {
                b->WeaponTDM();
            }
        }
        // Together with the arming wait each placed bot takes 0.6 s, so seven bots need about 4.2
        // s before the count-down starts.
        co_await WaitForSeconds(kBotNextWait);
    }
    if (customWeapon) GiveWeaponPlayer(customWeaponID);

    // 4. The count-down, one number a second.
    Ref<Image> fill = CountDownObj ? CountDownObj->GetComponent<Image>() : nullptr;
    Ref<Text> number = CountDownObj ? CountDownObj->GetComponentInChildren<Text>(true) : nullptr;
    // The clip's index is the number spoken, and clip 0 goes with the GO sign. A missing clip is
    // passed over in silence.
    auto voice = [this](int n) {
        if (n >= 0 && n < static_cast<int>(NumClip.size()) && NumClip[n] && audio) audio->PlayOneShot(NumClip[n]);
    };
    if (CountDownObj) CountDownObj->SetActive(true);
    if (number) number->SetText(std::to_string(TDMTimer));
    while (TDMTimer > 0) {
        voice(TDMTimer);
        // Runs 21 steps, 0 to 20, so the ring is seen both empty and full and a number lasts about
        // 1.05 s. The small tolerance keeps rounding in 20 * 0.05 from dropping the last step.
        for (int step = 0; step * kFillStep <= 1.0f + 1e-4f; ++step) {
            if (fill) fill->fillAmount = Mathf::Min(step * kFillStep, 1.0f);
            co_await WaitForSeconds(kFillStep);
        }
        TDMTimer -= 1;
        if (number) number->SetText(std::to_string(TDMTimer));
    }

    // 5. "GO".
    voice(0);
    if (fill) fill->fillAmount = 1.0f;
    if (number) {
        number->SetText("GO");
        number->fontSize = kGoFontSize;
        // Shrinks the word from 5 to 1.5 in eight steps of 0.5, about 0.4 s; the line after the
        // loop sets the final 1.
        for (float scale = kGoScaleFrom; scale > 1.0f; scale -= kGoScaleStep) {
            if (number) number->transform()->SetLocalScale(Vector3::one() * scale);
            co_await WaitForSeconds(kFillStep);
        }
        if (number) number->transform()->SetLocalScale(Vector3::one());
    }
    co_await WaitForSeconds(kGoHold);

    // 6. The fight.
    if (CountDownObj) CountDownObj->SetActive(false);
    // From here CheckTDMStatus can declare a result, so this is set before the clock starts.
    CanDie = true;
    Debug::Log("deathmatch: fight");
    StartCoroutine(TdmClock());
    co_await WaitForSeconds(kFightSettle);
}

// Ticks once a second until an ending has begun. It does not stop at zero, so that a tie can play
// on.
Routine GameController::TdmClock() {
    co_await WaitForSeconds(1);
    while (!tdmEnding) {
        CountDown();
        co_await WaitForSeconds(1);
    }
}

// Formats as mm:ss, so 125 becomes 02:05. Minutes are not carried into hours: 6000 becomes 100:00.
std::string GameController::ClockText(int seconds) {
    if (seconds < 0) seconds = 0;  // a tie plays on past the clock until the next kill
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(seconds / 60) + ":" + two(seconds % 60);
}

// Testing on every tick is what ends a match by time, when no kill comes along to trigger the
// test.
void GameController::CountDown() {
    TDM_TimeSec -= 1;
    if (TimerText) TimerText->SetText(ClockText(TDM_TimeSec));
    CheckTDMStatus();
}

// Does more than redraw: each change of score passes through here, and the test at the end lets
// the deciding kill finish the match at once.
void GameController::UpdateTDMText() {
    if (RedText) RedText->SetText(std::to_string(RedCount));
    if (BlueText) BlueText->SetText(std::to_string(BlueCount));
    if (tdmKill) tdmKill->SetText(std::to_string(KILL));
    CheckTDMStatus();
}

// A side wins by reaching TDM_Objective while the other is below it, or by leading once the time
// is up. At 12 to 12 with no time left neither ending starts; the clock runs below zero and the
// next point, arriving through UpdateTDMText, decides.
void GameController::CheckTDMStatus() {
    if (!CanDie || tdmEnding) return;
    if (RedCount < TDM_Objective && BlueCount >= TDM_Objective) {
        StartCoroutine(TDM_Win());
        return;
    }
    if (RedCount >= TDM_Objective && BlueCount < TDM_Objective) {
        StartCoroutine(TDM_Los());
        return;
    }
    if (TDM_TimeSec <= 0) {
        if (BlueCount > RedCount) StartCoroutine(TDM_Win());
        else if (RedCount > BlueCount) StartCoroutine(TDM_Los());
    }
}

Routine GameController::TDM_Win() {
    // Set before the first wait. A kill or a clock tick during the banner would otherwise start a
    // second ending.
    tdmEnding = true;
    CanDie = false;
    Debug::Log("deathmatch: blue wins ", BlueCount, " to ", RedCount);
    if (audio && TDMWin) {
        audio->clip = TDMWin;
        audio->Play();
    }
    if (TDM_Vitory) TDM_Vitory->SetActive(true);
    co_await WaitForSeconds(kBannerSeconds);
    ShowResult();
}

// Mirrors TDM_Win for a red victory, with the same flags set ahead of the banner's wait.
Routine GameController::TDM_Los() {
    tdmEnding = true;
    CanDie = false;
    Debug::Log("deathmatch: red wins ", RedCount, " to ", BlueCount);
    if (audio && TDMLose) {
        audio->clip = TDMLose;
        audio->Play();
    }
    if (TDM_Lose) TDM_Lose->SetActive(true);
    co_await WaitForSeconds(kBannerSeconds);
    ShowResult();
}

// Fills the board with the player, entered as team 1, and the bots still in enemy, then reports
// the match. Callers must have settled the score, as the victory or defeat in the report is worked
// out again from the two counts.
void GameController::ShowResult() {
    if (TDMResult* board = resultsView.get()) {
        board->AddResult(getLevelSprite(playerData ? playerData->rank : 0),
                         playerData ? playerData->Name : (player ? player->gameObject()->name() : std::string()), KILL,
                         player ? player->DieCount : 0, 1);
        for (const Ref<AIController>& ref : enemy)
            if (AIController* bot = ref.get())
                board->AddResult(bot->myLogo, bot->gameObject()->name(), bot->Kill, bot->DieCount, bot->team);
        board->SetScore(BlueCount, RedCount);
        board->ShowResult();
    } else {
        Debug::LogWarning("GameController: no result board in this deathmatch scene");
    }
    if (TDM_Vitory) TDM_Vitory->SetActive(false);
    if (TDM_Lose) TDM_Lose->SetActive(false);
    // Stops FixedUpdate from giving the bots further Update1 calls behind the result board.
    tdmFinished = true;
    if (myAd) myAd->ShowInterstitial();
    RunReport::EndMatch(BlueCount > RedCount ? "tdm-victory" : "tdm-defeat", KILL);
    MatchStats::EndMatch();
}

Routine GameController::PlayerResetLater() {
    co_await WaitForSeconds(kPlayerRespawnDelay);
    PlayerReset();
}

// Revives the player, moves them to spawn point 0 and hands weapons out again: the match's single
// weapon if there is one, otherwise those matching the two slots. Placing comes before arming
// because the new weapon is created at the player's position.
void GameController::PlayerReset() {
    playerAlive = true;
    if (!player) return;
    player->ResetK();
    if (!SpawnP.empty()) PlaceOn(player->gameObject(), SpawnP[0].get());
    if (customWeapon) {
        GiveWeaponPlayer(customWeaponID);
        return;
    }
    const ShootBehaviour* hands = player->getshooter();
    if (!hands) return;
    // The slots hold weapon numbers, while GiveWeaponPlayer wants a position in weapons, so each
    // number is looked up. A slot whose number matches no template yields nothing.
    for (int slotId : {hands->wID1, hands->wID2})
        for (size_t k = 0; k < weapons.size(); ++k)
            if (weapons[k] && weapons[k]->WeaponID == slotId) GiveWeaponPlayer(static_cast<int>(k));
}

// Checks the index before the coroutine starts, because GiveWeaponLater uses weapons[dd] without
// testing it.
void GameController::GiveWeaponPlayer(int dd) {
    if (dd < 0 || dd >= static_cast<int>(weapons.size()) || !weapons[dd]) {
        Debug::LogWarning("GameController: no weapon template ", dd, " to give the player");
        return;
    }
    StartCoroutine(GiveWeaponLater(dd));
}

Routine GameController::GiveWeaponLater(int dd) {
    if (!player) co_return;
    const Vector3 at = player->transform()->position() + Vector3::up() * kWeaponHandHeight;
    InteractiveWeapon* copy = Object::Instantiate(weapons[dd].get(), at, Quaternion::identity());
    if (!copy) co_return;
    // A template may be kept inactive, and the copy needs to be active to get its first frame.
    copy->gameObject()->SetActive(true);
    Ref<InteractiveWeapon> weapon(copy);
    // The copy sets itself up in its first frame; then the player takes it.
    co_await NextFrame();
    InteractiveWeapon* w = weapon.get();
    // Over the frame's wait the copy may have been destroyed or already picked up; taking it again
    // is avoided in both cases.
    if (!w || w->Picked) co_return;
    // PickWeapon needs a weapon that is set up, so START is called here if the frame did not bring
    // it.
    if (!w->Started) w->START();
    w->PickWeapon();
    // Written last, so the 200 rounds replace whatever reserve the setup and the pick-up left.
    w->totalBullets = kRespawnReserve;
}
