// The game's world content: the island generator and the island scene on the real physics and
// navigation, the arena, the scene list's well-known objects, and the templates (weapons,
// pickups, car, characters, bot).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/scenes/ArenaScene.h"
#include "content/tables/CharacterAnimations.h"
#include "content/templates/CharacterRig.h"
#include "content/scenes/IslandScene.h"
#include "content/templates/ItemTemplates.h"
#include "content/world/JumpArea.h"
#include "content/world/MinimapLayout.h"
#include "content/scenes/NavMeshBaker.h"
#include "content/scenes/SceneList.h"
#include "content/templates/Templates.h"
#include "content/templates/VehicleTemplates.h"
#include "content/tables/WeaponTable.h"
#include "content/templates/WeaponTemplates.h"
#include "loot/ItemPlacer.h"
#include "match/GameController.h"
#include "movement/CarController.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "support/TempDir.h"

#ifndef GAME_TEST_CACHE_DIR
#error "GAME_TEST_CACHE_DIR names the navigation cache the world tests share across runs"
#endif

namespace {

// Step length handed to each RunFor call in the car tests; two seconds divided by it gives 120
// steps.
constexpr double kDt = 1.0 / 60.0;
// A loot point counts as on the mesh when the mesh lies this close (the mesh follows the floor to
// within a couple of voxels).
constexpr float kOnMeshDistance = 0.6f;
// Probe of "inside a wall": a sphere this big, this high above the spawn point.
constexpr float kProbeRadius = 0.2f;
// The lift is larger than the radius, so the probe's lowest point is 0.3 - 0.2 = 0.1 above the
// spawn point. With a lift of 0.2 or less it would touch the floor the point stands on and report
// that floor as a wall.
constexpr float kProbeLift = 0.3f;

// The folder comes from the build through GAME_TEST_CACHE_DIR; the #error above stops compilation
// when the build does not define it.
std::string CacheFolder() { return std::string(GAME_TEST_CACHE_DIR); }

// Only the cache folder is changed, so the remaining bake options keep their defaults. The island
// and arena fixtures both bake through here and so share one folder.
NavBakeOptions CachedBake() {
    NavBakeOptions o;
    o.cacheFolder = CacheFolder();
    return o;
}

// Counts exact, case-sensitive name matches over the scene's object list, so a name with a suffix
// does not count.
int CountNamed(Scene& scene, const std::string& name) {
    int n = 0;
    for (const auto& go : scene.objects())
        if (go->name() == name) ++n;
    return n;
}

// Counts components rather than objects: an object with two matching components adds two. The
// dynamic_cast also accepts derived classes, which lets the island rebuild test count all collider
// shapes by asking for Collider.
template <class T>
int CountComponents(Scene& scene) {
    int n = 0;
    for (const auto& go : scene.objects())
        for (const auto& c : go->components())
            if (dynamic_cast<T*>(c.get())) ++n;
    return n;
}

/// An engine with the preferences in a temporary folder (the scenes' profile objects read them).
class EngineFixture : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no scene is built on
    // preferences that did not open.
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(prefs_.path())); }
    // Runs before the fixture's members are destroyed, so the preferences are closed while their
    // temporary folder still exists.
    void TearDown() override { PlayerPrefs::Close(); }
    // Declared before the engine on purpose of order: members are destroyed in reverse, so the
    // engine goes first and the folder last.
    TempDir prefs_;
    Engine engine;
};

// ---------------------------------------------------------------------------------------------
// The generator alone

TEST(IslandGenerator, SameSettingsGiveTheSameIsland) {
    // The same settings object feeds both calls, so a difference between a and b can only come
    // from the generator itself. It is reused below with nothing but the seed changed.
    content::IslandSettings s;
    const content::IslandLayout a = content::GenerateIsland(s);
    const content::IslandLayout b = content::GenerateIsland(s);
    // The size checks before the loops must be fatal, because the loops index b with a's length.
    ASSERT_EQ(a.heights.size(), b.heights.size());
    EXPECT_TRUE(a.heights == b.heights);
    EXPECT_TRUE(a.minimap == b.minimap);
    ASSERT_EQ(a.houses.size(), b.houses.size());
    for (size_t i = 0; i < a.houses.size(); ++i) {
        // Positions are compared exactly, without a tolerance: the generator has to be
        // deterministic down to the last bit, not just close.
        EXPECT_EQ(a.houses[i].position, b.houses[i].position);
        EXPECT_EQ(a.houses[i].boxes.size(), b.houses[i].boxes.size());
    }
    ASSERT_EQ(a.lootSpawnPoints.size(), b.lootSpawnPoints.size());
    for (size_t i = 0; i < a.lootSpawnPoints.size(); ++i) EXPECT_EQ(a.lootSpawnPoints[i], b.lootSpawnPoints[i]);
    // Links, trees and cars are compared by number only; a change in their placement alone would
    // not fail here.
    EXPECT_EQ(a.links.size(), b.links.size());
    EXPECT_EQ(a.trees.size(), b.trees.size());
    EXPECT_EQ(a.cars.size(), b.cars.size());
    // Another seed is another island.
    s.seed = 7;
    const content::IslandLayout c = content::GenerateIsland(s);
    EXPECT_FALSE(c.heights == a.heights);
}

// One row of the parameterised island tests. The name ends up in the test's own name, so it must
// be unique and made of letters, digits or underscores; minLoot is the lower bound for that
// variant's loot points.
struct IslandCase {
    const char* name;
    content::IslandSettings settings;
    size_t minLoot;
};

// googletest finds this by argument-dependent lookup and prints the variant's name in reports;
// without it the parameter would be printed as raw bytes.
void PrintTo(const IslandCase& c, std::ostream* os) { *os << c.name; }

class IslandVariants : public ::testing::TestWithParam<IslandCase> {};

