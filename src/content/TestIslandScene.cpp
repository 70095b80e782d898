#include "content/TestIslandScene.h"

#include "ads/adManager.h"
#include "combat/PlayerHealthManager.h"
#include "content/GroundStart.h"
#include "content/Templates.h"
#include "content/UiBuild.h"
#include "loot/ItemPlacer.h"
#include "loot/WeaponItemSpawner.h"
#include "match/GameController.h"
#include "match/Killer.h"
#include "match/MapController.h"
#include "match/Zone.h"
#include "menu/RewerdMsg.h"
#include "platform/audio/AudioSource.h"

namespace content {

namespace {
constexpr int kPlayerLayer = 8;
constexpr float kWaterLevel = 290.0f;

// The offer panel of rewarded adverts, wired to the advert manager.
void BuildAdPanel(Transform* canvas, adManager* ads) {
    Ref<adManager> ref(ads);
    GameObject* panel = MakePanel(canvas, "AdPanel", false);
    ads->adPanel = panel;
    GameObject* step1 = MakePanel(panel->transform(), "AdStep1", false);
    MakeText(step1->transform(), "Offer", "Watch a video for a bonus?");
    MakeButton(step1->transform(), "AdWatchButton", "WATCH", [ref] {
        if (ref) ref->StartAd();
    });
    ads->adStep1 = step1;
    ads->adStep2 = MakePanel(panel->transform(), "AdStep2", false);
    MakeText(ads->adStep2->transform(), "Waiting", "Loading video...");
    ads->adStep3 = MakePanel(panel->transform(), "AdStep3", false);
    MakeText(ads->adStep3->transform(), "Thanks", "Reward earned!");
    ads->error = MakePanel(panel->transform(), "AdError", false);
    MakeText(ads->error->transform(), "Error", "No video available right now.");
    ads->Close = MakeButton(panel->transform(), "AdCloseButton", "CLOSE", [ref] {
        if (ref) {
            ref->CloseThis();
            ref->ResetThis();
        }
    })->gameObject();
    ads->Close->SetActive(false);
}

// The reward panel shown at the end of a match.
RewerdMsg* BuildRewardPanel(Transform* canvas, GameController* gc) {
    GameObject* panel = MakePanel(canvas, "RewardPanel", false);
    auto* msg = panel->AddComponent<RewerdMsg>();
    msg->KillR = MakeText(panel->transform(), "KillR", "");
    msg->WinR = MakeText(panel->transform(), "WinR", "");
    msg->AdReward = MakeText(panel->transform(), "AdReward", "");
    msg->Total = MakeText(panel->transform(), "Total", "");
    msg->KillCount = MakeText(panel->transform(), "KillCount", "");
    Ref<GameController> ref(gc);
    MakeButton(panel->transform(), "LobbyButton", "LOBBY", [ref] {
        if (ref) ref->ClickLobby();
    });
    return msg;
}
}  // namespace

void BuildTestIsland(Scene& scene, const TestIslandSettings& s) {
    AddPlayerData(scene);

    GameObject* water = scene.CreateGameObject("WaterMain");
    water->SetLayer(4);
    water->transform()->SetPosition({0, kWaterLevel, 0});

    GameObject* music = scene.CreateGameObject("Musics");
    music->AddComponent<AudioSource>()->loop = true;

    // Loot spawn points on a grid around the centre.
    GameObject* points = scene.CreateGameObject("SpawnPoints");
    const float half = (s.gridSide - 1) * s.spacing * 0.5f;
    for (int x = 0; x < s.gridSide; ++x)
        for (int z = 0; z < s.gridSide; ++z) {
            GameObject* p = GameObject::Create("Spawn_" + std::to_string(x) + "_" + std::to_string(z), points->transform());
            p->transform()->SetPosition({x * s.spacing - half, s.groundHeight, z * s.spacing - half});
            p->AddComponent<ItemPlacer>();
        }
    scene.CreateGameObject("ItemSpawner")->AddComponent<WeaponItemSpawner>();

    // The player and the camera that follows it.
    GameObject* playerGo = scene.CreateGameObject("Player");
    playerGo->SetTag("Player");
    playerGo->SetLayer(kPlayerLayer);
    playerGo->transform()->SetPosition({0, s.groundHeight, 0});
    auto* health = playerGo->AddComponent<PlayerHealthManager>();
    GameObject* cam = GameObject::Create("Main Camera", playerGo->transform());
    cam->SetTag("MainCamera");
    cam->transform()->SetLocalPosition({0, 2.0f, -4.0f});

    scene.CreateGameObject("Zone")->AddComponent<Zone>();
    scene.CreateGameObject("Map")->AddComponent<MapController>();

    // Interface.
    GameObject* hud = scene.CreateGameObject("ScreenHUD");
    hud->SetLayer(5);
    Text* counter = MakeText(hud->transform(), "EnemyCounter", "");
    Text* killText = MakeText(hud->transform(), "Kill", "0");
    Text* levelText = MakeText(hud->transform(), "Level", "");
    Text* coinText = MakeText(hud->transform(), "Coin", "");
    GameObject* controls = MakePanel(hud->transform(), "EditableControl", false);
    GameObject* won = MakePanel(hud->transform(), "LevelFinished", false);
    MakeText(won->transform(), "Title", "WINNER WINNER!");
    GameObject* lost = MakePanel(hud->transform(), "LevelLose", false);
    MakeText(lost->transform(), "Title", "BETTER LUCK NEXT TIME");

    GameObject* feed = scene.CreateGameObject("KillFeed");
    auto* killer = feed->AddComponent<Killer>();
    GameObject* row = Object::Instantiate(KillFeedRowTemplate(), feed->transform());
    row->SetName("KillRowTemplate");
    killer->keelFeedObj = row;

    // The match controller with its advert manager and sound.
    GameObject* gcGo = scene.CreateGameObject("GameController");
    gcGo->SetTag("GameController");
    auto* gc = gcGo->AddComponent<GameController>();
    gcGo->AddComponent<AudioSource>();
    GameObject* adsGo = GameObject::Create("AdManager", gcGo->transform());
    auto* ads = adsGo->AddComponent<adManager>();
    BuildAdPanel(hud->transform(), ads);

    gc->EnemyCounter = counter;
    gc->Kill = killText;
    gc->level = levelText;
    gc->coin = coinText;
    gc->EditableControl = controls;
    gc->levelFinished = won;
    gc->levelLose = lost;
    gc->RMSG = BuildRewardPanel(hud->transform(), gc);
    gc->player = health;
    gc->TotalEnemyCount = s.totalEnemyCount;
    gc->EnemysGroup = scene.CreateGameObject("EnemysGroup");
    GameObject* sample = Object::Instantiate(BotTemplate());
    sample->SetName("EnemySample");
    gc->EnemySample = sample;
    health->controller = gc;

    if (s.startOnGround) scene.CreateGameObject("GroundStart")->AddComponent<GroundStart>()->controller = gc;
}

}  // namespace content
