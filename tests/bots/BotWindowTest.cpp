// Bots in a real window, watched from close by: one climbs a waist-high wall, one swims ashore from
// the sea, and two of different teams find each other and fight. Each picture is compared with the
// same view taken before the bot was there, so the bot is known to be drawn where it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bots/AIController.h"
#include "bots/AiSwimController.h"
#include "bots/BotFixture.h"
#include "combat/PlayerHealthManager.h"
#include "content/scenes/TestIslandScene.h"
#include "content/templates/ModelKit.h"
#include "match/GameController.h"
#include "match/MouseOrbitImproved.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/core/Core.h"
#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/WaterRenderer.h"
#include "support/Picture.h"
#include "support/TempDir.h"
#include "support/TimedSteps.h"
#include "support/WindowGame.h"

namespace {

constexpr float kFloor = 300.0f;
constexpr float kFloorSize = 100.0f;
constexpr float kSea = kFloor - 0.2f;
constexpr float kBeachLength = 20.0f, kBeachDrop = 4.0f;  // from the floor's east edge down under the sea
const Vector3 kWallCentre(2.5f, kFloor + 0.6f, 0.0f);
const Vector3 kWallSize(1.0f, 1.2f, 12.0f);
constexpr float kMinDifference = 0.08f;  // mean colour change where the bot stands (0..1 per channel)
constexpr int kBox = 2;                   // half side of the compared square, pixels: small enough to lie
                                          // inside a far bot's part
constexpr float kAside = 200.0f;          // pixels to the left: the same square without the bot

using windowgame::Picture;

/// One watched moment: the picture with the bot, the one without, and where the bot was on screen.
struct Sighting {
    std::string with, without;
    std::vector<Vector3> screen;  // the centres of the bot's drawn parts on screen
};

struct WatchLog {
    std::string folder;
    Sighting climb, swim, fight;
    float climbTop = 0.0f;
    bool climbed = false, overTheWall = false;
    bool swam = false, ashore = false;
    float walked = 0.0f;
    bool hurt = false;
    std::string shooter;
    bool finished = false;
};
WatchLog gWatch;

class BotWatch : public Behaviour {
public:
    void Start() override {
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        // The watcher has its own camera: the player's rig stands still and draws nothing.
        for (auto* orbit : Object::FindObjectsOfType<ThirdPersonOrbitCam>()) orbit->SetEnabled(false);
        for (auto* orbit : Object::FindObjectsOfType<MouseOrbitImproved>()) orbit->SetEnabled(false);
        for (Camera* c : Camera::allCameras()) {
            c->gameObject()->SetTag("Untagged");
            c->SetEnabled(false);
        }
        GameObject* eye = GameObject::Create("WatchCamera");
        eye->SetTag("MainCamera");
        eye->AddComponent<Camera>()->fieldOfView = 60.0f;
        gc->player->transform()->SetPosition({-45.0f, kFloor, -45.0f});
        GameObject* water = GameObject::Find("WaterMain");
        water->transform()->SetPosition({0.0f, kSea, 0.0f});  // the sea laps at the beach
        water->AddComponent<WaterRenderer>()->size = 2000.0f;
        BakeNavigation();
        Build();
    }

    void Update() override {
        if (climber && climber->isClimbing) {
            gWatch.climbed = true;
            gWatch.climbTop = Mathf::Max(gWatch.climbTop, climber->transform()->position().y);
        }
        if (watching) watching();
        steps.Tick(Time::time());
        if (Time::time() > kGiveUp) Engine::Current().Quit();  // a step never came true: the test says which
    }

private:
    static constexpr float kGiveUp = 150.0f;  // simulated seconds

    void BakeNavigation() {
        NavBuildInput in;
        const float h = kFloorSize * 0.5f;
        in.AppendTriangles({{-h, kFloor, -h}, {-h, kFloor, h}, {h, kFloor, h}, {h, kFloor, -h}}, {0, 1, 2, 0, 2, 3});
        // The beach down to the seabed is walkable, as the island's shores are.
        const float foot = kFloor - kBeachDrop, seaward = h + kBeachLength;
        in.AppendTriangles({{h, kFloor, -h}, {h, kFloor, h}, {seaward, foot, h}, {seaward, foot, -h}}, {0, 1, 2, 0, 2, 3});
        NavBakeOptions options;
        options.threads = 2;
        options.useCache = false;
        SceneManager::GetActiveScene()->GetSystem<NavMeshSystem>().Build(in, NavMeshBuildSettings(), options);
    }

    AIController* Spawn(const std::string& name, const Vector3& at, int team, float yaw) {
        return BotFixture::MakeBot(gc, name, at, team, yaw);
    }

    static void Place(AIController* bot, const Vector3& at, float yaw) {
        bot->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        if (bot->Ai) bot->Ai->transform()->SetPosition(at);
        Physics::SyncTransforms();
    }

    static void LookFrom(const Vector3& eye, const Vector3& at) {
        Transform* cam = Camera::main()->transform();
        cam->SetPosition(eye);
        cam->SetRotation(Quaternion::LookRotation((at - eye).normalized(), Vector3::up()));
    }