// Checks the properties that hold for any variant: each circle lies inside the one before it, and
// the layout has enough villages, loot, cars and aircraft starts. Exact counts are left out
// because they depend on the seed.
TEST_P(IslandVariants, ZoneChainNestsAndTheIslandIsComplete) {
    const content::IslandLayout& L = content::IslandLayoutFor(GetParam().settings);
    ASSERT_GE(L.zones.size(), 6u);
    // The size setting is the full side length, and positions are measured from the map's middle,
    // so half of it is the distance from the middle to an edge.
    const float half = L.settings.size * 0.5f;
    // Distance of the centre from the origin plus the radius is the circle's farthest reach.
    // Keeping that within half the side is stricter than fitting the square, since the corners are
    // not counted on.
    EXPECT_LE(L.zones[0].center.magnitude() + L.zones[0].radius, half);
    for (size_t k = 1; k < L.zones.size(); ++k) {
        const auto& outer = L.zones[k - 1];
        const auto& inner = L.zones[k];
        // Strictly smaller, so two equal circles in a row fail even though they would pass the
        // nesting check below.
        EXPECT_LT(inner.radius, outer.radius) << "circle " << k;
        // A circle lies inside another when the centre offset plus the inner radius does not
        // exceed the outer radius. With radii 100 and 60 the centre may move by up to 40. The
        // small margin absorbs rounding when the circles touch from inside.
        EXPECT_LE(Vector2::Distance(inner.center, outer.center) + inner.radius, outer.radius + 1e-3f) << "circle " << k;
    }
    EXPECT_GE(L.villages.size(), 4u);
    EXPECT_GE(L.lootSpawnPoints.size(), GetParam().minLoot);
    EXPECT_FALSE(L.cars.empty());
    EXPECT_EQ(L.aircraftStarts.size(), static_cast<size_t>(L.settings.aircraftStarts));
    // Only x and z are measured, so flying height cannot make a start count as outside. Each must
    // lie beyond the half side in straight distance from the middle.
    for (const Vector3& p : L.aircraftStarts) EXPECT_GT(Vector2(p.x, p.z).magnitude(), half);  // outside the map
    // The area where jumping is allowed must reach beyond the first circle.
    EXPECT_GT(L.jumpRadius, L.zones[0].radius);
}

INSTANTIATE_TEST_SUITE_P(Islands, IslandVariants,
                         ::testing::Values(IslandCase{"Main", content::MainIslandSettings(), 600},
                                           IslandCase{"Small", content::SmallIslandSettings(), 300},
                                           IslandCase{"LargeZone", content::LargeZoneIslandSettings(), 600},
                                           IslandCase{"Seed5", [] {
                                                          // A lambda called on the spot, because one field of
                                                          // otherwise default settings has to be set inside an
                                                          // expression.
                                                          content::IslandSettings s;
                                                          s.seed = 5;
                                                          return s;
                                                      }(), 600}),
                         [](const ::testing::TestParamInfo<IslandCase>& i) { return std::string(i.param.name); });

// The two presets must differ in their circles and not in their ground: the first radius grows by
// more than 15 percent, so a main radius of 400 would need more than 460, while the height arrays
// match value for value.
TEST(IslandGenerator, TheLargeZoneVariantStartsWider) {
    const auto& main = content::IslandLayoutFor(content::MainIslandSettings());
    const auto& large = content::IslandLayoutFor(content::LargeZoneIslandSettings());
    EXPECT_GT(large.zones[0].radius, main.zones[0].radius * 1.15f);
    EXPECT_EQ(large.heights, main.heights);  // the same island
}

// ---------------------------------------------------------------------------------------------
// The island scene: built once per process with its navigation mesh (baked on the first run,
// loaded from the shared cache afterwards).

class IslandScene : public ::testing::Test {
protected:
    // The order matters: preferences open before the engine and scene exist because the scene's
    // profile objects read them, and the scene must be registered before it is loaded. The tests
    // of this suite share the one loaded scene, so they should only read from it.
    static void SetUpTestSuite() {
        prefs_ = new TempDir();
        PlayerPrefs::Open(prefs_->path());
        engine_ = new Engine();
        content::IslandSceneSettings s;
        s.navOptions = CachedBake();
        // The settings are captured by value because the builder stays registered after this
        // function returns and the local is gone.
        SceneManager::RegisterScene(2, "Island", [s](Scene& scene) { content::BuildIslandScene(scene, s); });
        engine_->LoadSceneNow(2);
    }
    // Undoes the setup in reverse: the engine goes while the preferences are open, then they are
    // closed, then their folder is removed.
    static void TearDownTestSuite() {
        delete engine_;
        engine_ = nullptr;
        PlayerPrefs::Close();
        delete prefs_;
        prefs_ = nullptr;
    }
    // The scene is built from a default IslandSceneSettings while the expectations come from the
    // main island settings. The two must describe the same island; changing one default without
    // the other breaks the comparisons below.
    static const content::IslandLayout& Layout() { return content::IslandLayoutFor(content::MainIslandSettings()); }
    static Scene& ActiveScene() { return *SceneManager::GetActiveScene(); }
    // Finds the points through their ItemPlacer components instead of their names. The search runs
    // anew on each call and returns one transform per placer.
    static std::vector<Transform*> SpawnPoints() {
        std::vector<Transform*> out;
        for (ItemPlacer* p : Object::FindObjectsOfType<ItemPlacer>()) out.push_back(p->transform());
        return out;
    }
    static Engine* engine_;
    static TempDir* prefs_;
};
Engine* IslandScene::engine_ = nullptr;
TempDir* IslandScene::prefs_ = nullptr;

