/*
 * Assembles the island match in code: water, loot points, player with camera, interface, and the
 * match controller. The objects are created first and their pointers kept in local variables; near
 * the end these are assigned to the controller, which ties the parts together. The two panel
 * helpers work the same way, building widgets and handing them to the component that uses them.
 * Button callbacks hold a Ref, since they outlive the builder's local variables.
 */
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
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace content {

namespace {
constexpr int kPlayerLayer = 8;
constexpr float kWaterLevel = 290.0f;

// The offer panel of rewarded adverts, wired to the advert manager.
void BuildAdPanel(Transform* canvas, adManager* ads) {
    // Shared by both button callbacks below, which do nothing when it tests false.
    Ref<adManager> ref(ads);
    GameObject* panel = MakePanel(canvas, "AdPanel", false, 260.0f, Color(0.05f, 0.05f, 0.08f, 0.9f));
    ads->adPanel = panel;
    GameObject* step1 = MakePanel(panel->transform(), "AdStep1", false);
    MakeText(step1->transform(), "Offer", "Watch a video for a bonus?", {0.5f, 0.65f}, {600, 60});
    MakeButton(step1->transform(), "AdWatchButton", "WATCH", [ref] {
        if (ref) ref->StartAd();
    }, {0.5f, 0.35f});
    ads->adStep1 = step1;
    // The steps and the error message are separate panels that all start inactive; the advert
    // manager receives each one, and nothing here shows them.
    ads->adStep2 = MakePanel(panel->transform(), "AdStep2", false);
    MakeText(ads->adStep2->transform(), "Waiting", "Loading video...", {0.5f, 0.6f}, {600, 60});
    ads->adStep3 = MakePanel(panel->transform(), "AdStep3", false);
    MakeText(ads->adStep3->transform(), "Thanks", "Reward earned!", {0.5f, 0.6f}, {600, 60});
    ads->error = MakePanel(panel->transform(), "AdError", false);
    MakeText(ads->error->transform(), "Error", "No video available right now.", {0.5f, 0.6f}, {600, 60});
    // MakeButton returns the Button component, while Close takes the whole game object, so
    // switching it off hides the caption too.
    ads->Close = MakeButton(panel->transform(), "AdCloseButton", "CLOSE", [ref] {
        if (ref) {
            ref->CloseThis();
            ref->ResetThis();
        }
    }, {0.5f, 0.2f})->gameObject();
    // MakeButton has no flag for starting inactive, unlike MakePanel, so the button is switched
    // off afterwards.
    ads->Close->SetActive(false);
}

// The reward panel shown at the end of a match.
RewerdMsg* BuildRewardPanel(Transform* canvas, GameController* gc) {
    GameObject* panel = MakePanel(canvas, "RewardPanel", false, 160.0f, Color(0.08f, 0.1f, 0.15f, 0.92f));
    auto* msg = panel->AddComponent<RewerdMsg>();
    // These texts start empty; the message component gets a pointer to each so that it can fill
    // them in.
    msg->KillR = MakeText(panel->transform(), "KillR", "", {0.5f, 0.8f});
    msg->WinR = MakeText(panel->transform(), "WinR", "", {0.5f, 0.68f});
    msg->AdReward = MakeText(panel->transform(), "AdReward", "", {0.5f, 0.56f});
    msg->Total = MakeText(panel->transform(), "Total", "", {0.5f, 0.44f}, {400, 56}, {0, 0}, 36);
    msg->KillCount = MakeText(panel->transform(), "KillCount", "", {0.5f, 0.32f});
    // The lobby button calls the match controller directly, not the message component, which is
    // why the controller has to exist before this panel is built.
    Ref<GameController> ref(gc);
    MakeButton(panel->transform(), "LobbyButton", "LOBBY", [ref] {
        if (ref) ref->ClickLobby();
    }, {0.5f, 0.15f});
    return msg;
}
}  // namespace

void BuildTestIsland(Scene& scene, const TestIslandSettings& s) {
    AddPlayerData(scene);

    GameObject* water = scene.CreateGameObject("WaterMain");
    water->SetLayer(4);
    // With the default ground height of 300 the water lies 10 units below the ground.
    water->transform()->SetPosition({0, kWaterLevel, 0});

    GameObject* music = scene.CreateGameObject("Musics");
    music->AddComponent<AudioSource>()->loop = true;

    // Loot spawn points on a grid around the centre.
    GameObject* points = scene.CreateGameObject("SpawnPoints");
    // Half the width of the grid, used to centre it on the origin. With 8 points per side and a
    // spacing of 40 it is 7 * 40 * 0.5 = 140, so the points run from -140 to 140.
    const float half = (s.gridSide - 1) * s.spacing * 0.5f;
    for (int x = 0; x < s.gridSide; ++x)
        for (int z = 0; z < s.gridSide; ++z) {
            GameObject* p = GameObject::Create("Spawn_" + std::to_string(x) + "_" + std::to_string(z), points->transform());
            // For an even side no point falls on the centre: with the defaults, x = 3 gives -20
            // and x = 4 gives 20.
            p->transform()->SetPosition({x * s.spacing - half, s.groundHeight, z * s.spacing - half});
            p->AddComponent<ItemPlacer>();
        }
    scene.CreateGameObject("ItemSpawner")->AddComponent<WeaponItemSpawner>();

    // The player and the camera that follows it.
    GameObject* playerGo = scene.CreateGameObject("Player");
    playerGo->SetTag("Player");
    playerGo->SetLayer(kPlayerLayer);
    // The player starts at the centre of the loot grid, at the same height as the loot points.
    playerGo->transform()->SetPosition({0, s.groundHeight, 0});
    auto* health = playerGo->AddComponent<PlayerHealthManager>();
    // As a child of the player, the camera takes over its movement and rotation; the local offset
    // puts it 2 units above and 4 behind.
    GameObject* cam = GameObject::Create("Main Camera", playerGo->transform());
    cam->SetTag("MainCamera");
    cam->transform()->SetLocalPosition({0, 2.0f, -4.0f});

    scene.CreateGameObject("Zone")->AddComponent<Zone>();
    scene.CreateGameObject("Map")->AddComponent<MapController>();

    // Interface.
    GameObject* hud = MakeCanvas(scene, "ScreenHUD");
    // The offsets count from the screen corner, so negative x moves left from the right edge. The
    // second line sits 46 lower (-20 to -66), which leaves a gap of 2 between texts 44 high.
    Text* counter = MakeText(hud->transform(), "EnemyCounter", "", {1.0f, 1.0f}, {180, 44}, {-20, -20});
    Text* killText = MakeText(hud->transform(), "Kill", "0", {1.0f, 1.0f}, {180, 44}, {-20, -66});
    Text* levelText = MakeText(hud->transform(), "Level", "", {0.0f, 1.0f}, {160, 44}, {20, -20});
    Text* coinText = MakeText(hud->transform(), "Coin", "", {0.0f, 1.0f}, {220, 44}, {20, -66});
    // Keep this name and "ScreenHUD" unchanged: ShootBehaviour.h describes finding the control
    // panel by them when none is set.
    GameObject* controls = MakePanel(hud->transform(), "EditableControl", false);
    GameObject* won = MakePanel(hud->transform(), "LevelFinished", false);
    MakeText(won->transform(), "Title", "WINNER WINNER!", {0.5f, 0.85f}, {900, 90}, {0, 0}, 64);
    GameObject* lost = MakePanel(hud->transform(), "LevelLose", false);
    MakeText(lost->transform(), "Title", "BETTER LUCK NEXT TIME", {0.5f, 0.85f}, {900, 90}, {0, 0}, 56);

    GameObject* feed = GameObject::Create("KillFeed", hud->transform());
    RectTransform::Ensure(feed)->Place({0.0f, 1.0f}, {420, 300}, {20, -120}, {0.0f, 1.0f});
    // The layout group stacks the rows, so a row needs no position of its own.
    feed->AddComponent<VerticalLayoutGroup>();
    auto* killer = feed->AddComponent<Killer>();
    // The feed gets a copy that lives in the scene, under the feed itself, rather than the prefab.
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
    // The advert manager must exist by now, since the panel's callbacks capture it and its fields
    // receive the panels.
    BuildAdPanel(hud->transform(), ads);

    // These fields are filled in after AddComponent has returned, so code that runs inside that
    // call cannot rely on them.
    gc->EnemyCounter = counter;
    gc->Kill = killText;
    gc->level = levelText;
    gc->coin = coinText;
    gc->EditableControl = controls;
    gc->levelFinished = won;
    gc->levelLose = lost;
    gc->RMSG = BuildRewardPanel(hud->transform(), gc);
    // Player and controller refer to each other: this is one direction, and health->controller
    // below is the other.
    gc->player = health;
    gc->TotalEnemyCount = s.totalEnemyCount;
    gc->EnemysGroup = scene.CreateGameObject("EnemysGroup");
    // The controller's sample enemy is likewise a scene object copied from the prefab, created
    // without a parent.
    GameObject* sample = Object::Instantiate(BotTemplate());
    sample->SetName("EnemySample");
    gc->EnemySample = sample;
    health->controller = gc;

    // Added last and only on request, when the controller already has its references.
    if (s.startOnGround) scene.CreateGameObject("GroundStart")->AddComponent<GroundStart>()->controller = gc;
}

}  // namespace content