    std::string Shot(const std::string& name) {
        const std::string path = gWatch.folder + "/" + name + ".png";
        Screenshot::Capture(path);
        return path;
    }

    /// Where the bot's drawn parts are on screen, whatever its posture.
    static std::vector<Vector3> OnScreen(AIController* bot) {
        std::vector<Vector3> out;
        for (Renderer* r : bot->gameObject()->GetComponentsInChildren<Renderer>())
            out.push_back(Camera::main()->WorldToScreenPoint(r->bounds().center));
        return out;
    }

    void Build() {
        steps.StartAt(1.0f);
        auto at = [&](float dt, std::function<void()> fn, std::function<bool()> until = {}) {
            steps.Add(dt, std::move(fn), std::move(until));
        };
        // 1. The wall from the side, empty; then a bot walks into it and climbs over.
        const Vector3 wallEye(1.0f, kFloor + 1.6f, -6.0f), wallAt(2.5f, kFloor + 0.9f, 0.0f);
        at(0.0f, [=] { LookFrom(wallEye, wallAt); });
        at(0.3f, [this] { gWatch.climb.without = Shot("1_wall"); });
        at(0.2f, [this] {
            climber = Spawn("Climber", {0.0f, kFloor, 0.0f}, 2, 90.0f);
        }, [] { return true; });
        at(0.0f, [this] {
            std::erase(gc->enemy, Ref<AIController>(climber));  // it climbs, it does not roam
            Place(climber, {1.6f, kFloor, 0.0f}, 90.0f);
            climber->target = {10.0f, kFloor, 0.0f};
            climber->wait = 0;
            climber->VaultingJump();
        }, [this] { return !climber->inSky; });
        at(0.0f, [this] {
            gWatch.climb.screen = OnScreen(climber);
            gWatch.climb.with = Shot("2_climbing");
        }, [this] { return climber->isClimbing && climber->transform()->position().y > kFloor + 0.8f; });
        at(0.0f, [this] {
            gWatch.overTheWall = climber->transform()->position().x > 3.0f &&
                                 std::abs(climber->transform()->position().y - kFloor) < 0.3f;
            Object::Destroy(climber->gameObject());
            climber = nullptr;
        }, [this] { return gWatch.climbed && !climber->isClimbing; });

        // 2. The sea beyond the floor's edge, empty; then a bot in the water swims back to the floor.
        const Vector3 seaEye(79.0f, kSea + 1.2f, -4.0f), seaAt(76.0f, kSea - 0.3f, 0.0f);
        at(0.5f, [=] { LookFrom(seaEye, seaAt); });
        at(0.3f, [this] { gWatch.swim.without = Shot("3_sea"); });
        at(0.2f, [this] {
            swimmer = Spawn("Swimmer", {0.0f, kFloor, 0.0f}, 3, 0.0f);
        });
        at(0.0f, [this] { Place(swimmer, {76.0f, kSea - 1.5f, 0.0f}, -90.0f); },  // beyond the beach's foot
           [this] { return !swimmer->inSky; });
        at(0.0f, [] { gWatch.swam = true; },
           [this] { return swimmer->swimC && swimmer->swimC->InWater && swimmer->OnWater; });
        at(1.0f, [this] {  // settled into its stroke, head above the water
            gWatch.swim.screen = OnScreen(swimmer);
            gWatch.swim.with = Shot("4_swimming");
        }, [this] { return swimmer->swimC && swimmer->swimC->InWater && swimmer->OnWater; });
        at(0.0f, [this] {
            gWatch.ashore = true;
            Object::Destroy(swimmer->gameObject());
            swimmer = nullptr;
        }, [this] { return swimmer->swimC && !swimmer->swimC->InWater && swimmer->transform()->position().x < 54.0f; });

        // 3. Two armed bots of different teams in the open, 20 m apart: they walk and fight.
        const Vector3 fightEye(-14.0f, kFloor + 4.0f, -18.0f), fightAt(-10.0f, kFloor + 1.0f, 0.0f);
        at(0.5f, [=] { LookFrom(fightEye, fightAt); });
        at(0.3f, [this] { gWatch.fight.without = Shot("5_field"); });
        at(0.2f, [this] {
            red = Spawn("Red", {-10.0f, kFloor, -10.0f}, 4, 0.0f);
            blue = Spawn("Blue", {-10.0f, kFloor, 10.0f}, 5, 180.0f);
        });
        at(0.0f, [this] {
            redStart = red->transform()->position();
            blueStart = blue->transform()->position();
            watching = [this] {
                if (!red || !blue) return;
                gWatch.walked = Mathf::Max(gWatch.walked, Mathf::Max(Vector3::Distance(red->transform()->position(), redStart),
                                                                     Vector3::Distance(blue->transform()->position(), blueStart)));
                if (armed && !gWatch.hurt && (red->HEALTH < 100.0f || blue->HEALTH < 100.0f)) {
                    gWatch.hurt = true;
                    AIController* victim = red->HEALTH < 100.0f ? red : blue;
                    gWatch.shooter = victim->KillerName;
                    // Either of the two may be dressed much like the ground: the parts of both count.
                    gWatch.fight.screen = OnScreen(red);
                    const std::vector<Vector3> other = OnScreen(blue);
                    gWatch.fight.screen.insert(gWatch.fight.screen.end(), other.begin(), other.end());
                    gWatch.fight.with = Shot("6_fight");
                }
            };
        }, [this] { return !red->inSky && !blue->inSky; });
        // Unarmed, they go looking for weapons; then each is handed a rifle.
        at(3.0f, [this] {
            red->WeaponTDM(4);
            blue->WeaponTDM(4);
            armed = true;
        });
        at(1.0f, [] {
            gWatch.finished = true;
            Engine::Current().Quit();
        }, [] { return gWatch.hurt; });
    }