// Compares the built scene with the layout it was made from, mostly by count. A kind of object
// that the scene builder forgets or creates twice shows up as a mismatch.
TEST_F(IslandScene, HoldsTheLayoutAsSceneObjects) {
    const content::IslandLayout& L = Layout();
    Scene& scene = ActiveScene();
    auto* nav = scene.FindSystem<NavMeshSystem>();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->hasMesh());

    GameObject* terrain = GameObject::Find("Terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(terrain->CompareTag("Ground"));
    auto* field = terrain->GetComponent<TerrainCollider>();
    ASSERT_NE(field, nullptr);
    // Samples the collider under the first house and compares it with the layout's own height
    // there, which catches a terrain that is shifted, swapped in its axes or wrongly scaled. The
    // 0.05 leaves room for height quantisation and interpolation.
    EXPECT_NEAR(field->SampleHeight(L.houses[0].position), L.HeightAt(L.houses[0].position.x, L.houses[0].position.z), 0.05f);
    EXPECT_FLOAT_EQ(GameObject::Find("WaterMain")->transform()->position().y, 290.0f);

    // rfind with position 0 can only match at the start, so this is a prefix test: "House_12"
    // counts, "Old_House_12" does not.
    int houses = 0;
    for (const auto& go : scene.objects())
        if (go->name().rfind("House_", 0) == 0) ++houses;
    EXPECT_EQ(houses, static_cast<int>(L.houses.size()));
    // The equality above would also hold for an empty island, so a lower bound is checked as well;
    // the same goes for the 600 loot points below.
    EXPECT_GE(houses, 40);
    EXPECT_EQ(SpawnPoints().size(), L.lootSpawnPoints.size());
    EXPECT_GE(SpawnPoints().size(), 600u);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("CAR").size(), L.cars.size());
    EXPECT_EQ(CountComponents<OffMeshLink>(scene), static_cast<int>(L.links.size()));
    // Floors are ground; walls are not.
    GameObject* floors = GameObject::Find("Floors");
    ASSERT_NE(floors, nullptr);
    EXPECT_TRUE(floors->CompareTag("Ground"));
    EXPECT_FALSE(GameObject::Find("Walls")->CompareTag("Ground"));

    GameObject* air = GameObject::Find("AirSpwningPoints");
    ASSERT_NE(air, nullptr);
    // Each aircraft start is a child of this one object, so the child count stands for the number
    // of starts.
    EXPECT_EQ(air->transform()->childCount(), static_cast<int>(L.aircraftStarts.size()));
    auto* jump = Object::FindObjectOfType<JumpArea>();
    ASSERT_NE(jump, nullptr);
    EXPECT_FLOAT_EQ(jump->CanJumpRadius, L.jumpRadius);
    auto* gc = GameObject::Find("GameController")->GetComponent<GameController>();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->AirCraft);
    EXPECT_FALSE(gc->TDM_Mode);

    // Zone markers: the width is the diameter, the position the centre (metres on the map plane).
    auto* map = Object::FindObjectOfType<MinimapLayout>();
    ASSERT_NE(map, nullptr);
    // The map must take the jump area's transform itself as its centre, not another object at the
    // same position.
    EXPECT_EQ(map->worldCenter.get(), jump->transform());
    // Fatal, because the loop indexes RedZones with the layout's count.
    ASSERT_EQ(map->RedZones.size(), L.zones.size());
    for (size_t k = 0; k < L.zones.size(); ++k) {
        // Layout zones store a radius and markers a width, hence the factor of two: a radius of 50
        // needs a width of 100.
        EXPECT_FLOAT_EQ(map->RedZones[k]->sizeDelta.x, L.zones[k].radius * 2.0f);
        EXPECT_FLOAT_EQ(map->RedZones[k]->anchoredPosition.x, L.zones[k].center.x);
        // Zone centres are two-dimensional, so their y is the second axis of the map plane and not
        // a height.
        EXPECT_FLOAT_EQ(map->RedZones[k]->anchoredPosition.y, L.zones[k].center.y);
        // An anchored position is relative to the parent, so the values above only mean map
        // positions while the marker hangs directly under Map.
        EXPECT_EQ(map->RedZones[k]->transform()->parent(), map->Map->transform());
    }
}

// Works in two steps for each loot point: snap it to the mesh, then look for a complete path from
// the middle of the jump area. Failures are collected and reported together, so one run names all
// the bad points.
TEST_F(IslandScene, EveryLootPointIsReachableFromTheMiddle) {
    const content::IslandLayout& L = Layout();
    NavMeshHit centre;
    // The height is taken from the terrain at the jump centre's x and z; the centre's own y is not
    // used.
    const Vector3 middle(L.jumpCenter.x, L.HeightAt(L.jumpCenter.x, L.jumpCenter.z), L.jumpCenter.z);
    // The middle may be up to 20 from walkable ground, far more than a loot point is allowed,
    // because it only serves as a common start. It is fatal since all the paths below begin there.
    ASSERT_TRUE(NavMesh::SamplePosition(middle, centre, 20.0f, NavMesh::AllAreas));
    std::vector<std::string> unreachable;
    for (Transform* t : SpawnPoints()) {
        const Vector3 p = t->position();
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(p, hit, kOnMeshDistance, NavMesh::AllAreas)) {
            // There is no valid mesh position to path to, so the point is recorded once and the
            // path check is skipped.
            unreachable.push_back(t->gameObject()->name() + " (off the mesh)");
            continue;
        }
        NavMeshPath path;
        // Success of the call is not enough: a path can be found that ends short of its goal. Only
        // PathComplete counts as reached.
        if (!NavMesh::CalculatePath(centre.position, hit.position, NavMesh::AllAreas, path) ||
            path.status != NavMeshPathStatus::PathComplete) {
            unreachable.push_back(t->gameObject()->name() + " (no path)");
        }
    }
    std::string list;
    for (const auto& u : unreachable) list += "\n  " + u;
    EXPECT_TRUE(unreachable.empty()) << unreachable.size() << " of " << SpawnPoints().size()
                                     << " loot points cannot be reached:" << list;
}

TEST_F(IslandScene, SpawnPointsAreClearOfWalls) {
    std::vector<std::string> blocked;
    for (Transform* t : SpawnPoints()) {
        // The sphere is raised so that it feels for walls around the point and not for the floor
        // beneath it.
        const Vector3 probe = t->position() + Vector3(0, kProbeLift, 0);
        // Triggers are ignored because they do not block anything. Colliders with an attached
        // rigidbody are skipped too, leaving the fixed geometry. A point that touches two walls is
        // listed twice, once with each wall's name.
        for (Collider* c : Physics::OverlapSphere(probe, kProbeRadius, Physics::AllLayers, QueryTriggerInteraction::Ignore))
            if (!c->attachedRigidbody()) blocked.push_back(t->gameObject()->name() + " in " + c->gameObject()->name());
    }
    std::string list;
    for (const auto& b : blocked) list += "\n  " + b;
    EXPECT_TRUE(blocked.empty()) << list;
}

TEST_F(IslandScene, WindowDropsAndFenceCrossingsAreUsable) {
    // Every link's ends lie on the mesh, so the agent can take it.
    for (OffMeshLink* link : Object::FindObjectsOfType<OffMeshLink>()) {
        // The ends may be up to 1.0 from the mesh, looser than the 0.6 for loot points. Only the
        // ends are tested; no agent walks the link here.
        NavMeshHit a, b;
        EXPECT_TRUE(NavMesh::SamplePosition(link->startTransform->position(), a, 1.0f, NavMesh::AllAreas))
            << link->gameObject()->name();
        EXPECT_TRUE(NavMesh::SamplePosition(link->endTransform->position(), b, 1.0f, NavMesh::AllAreas))
            << link->gameObject()->name();
    }
}

// Building the island scene twice gives the same objects.
class IslandRebuild : public EngineFixture {};

// Loads the same scene index twice in one engine and compares a census of names and a collider
// count. Anything left over from the first build, or any choice that is not repeatable, makes the
// two differ.
TEST_F(IslandRebuild, TheSameSceneTwice) {
    content::IslandSceneSettings s;
    // Names and colliders are all that is compared, so the navigation mesh is left out and the two
    // builds need no bake.
    s.navMesh = false;
    SceneManager::RegisterScene(2, "Island", [s](Scene& scene) { content::BuildIslandScene(scene, s); });
    std::vector<std::map<std::string, int>> census;
    std::vector<int> colliders;
    for (int run = 0; run < 2; ++run) {
        engine.LoadSceneNow(2);
        // Has to be fetched again after each load, since the active scene of the previous pass has
        // been replaced.
        Scene& scene = *SceneManager::GetActiveScene();
        std::map<std::string, int> names;
        // The subscript creates a missing name with 0 before the increment. Comparing the finished
        // maps therefore catches a missing name, an extra name and a different number of the same
        // name.
        for (const auto& go : scene.objects()) ++names[go->name()];
        census.push_back(names);
        colliders.push_back(CountComponents<Collider>(scene));
    }
    EXPECT_EQ(census[0], census[1]);
    EXPECT_EQ(colliders[0], colliders[1]);
    // Two empty scenes would also be equal; this bound makes sure something substantial was built.
    EXPECT_GT(colliders[0], 3000);
}

// ---------------------------------------------------------------------------------------------
// The arena

class Arena : public EngineFixture {
protected:
    // Returns nothing because googletest's ASSERT macros only compile in void functions, so the
    // controller is handed over through gc. The scene is registered under the same index that
    // selects its settings, which lets one helper serve all the arena variants.
    void Load(int index) {
        content::ArenaSettings s = content::ArenaSettingsFor(index);
        s.navOptions = CachedBake();
        SceneManager::RegisterScene(index, "Arena", [s](Scene& scene) { content::BuildArenaScene(scene, s); });
        engine.LoadSceneNow(index);
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        ASSERT_NE(gc, nullptr);
    }
    // Belongs to the scene loaded last; each Load replaces it, so a copy taken earlier must not be
    // used after another Load.
    GameController* gc = nullptr;
};

// Takes the first spawn point as the player's and demands a complete path from it to each point,
// itself included, then checks spacing and sides.
TEST_F(Arena, SpawnPointsAreOnTheMeshApartAndOnTheirSides) {
    Load(content::kArenaScene);
    EXPECT_TRUE(gc->TDM_Mode);
    EXPECT_FALSE(gc->customWeapon);
    // Fatal, because the side check below relies on indices 0 to 7 and the first point is
    // dereferenced at once.
    ASSERT_EQ(gc->SpawnP.size(), 8u);
    NavMeshHit player;
    ASSERT_TRUE(NavMesh::SamplePosition(gc->SpawnP[0]->position(), player, kOnMeshDistance, NavMesh::AllAreas));
    for (size_t i = 0; i < gc->SpawnP.size(); ++i) {
        ASSERT_TRUE(gc->SpawnP[i]);
        const Vector3 p = gc->SpawnP[i]->position();
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition(p, hit, kOnMeshDistance, NavMesh::AllAreas)) << "spawn point " << i;
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath(player.position, hit.position, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "spawn point " << i;
        // Comparing only with earlier points covers each pair once: 8 points give 28 pairs, and no
        // point is measured against itself.
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(Vector3::Distance(p, gc->SpawnP[j]->position()), 4.0f) << i << " and " << j;
        // Blue (the player and 1..3) on the south half, red (4..7) on the north half.
        if (i < 4) {
            // The sides are told apart by z alone. With blue below -25 and red above 25, opposing
            // spawn points are always more than 50 apart.
            EXPECT_LT(p.z, -25.0f) << i;
        } else {
            EXPECT_GT(p.z, 25.0f) << i;
        }
    }
    // The compound is walled: from the player's base, a point outside is not reachable.
    NavMeshPath out;
    // The target lies 6 beyond the northern edge at floor height. The return value is not looked
    // at, because finding no path and finding a partial one are both fine; only a complete path
    // would mean a gap in the wall.
    NavMesh::CalculatePath(player.position, Vector3(0, content::kArenaFloor, content::kArenaHalfSize + 6.0f),
                           NavMesh::AllAreas, out);
    EXPECT_NE(out.status, NavMeshPathStatus::PathComplete);
}