    GameController* gc = nullptr;
    AIController* climber = nullptr;
    AIController* swimmer = nullptr;
    AIController* red = nullptr;
    AIController* blue = nullptr;
    Vector3 redStart, blueStart;
    bool armed = false;
    std::function<void()> watching;
    TimedSteps steps;
};

void BuildBotYard(Scene& scene) {
    content::TestIslandSettings s;
    s.gridSide = 4;
    s.spacing = 20.0f;
    s.floor = false;
    s.groundHeight = kFloor;
    content::BuildTestIsland(scene, s);
    // Solid boxes: the collider on the object, the drawn cube a scaled child of it.
    auto solid = [&](const std::string& name, const Color& color, const Vector3& centre, const Vector3& size) {
        GameObject* go = scene.CreateGameObject(name);
        go->transform()->SetPosition(centre);
        go->AddComponent<BoxCollider>()->SetSize(size);
        content::kit::Box(go->transform(), name + "Look", color, Vector3::zero(), size);
        return go;
    };
    solid("Floor", Color(0.45f, 0.55f, 0.35f), {0.0f, kFloor - 0.5f, 0.0f}, {kFloorSize, 1.0f, kFloorSize})
        ->SetTag("Ground");
    solid("Wall", Color(0.6f, 0.6f, 0.62f), kWallCentre, kWallSize);
    // The beach: a slab sloping from the floor's east edge into the sea.
    const float slope = std::atan2(kBeachDrop, kBeachLength);
    const float run = std::hypot(kBeachDrop, kBeachLength);
    GameObject* beach = solid("Beach", Color(0.76f, 0.7f, 0.5f), {0.0f, 0.0f, 0.0f}, {run, 1.0f, kFloorSize});
    beach->SetTag("Ground");
    const Vector3 down(std::cos(slope), -std::sin(slope), 0.0f);  // along the slab, seawards
    const Vector3 normal(std::sin(slope), std::cos(slope), 0.0f);
    beach->transform()->SetPositionAndRotation(Vector3(kFloorSize * 0.5f, kFloor, 0.0f) + down * (run * 0.5f) - normal * 0.5f,
                                               Quaternion::Euler(0.0f, 0.0f, -slope * Mathf::Rad2Deg));
    scene.CreateGameObject("BotWatch")->AddComponent<BotWatch>();
}

void ExpectDrawn(const Sighting& s, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(s.with.empty());
    ASSERT_FALSE(s.screen.empty()) << "the bot draws nothing";
    Picture with, without;
    ASSERT_TRUE(with.Read(s.with)) << s.with;
    ASSERT_TRUE(without.Read(s.without)) << s.without;
    // The bot changes the picture where one of its parts is, more than the moving sea and light
    // change it beside that part.
    float best = 0.0f, bestAside = 0.0f;
    for (const Vector3& p : s.screen) {
        if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x >= with.width || p.y >= with.height) continue;
        const float there = with.Difference(without, p.x, p.y, kBox);
        const float aside = with.Difference(without, p.x - kAside, p.y, kBox);
        if (there - 2.0f * aside > best - 2.0f * bestAside) best = there, bestAside = aside;
    }
    EXPECT_GT(best, kMinDifference);
    EXPECT_GT(best, 2.0f * bestAside) << "aside " << bestAside;
}

}  // namespace

TEST(BotWindowTest, ABotClimbsAWallSwimsAshoreAndTwoBotsFight) {
    TempDir dir;
    gWatch = WatchLog{};
    gWatch.folder = windowgame::ShotsFolder("BOT_SHOTS", dir.path());  // set it to keep the pictures
    const int code = windowgame::Play(dir.path(), 5, "BotYard", BuildBotYard);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(gWatch.climbed);
    EXPECT_GT(gWatch.climbTop, kFloor + 0.8f);
    EXPECT_TRUE(gWatch.overTheWall);
    EXPECT_TRUE(gWatch.swam);
    EXPECT_TRUE(gWatch.ashore);
    EXPECT_GT(gWatch.walked, 1.0f);
    EXPECT_TRUE(gWatch.hurt);
    EXPECT_TRUE(gWatch.shooter == "Red" || gWatch.shooter == "Blue") << gWatch.shooter;
    ASSERT_TRUE(gWatch.finished) << "the watch did not run to its end";
    ExpectDrawn(gWatch.climb, "climbing");
    ExpectDrawn(gWatch.swim, "swimming");
    ExpectDrawn(gWatch.fight, "fighting");
}