// Loads two variants one after the other. The second also shows that the custom weapon flag does
// not carry over from the first.
TEST_F(Arena, VariantsSetTheirEditorValues) {
    Load(content::kCustomWeaponArenaScene);
    EXPECT_TRUE(gc->customWeapon);
    EXPECT_EQ(gc->customWeaponID, 2);
    // The id must exist in the weapon table, otherwise the variant would name a weapon nobody can
    // be given.
    EXPECT_NE(content::WeaponById(gc->customWeaponID), nullptr);
    Load(content::kNightArenaScene);
    EXPECT_FALSE(gc->customWeapon);
    // The ambient light is a global render setting, so it must be read after the night scene is
    // loaded and before another scene sets its own.
    EXPECT_LT(RenderSettings::ambientLight.r, 0.15f);
    int points = 0;
    for (Light* l : Object::FindObjectsOfType<Light>())
        if (l->type == LightType::Point) ++points;
    EXPECT_GE(points, 6);
    // Fatal, as the next line reads the sun's intensity. Night keeps a sun but a dim one.
    ASSERT_NE(Light::sun(), nullptr);
    EXPECT_LT(Light::sun()->intensity, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// The scene list: every well-known object exactly once where it belongs.

class SceneList : public EngineFixture {};

TEST_F(SceneList, EverySceneHoldsItsWellKnownObjectsOnce) {
    // These options are process-wide, so they are put back to defaults at the end of the test. The
    // data folder sits inside the shared cache folder.
    LaunchOptions options;
    options.dataDir = CacheFolder() + "/scenes";
    Application::SetOptionsForTest(options);
    content::RegisterScenes(options);
    // The order here is the column order of the table below. Read by rows, scene 0 has only
    // PlayerData, scene 1 adds Musics and MenuCanvas, and scenes 2 to 7 have everything except
    // MenuCanvas.
    const char* const known[] = {"PlayerData", "GameController", "WaterMain", "Musics", "MenuCanvas", "ScreenHUD", "EnemySample"};
    // Per scene: how many of each (in the order above).
    const std::map<int, std::vector<int>> expected = {
        {0, {1, 0, 0, 0, 0, 0, 0}}, {1, {1, 0, 0, 1, 1, 0, 0}}, {2, {1, 1, 1, 1, 0, 1, 1}}, {3, {1, 1, 1, 1, 0, 1, 1}},
        {4, {1, 1, 1, 1, 0, 1, 1}}, {5, {1, 1, 1, 1, 0, 1, 1}}, {6, {1, 1, 1, 1, 0, 1, 1}}, {7, {1, 1, 1, 1, 0, 1, 1}},
    };
    for (const auto& [index, counts] : expected) {
        // The map is sorted by key, so the scenes load in order 0 to 7 within one engine. An
        // object carried over into the next scene by mistake raises its count there and fails the
        // check.
        engine.LoadSceneNow(index);
        Scene& scene = *SceneManager::GetActiveScene();
        for (size_t k = 0; k < counts.size(); ++k)
            EXPECT_EQ(CountNamed(scene, known[k]), counts[k]) << known[k] << " in scene " << index << " " << scene.name();
        // The first two scenes have no GameController, so looking one up there would give nothing
        // to inspect.
        if (index >= 2) {
            EXPECT_EQ(GameObject::FindGameObjectsWithTag("GameController").size(), 1u) << "scene " << index;
            auto* gc = GameObject::Find("GameController")->GetComponent<GameController>();
            ASSERT_NE(gc, nullptr);
            // Compares two truth values, so both directions are tested: team mode is on in scenes
            // 3, 4 and 5 and off in 2, 6 and 7.
            EXPECT_EQ(gc->TDM_Mode, index >= 3 && index <= 5) << "scene " << index;
            auto* nav = scene.FindSystem<NavMeshSystem>();
            // The pointer is tested first, so a scene without the navigation system fails the
            // expectation instead of crashing.
            EXPECT_TRUE(nav && nav->hasMesh()) << "scene " << index;
        }
    }
    // Restores default options for whichever test runs next in this process.
    Application::SetOptionsForTest(LaunchOptions{});
}

// ---------------------------------------------------------------------------------------------
// The weapon table

TEST(WeaponTable, AmmunitionAndRangesFollowTheWeaponNumbers) {
    // What the table must say for one weapon: whether a dead bot leaves ammunition for it, which
    // kind it fires, and the range class bots use with it.
    struct Row {
        int id;
        bool drops;
        content::AmmoKind ammo;
        content::BotRange range;
    };
    using A = content::AmmoKind;
    using R = content::BotRange;
    // Ids run from 0 to 13 without 10. Weapons 6, 9 and 13 leave no ammunition, yet their rows
    // still name the kind they fire, which is checked for them too.
    const Row rows[] = {
        {0, true, A::Ammo_45, R::Middle},      {1, true, A::Ammo_556, R::Middle},  {2, true, A::Ammo_556, R::Middle},
        {3, true, A::Ammo_12Guage, R::Short},  {4, true, A::Ammo_762, R::Middle},  {5, true, A::Ammo_556, R::Middle},
        {6, false, A::Ammo_9, R::Short},       {7, true, A::Ammo_762, R::Long},    {8, true, A::Ammo_762, R::Long},
        {9, false, A::Grenade, R::Default},    {11, true, A::Ammo_556, R::Middle}, {12, true, A::Ammo_762, R::Middle},
        {13, false, A::Ammo_9, R::Default},
    };
    // insert reports false in .second when the id was already there, so a duplicate is named. With
    // 13 distinct ids in the table and each of the 13 rows found below, the two sets of ids are
    // exactly the same.
    std::set<int> ids;
    for (const auto& w : content::Weapons()) EXPECT_TRUE(ids.insert(w.WeaponID).second) << "id " << w.WeaponID << " twice";
    EXPECT_EQ(ids.size(), std::size(rows));
    for (const Row& r : rows) {
        const content::WeaponSpec* w = content::WeaponById(r.id);
        ASSERT_NE(w, nullptr) << r.id;
        // Starts as a kind that none of the dropping rows expects, so a lookup that returns true
        // without writing the result cannot pass.
        content::AmmoKind drop = A::Grenade;
        EXPECT_EQ(content::AmmoDropFor(r.id, drop), r.drops) << w->label;
        // The output is compared only for weapons that drop something; for the others there is no
        // value to expect.
        if (r.drops) {
            EXPECT_EQ(drop, r.ammo) << w->label;
        }
        EXPECT_EQ(w->bulletType, r.ammo) << w->label;  // the weapon fires what a dead bot leaves for it
        EXPECT_EQ(content::BotRangeFor(r.id), r.range) << w->label;
        // Grenades are the one kind for which no ammunition pickup is required.
        if (w->bulletType != A::Grenade) {
            EXPECT_NE(content::AmmoPickupFor(w->bulletType), nullptr) << w->label;
        }
    }
    // Shared by all the failing lookups and checked once after them: a lookup that returns false
    // must leave its output argument as it was.
    content::AmmoKind untouched = A::Ammo_9;
    // The gap inside the range, two ids above the highest, and a negative one, which would read
    // out of bounds if the lookup were a plain array index.
    for (int id : {10, 15, 100, -1}) {
        EXPECT_FALSE(content::AmmoDropFor(id, untouched));
        EXPECT_EQ(content::WeaponById(id), nullptr);
    }
    EXPECT_EQ(untouched, A::Ammo_9);
}

// ---------------------------------------------------------------------------------------------
// Templates

class Templates : public EngineFixture {
protected:
    // The base SetUp opens the preferences first. The empty scene then gives the tests an active
    // scene to create objects in, with nothing in it that they did not put there.
    void SetUp() override {
        EngineFixture::SetUp();
        SceneManager::RegisterScene(0, "templates", [](Scene&) {});
        engine.LoadSceneNow(0);
    }
    // Walks the hierarchy depth first and stops at the first object on another layer. An object
    // without children passes on its own layer alone, which ends the recursion.
    static bool AllOnLayer(GameObject* go, int layer) {
        if (go->layer() != layer) return false;
        for (Transform* c : go->transform()->children())
            if (!AllOnLayer(c->gameObject(), layer)) return false;
        return true;
    }
};

TEST_F(Templates, EveryWeaponHasItsNamedParts) {
    for (const content::WeaponSpec& info : content::Weapons()) {
        SCOPED_TRACE(info.label);
        // The test works on a copy, so the checks cover what a spawned weapon looks like and leave
        // the template alone.
        GameObject* go = Object::Instantiate(content::WeaponTemplate(info.WeaponID));
        ASSERT_NE(go, nullptr);
        // Only the start of the name is compared, so a suffix on the copy is allowed.
        EXPECT_EQ(go->name().rfind(info.label, 0), 0u) << go->name();
        EXPECT_TRUE(go->CompareTag("Weapon"));
        EXPECT_TRUE(AllOnLayer(go, LayerMask::NameToLayer("Ignore Raycast")));
        const content::WeaponParts p = content::FindWeaponParts(*go);
        ASSERT_NE(p.muzzle, nullptr);
        ASSERT_NE(p.MuzzelFlash, nullptr);
        EXPECT_FALSE(p.MuzzelFlash->activeSelf());
        EXPECT_NE(p.Cam1, nullptr);
        EXPECT_NE(p.RedDotCam, nullptr);
        EXPECT_NE(p.ScopeCam, nullptr);
        ASSERT_NE(p.LeftHand, nullptr);
        // The three scope models come together or not at all: they must exist exactly when the
        // table says the weapon can take a scope, and they start hidden.
        for (GameObject* scope : {p.RedDot, p.Scope2X, p.Scope4X}) {
            EXPECT_EQ(scope != nullptr, info.CanScope);
            if (scope) {
                EXPECT_FALSE(scope->activeSelf());
            }
        }
        // Fatal, because skin 0 is used below and must exist.
        ASSERT_EQ(p.skin.size(), static_cast<size_t>(info.skins));
        for (size_t k = 0; k < p.skin.size(); ++k) {
            // Only the first skin is shown at the start. The hidden ones still need their own
            // muzzle and left-hand points, so that switching skins leaves neither missing.
            EXPECT_EQ(p.skin[k]->activeSelf(), k == 0);
            EXPECT_NE(p.skin[k]->transform()->Find("muzzlePos"), nullptr);
            EXPECT_NE(p.skin[k]->transform()->Find("LeftHandPos"), nullptr);
        }
        ASSERT_NE(p.interactiveRadius, nullptr);
        EXPECT_TRUE(p.interactiveRadius->isTrigger());
        // The model is as long as the table says, pointing forwards from the grip.
        const Bounds b = p.skin[0]->GetComponent<MeshRenderer>()->mesh->bounds();
        if (info.bulletType != content::AmmoKind::Grenade) {
            // The model's z extent may differ from the table by 15 percent: a length of 0.8
            // accepts 0.68 to 0.92. The grenade is left out since it has no barrel to measure.
            EXPECT_NEAR(b.size().z, info.length, info.length * 0.15f);
            EXPECT_GT(p.muzzle->localPosition().z, 0.0f);
            // The left hand may sit slightly behind the grip, by less than 0.05, while the muzzle
            // must be strictly in front of it.
            EXPECT_GT(p.LeftHand->localPosition().z, -0.05f);
        }
    }
    // Created just before the failing call, so the expected message can only come from that call
    // and not from the loop above.
    LogCapture log;
    EXPECT_EQ(content::WeaponTemplate(10), nullptr);
    EXPECT_TRUE(log.Contains("no weapon has id 10"));
}

TEST_F(Templates, PickupsCarryTheirKindAndATrigger) {
    for (const content::PickupInfo& info : content::Pickups()) {
        SCOPED_TRACE(info.name);
        GameObject* go = Object::Instantiate(content::ItemTemplate(info.name));
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name().rfind(info.name, 0), 0u) << go->name();
        EXPECT_TRUE(AllOnLayer(go, 2));
        // Comparing two truth values checks both ways: helmets carry the tag, and nothing that is
        // not a helmet does.
        EXPECT_EQ(go->CompareTag("Helmet"), info.type == content::ItemType::Helmet);
        EXPECT_EQ(go->CompareTag("Bagpack"), info.type == content::ItemType::Bag);
        auto* trigger = go->GetComponent<SphereCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        EXPECT_NE(go->transform()->Find("Model"), nullptr);
        if (info.type == content::ItemType::Ammo) {
            EXPECT_GT(info.Ammo, 0);
        }
    }
    for (int level = 0; level < 3; ++level) {
        // A round trip: the level gives a pickup, its name is looked up again, and the entry found
        // must carry the level as its ItemID. Levels run from 0 to 2, which is why asking for
        // helmet 3 gives null further down.
        EXPECT_EQ(content::PickupByName(content::HelmetPickup(level)->name)->ItemID, level);
        EXPECT_EQ(content::PickupByName(content::BagPickup(level)->name)->ItemID, level);
    }
    for (const auto& scope : content::Scopes()) EXPECT_EQ(content::ScopePickup(scope.scopeId)->name, scope.name);
    for (const PrefabRef& p : content::LootTemplates()) EXPECT_NE(p, nullptr);
    LogCapture log;
    EXPECT_EQ(content::ItemTemplate("Banana"), nullptr);
    EXPECT_EQ(content::HelmetPickup(3), nullptr);
    EXPECT_TRUE(log.Contains("no pickup is named 'Banana'"));

    GameObject* crate = Object::Instantiate(content::SupplyCrateTemplate());
    EXPECT_NE(crate->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(crate->transform()->Find("Pera"), nullptr);
    // The smoke belongs to the template but starts switched off.
    EXPECT_FALSE(crate->transform()->Find("Smoke")->gameObject()->activeSelf());
    EXPECT_GT(crate->transform()->Find("Loot")->childCount(), 0);
    EXPECT_NE(Object::Instantiate(content::LootBoxTemplate())->GetComponent<BoxCollider>(), nullptr);
}

TEST_F(Templates, TheCarStandsOnItsWheelsAndDrivesOnMotorTorque) {
    GameObject* ground = GameObject::Create("Ground");
    // The box is 1 high and centred at -0.5, so its top face lies exactly at y = 0 and heights in
    // this test read as heights above the ground.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    GameObject* car = Object::Instantiate(content::CarTemplate(), {0, 0.6f, 0}, Quaternion::identity());
    // The template's physics on their own: the car's controller would hold the handbrake on.
    car->GetComponent<CarController>()->SetEnabled(false);
    EXPECT_TRUE(car->CompareTag("CAR"));
    EXPECT_TRUE(AllOnLayer(car, content::kVehicleLayer));
    // The parts are looked up on the copy, so the wheels and body driven below belong to this car
    // and not to the template.
    const content::CarParts parts = content::FindCarParts(*car);
    ASSERT_NE(parts.body, nullptr);
    EXPECT_FLOAT_EQ(parts.body->mass(), content::kCarMass);
    ASSERT_TRUE(parts.FL && parts.FR && parts.BL && parts.BR);
    EXPECT_EQ(parts.wheelModels.size(), 4u);
    ASSERT_TRUE(parts.LDoor && parts.RDoor && parts.Bonnet && parts.OK && parts.Destroyed);
    EXPECT_NE(parts.LDoor->GetComponent<BoxCollider>(), nullptr);  // a hit names the door
    EXPECT_FALSE(parts.Destroyed->activeSelf());
    EXPECT_TRUE(parts.sheet1 && parts.LeftRay && parts.RightRay && parts.Particle1);

    engine.RunFor(2.0, kDt);  // settle on the springs
    for (WheelCollider* w : {parts.FL, parts.FR, parts.BL, parts.BR}) EXPECT_TRUE(w->isGrounded());
    const Vector3 rest = car->transform()->position();
    // Two seconds after being placed at 0.6 the car must have stopped bouncing; velocity is read
    // on the whole body, so rolling away would fail as well.
    EXPECT_LT(std::fabs(parts.body->velocity().magnitude()), 0.2f);
    EXPECT_GT(rest.y, -0.1f);  // the body rides above the ground
    // Parked cars hold their handbrake; a driver lets it go and gives torque.
    for (WheelCollider* w : {parts.FL, parts.FR, parts.BL, parts.BR}) EXPECT_GT(w->brakeTorque(), 0.0f);
    // The brakes have to be released along with applying torque, or the wheels would work against
    // them. Torque is set once and holds for the whole run.
    for (WheelCollider* w : {parts.FL, parts.FR, parts.BL, parts.BR}) {
        w->SetBrakeTorque(0.0f);
        w->SetMotorTorque(300.0f);
    }
    engine.RunFor(3.0, kDt);
    const Vector3 moved = car->transform()->position() - rest;
    // Forward is +z, so the car must travel more than 3 that way in three seconds while drifting
    // less than 0.5 sideways, which would show unequal wheels.
    EXPECT_GT(moved.z, 3.0f);
    EXPECT_LT(std::fabs(moved.x), 0.5f);
    EXPECT_GT(parts.BL->rpm(), 0.0f);
}

TEST_F(Templates, CharactersOfferTheirAttachPointsCollidersAndOutfits) {
    std::set<std::string> names;
    // A set drops repeats, so the size only matches the character count when there are that many
    // different names.
    for (const auto& look : content::CharacterLooks()) names.insert(look.name);
    EXPECT_EQ(names.size(), static_cast<size_t>(content::kCharacterCount));
    using B = HumanBodyBones;
    // Pairs a data member of CharacterModel with the name its object must have and the bone it
    // must hang on. The member pointer lets one loop check all the attach points.
    struct Point {
        Ref<Transform> CharacterModel::*field;
        const char* name;
        B bone;
    };
    const Point points[] = {{&CharacterModel::Pistol_Holder, "Pistol_Holder", B::Hips},
                            {&CharacterModel::Rfile_Holder, "Rfile_Holder", B::UpperChest},
                            {&CharacterModel::RFile_Holder2, "RFile_Holder2", B::UpperChest},
                            {&CharacterModel::GunHolder, "GunHolder", B::RightHand},
                            {&CharacterModel::RightHand_Pos, "RightHand_Pos", B::RightHand},
                            {&CharacterModel::Perachute, "Perachute", B::UpperChest},
                            {&CharacterModel::BagPos, "BagPos", B::Chest},
                            {&CharacterModel::HelmetPos, "HelmetPos", B::Head},
                            {&CharacterModel::maskPos, "maskPos", B::Head}};
    // The first id, one from the middle and the last valid one, to cover both ends of the table
    // without building each character.
    for (int id : {0, 13, content::kCharacterCount - 1}) {
        SCOPED_TRACE(id);
        GameObject* root = GameObject::Create("Model");
        content::CharacterBuildOptions o;
        o.colliderTag = "Player";
        o.layer = 8;
        CharacterModel* m = content::BuildCharacterModel(*root, id, o);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->characterId, id);
        for (const Point& p : points) {
            // Applies the row's member pointer to this model, so for the first row it reads
            // m->Pistol_Holder.
            Transform* t = (m->*p.field).get();
            ASSERT_NE(t, nullptr) << p.name;
            EXPECT_EQ(t->gameObject()->name(), p.name);
            // The bone must be the direct parent, so that whatever is attached follows that bone's
            // animation.
            EXPECT_EQ(t->parent()->gameObject()->name(), HumanBodyBoneName(p.bone)) << p.name;
        }
        // Hit colliders on the body parts, all tagged and layered as asked.
        std::set<std::string> parts;
        // The argument includes inactive children, so colliders on hidden parts must be tagged and
        // layered correctly too.
        for (Collider* c : root->GetComponentsInChildren<Collider>(true)) {
            parts.insert(c->gameObject()->name());
            EXPECT_TRUE(c->CompareTag("Player")) << c->gameObject()->name();
            EXPECT_EQ(c->gameObject()->layer(), 8);
        }
        for (const char* bone : {"Hips", "Chest", "Head", "LeftUpperArm", "RightLowerArm", "LeftUpperLeg", "RightLowerLeg"})
            EXPECT_TRUE(parts.count(bone)) << bone;
        // One piece shown per clothing group; no mask, helmet or bag at first.
        for (OutfitGroup g : {OutfitGroup::Shirts, OutfitGroup::Pants, OutfitGroup::Shoes, OutfitGroup::Head, OutfitGroup::Cap}) {
            // The model's pieces and the published piece names must match in number, because a
            // piece is chosen by its index.
            EXPECT_EQ(m->Group(g).size(), content::OutfitPieceNames(g).size());
            int shown = 0;
            for (const auto& piece : m->Group(g)) shown += piece->activeSelf() ? 1 : 0;
            EXPECT_EQ(shown, 1);
        }
        // -1 means that no piece of the group is shown.
        EXPECT_EQ(m->ShownPiece(OutfitGroup::Mask), -1);
        ASSERT_EQ(m->Helmet.size(), 3u);
        ASSERT_EQ(m->Bag.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FALSE(m->Helmet[k]->activeSelf());
            // Being below the holder is enough here; a direct parent is not required, unlike for
            // the attach points.
            EXPECT_TRUE(m->Helmet[k]->transform()->IsChildOf(m->HelmetPos.get()));
            EXPECT_TRUE(m->Bag[k]->transform()->IsChildOf(m->BagPos.get()));
        }
        EXPECT_TRUE(m->PerachuteModel);
        EXPECT_TRUE(m->DefaultHair);
        m->ShowPiece(OutfitGroup::Shirts, 2);
        // Showing a piece must be readable back by its index. For the mask this also covers the
        // step from nothing shown to something shown.
        EXPECT_EQ(m->ShownPiece(OutfitGroup::Shirts), 2);
        m->ShowPiece(OutfitGroup::Mask, 1);
        EXPECT_EQ(m->ShownPiece(OutfitGroup::Mask), 1);
        // Taller looks have taller rigs.
        EXPECT_NEAR(root->transform()->Find("Hips")->localPosition().y,
                    content::CharacterLooks()[static_cast<size_t>(id)].height / 1.8f, 0.01f);
    }
    LogCapture log;
    GameObject* bad = GameObject::Create("Bad");
    // An unknown id does not give null: the model is built as character 0 and the mistake is
    // logged.
    EXPECT_EQ(content::BuildCharacterModel(*bad, 99)->characterId, 0);
    EXPECT_TRUE(log.Contains("character 99 does not exist"));
}

TEST_F(Templates, TheBotIsAnEnemyEverywhere) {
    GameObject* bot = Object::Instantiate(content::BotTemplate());
    // The template is inactive and so is its copy, which is why the searches in children below ask
    // for inactive objects as well.
    EXPECT_FALSE(bot->activeSelf());
    EXPECT_TRUE(bot->CompareTag("Enemy"));
    EXPECT_TRUE(AllOnLayer(bot, 10));
    auto colliders = bot->GetComponentsInChildren<Collider>(true);
    EXPECT_GE(colliders.size(), 12u);  // body capsule, loot sphere and the body parts
    // Checked on each collider and not only on the root, because a hit reports the collider it
    // struck, which may be any body part.
    for (Collider* c : colliders) EXPECT_TRUE(c->CompareTag("Enemy")) << c->gameObject()->name();
    auto* animator = bot->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->runtimeAnimatorController, content::BotAnimatorController());
    EXPECT_TRUE(animator->isHuman());
    auto* body = bot->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // A kinematic body is moved by code and does not react to forces, so physics cannot push the
    // bot away from where it is steered.
    EXPECT_TRUE(body->isKinematic());
    // The lookup is by exact name, so the spelling here has to match the template's.
    Transform* sphere = bot->transform()->Find("TriggerSphare");
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->gameObject()->GetComponent<SphereCollider>()->isTrigger());
    Transform* agent = bot->transform()->Find("AI");
    ASSERT_NE(agent, nullptr);
    EXPECT_NE(agent->gameObject()->GetComponent<NavMeshAgent>(), nullptr);
    auto* model = bot->GetComponentInChildren<CharacterModel>(true);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->GunHolder);
    // GunHolder hangs directly on the bone the animator uses as the right hand, so a held gun
    // follows the animated hand.
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::RightHand), model->GunHolder->parent());
}

}  // namespace

// Takes one car through the whole cycle: parked and asleep, woken by an impact, asleep again, then
// woken by motor torque. Each stage starts from the state the previous one left.
TEST_F(Templates, AParkedCarSleepsUntilDrivenOrHit) {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    GameObject* car = Object::Instantiate(content::CarTemplate(), {0, 0.6f, 0}, Quaternion::identity());
    // The template's physics on their own: the car's controller would hold the handbrake on.
    car->GetComponent<CarController>()->SetEnabled(false);
    const content::CarParts parts = content::FindCarParts(*car);
    ASSERT_NE(parts.body, nullptr);
    engine.RunFor(3.0, kDt);
    EXPECT_TRUE(parts.body->IsSleeping()) << "a parked car rests without working its wheels";
    const Vector3 parked = car->transform()->position();
    engine.RunFor(1.0, kDt);
    // Exact equality is intended: a sleeping body is not moved at all, so even a tiny creep over
    // this second would show.
    EXPECT_EQ(car->transform()->position(), parked);

    // Something falling on it wakes it; it settles and sleeps again.
    GameObject* crate = GameObject::Create("Crate");
    // The crate starts 3 above the car's origin. At a gravity of 9.81 a fall of 3 takes about 0.78
    // seconds, so it lands within the second simulated next and the car is still awake when
    // checked.
    crate->transform()->SetPosition(parked + Vector3(0, 3.0f, 0));
    crate->AddComponent<Rigidbody>()->SetMass(50.0f);
    crate->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    engine.RunFor(1.0, kDt);
    EXPECT_FALSE(parts.body->IsSleeping());
    // Removes the crate so that the car can settle without a load on it before the longer run that
    // must end in sleep.
    Object::Destroy(crate);
    engine.RunFor(4.0, kDt);
    EXPECT_TRUE(parts.body->IsSleeping());

    // A driver lets the handbrake go and gives torque: it wakes and drives.
    for (WheelCollider* w : {parts.FL, parts.FR, parts.BL, parts.BR}) {
        // The car is asleep at this point, so changing the torques must wake it by itself; nothing
        // else touches the body.
        w->SetBrakeTorque(0.0f);
        w->SetMotorTorque(300.0f);
    }
    engine.RunFor(2.0, kDt);
    EXPECT_FALSE(parts.body->IsSleeping());
    // Measured from the first parking place in any direction, unlike the earlier driving test,
    // which looks at z alone.
    EXPECT_GT(Vector3::Distance(car->transform()->position(), parked), 1.0f);
}
