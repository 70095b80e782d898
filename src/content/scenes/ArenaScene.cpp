/*
 * Builds the team-deathmatch arena in code. BuildArenaScene makes one list of Solid boxes and
 * feeds it both to DrawMap for the minimap picture and to BuildSolids for the drawn boxes and
 * colliders, so picture and world agree. Positions in that list are relative to the arena's
 * middle, with y counted from the floor; kArenaFloor is added when objects are placed. Spawn
 * points and settings go into a MatchSettings for BuildMatchScaffold, and the steps that adjust
 * the objects it returns must follow it. The world's look goes through static RenderSettings,
 * starting from a reset.
 */
#include "content/scenes/ArenaScene.h"

#include <cmath>

#include "content/scenes/MatchScaffold.h"
#include "content/templates/ModelKit.h"
#include "content/scenes/NavMeshBaker.h"
#include "content/ui/DeathmatchLayout.h"
#include "bots/AIController.h"
#include "combat/InteractiveWeapon.h"
#include "match/GameController.h"
#include "match/MatchCursor.h"
#include "loot/WeaponItemSpawner.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace content {

namespace {
const Color kNightMapTint(0.38f, 0.42f, 0.62f);  // moonlit colours of the night minimap
constexpr float kWallHeight = 4.0f;
// The outer walls are centred on the compound's edge, so half of this, 0.3 m, lies inside it and
// the free floor ends 49.7 m from the middle.
constexpr float kWallThickness = 0.6f;
// Enters both the floor slab and the map size: 2 * (50 + 10) = 120 m.
constexpr float kGroundMargin = 10.0f;    // floor beyond the walls on every side
constexpr float kLowWall = 1.1f;          // crouch-high cover
constexpr float kCrate = 1.2f;
// Size before yaw is applied, so a container with yaw 90 lies along x. This and the colours must
// stay above kBlueHalfCover, because the constants of one file are initialised from top to bottom.
const Vector3 kContainer(2.4f, 2.6f, 6.0f);
// Over the 120 m map one pixel covers 120 / 256, about 0.47 m.
constexpr int kMapPixels = 256;
constexpr float kLampHeight = 5.0f;
constexpr float kMinimapScale = 2.0f;  // the small arena fills the minimap

const Color kFloor(0.46f, 0.44f, 0.4f);
const Color kConcrete(0.62f, 0.6f, 0.56f);
const Color kCrateWood(0.52f, 0.38f, 0.2f);
const Color kBlue(0.2f, 0.4f, 0.8f);
const Color kRed(0.8f, 0.22f, 0.18f);
const Color kContainers[] = {{0.7f, 0.35f, 0.15f}, {0.2f, 0.45f, 0.5f}, {0.45f, 0.5f, 0.25f}, {0.55f, 0.2f, 0.25f}};

// One solid, drawn box of the arena (centre on the floor plane unless lifted, yaw in degrees).
struct Solid {
    // Stem of the object's name; BuildSolids also chooses the "Ground" tag by it.
    const char* name;
    Vector3 centre;  // metres from the arena's middle; y is the box's centre above the floor
    // Full extents in metres along the box's own axes, before yaw.
    Vector3 size;
    float yaw;
    Color color;
};

// Cover of the blue half (z < 0); the red half is the same turned half a circle about the middle.
const Solid kBlueHalfCover[] = {
    {"Container", {-20.0f, 1.3f, -6.0f}, kContainer, 0.0f, kContainers[0]},
    {"Container", {8.0f, 1.3f, -16.0f}, kContainer, 90.0f, kContainers[1]},
    {"Container", {30.0f, 1.3f, -22.0f}, kContainer, 0.0f, kContainers[2]},
    {"Container", {-34.0f, 1.3f, -24.0f}, kContainer, 90.0f, kContainers[3]},
    {"LowWall", {-8.0f, kLowWall * 0.5f, -9.0f}, {5.0f, kLowWall, 0.4f}, 0.0f, kConcrete},
    {"LowWall", {18.0f, kLowWall * 0.5f, -6.0f}, {0.4f, kLowWall, 5.0f}, 0.0f, kConcrete},
    {"LowWall", {-26.0f, kLowWall * 0.5f, -14.0f}, {4.0f, kLowWall, 0.4f}, 30.0f, kConcrete},
    {"LowWall", {38.0f, kLowWall * 0.5f, -8.0f}, {4.0f, kLowWall, 0.4f}, -30.0f, kConcrete},
    {"Crate", {-4.0f, kCrate * 0.5f, -3.0f}, {kCrate, kCrate, kCrate}, 10.0f, kCrateWood},
    {"Crate", {-2.6f, kCrate * 0.5f, -3.4f}, {kCrate, kCrate, kCrate}, -5.0f, kCrateWood},
    {"Crate", {-3.3f, kCrate * 1.5f, -3.2f}, {kCrate, kCrate, kCrate}, 25.0f, kCrateWood},
    {"Crate", {14.0f, kCrate * 0.5f, -26.0f}, {kCrate, kCrate, kCrate}, 0.0f, kCrateWood},
    {"Crate", {15.3f, kCrate * 0.5f, -26.2f}, {kCrate, kCrate, kCrate}, 15.0f, kCrateWood},
    {"Crate", {-14.0f, kCrate * 0.5f, -22.0f}, {kCrate, kCrate, kCrate}, 40.0f, kCrateWood},
    {"Crate", {40.0f, kCrate * 0.5f, -30.0f}, {kCrate, kCrate, kCrate}, 5.0f, kCrateWood},
    {"Crate", {-42.0f, kCrate * 0.5f, -4.0f}, {kCrate, kCrate, kCrate}, 20.0f, kCrateWood},
    {"Pillar", {26.0f, 1.5f, -12.0f}, {1.2f, 3.0f, 1.2f}, 0.0f, kConcrete},
    {"Pillar", {-12.0f, 1.5f, -14.0f}, {1.2f, 3.0f, 1.2f}, 0.0f, kConcrete},
};

// A base: a bunker with a doorway towards the middle, and a U of low walls in front of it.
// `side` is -1 for blue (south) and +1 for red (north).
std::vector<Solid> BaseSolids(float side, const Color& team) {
    // For blue, z is -42: the back wall stands at -46.5, the side walls run from -46.5 to the open
    // front at -41.5, and the low walls in front stand at -34 with a gap from x = -6 to 6. Red
    // gets the same figures with the sign of z turned.
    const float z = side * 42.0f;
    // Adding facing * n moves away from the middle, subtracting it moves towards the middle.
    const float facing = side;  // the doorway looks towards the middle (-side)
    // The roof's centre at 3.15 less half its 0.3 thickness gives 3.0, exactly the top of the
    // walls it lies on. It follows those walls in the list so that DrawMap paints it over them.
    std::vector<Solid> s = {
        {"BunkerBack", {0.0f, 1.5f, z + facing * 4.5f}, {12.0f, 3.0f, 0.5f}, 0.0f, team},
        {"BunkerSide", {-5.75f, 1.5f, z + facing * 2.0f}, {0.5f, 3.0f, 5.0f}, 0.0f, team},
        {"BunkerSide", {5.75f, 1.5f, z + facing * 2.0f}, {0.5f, 3.0f, 5.0f}, 0.0f, team},
        {"BunkerRoof", {0.0f, 3.15f, z + facing * 2.0f}, {12.0f, 0.3f, 5.5f}, 0.0f, team * 0.8f},
        {"BaseWall", {-9.0f, kLowWall * 0.5f, z - facing * 8.0f}, {6.0f, kLowWall, 0.4f}, 0.0f, kConcrete},
        {"BaseWall", {9.0f, kLowWall * 0.5f, z - facing * 8.0f}, {6.0f, kLowWall, 0.4f}, 0.0f, kConcrete},
        {"BaseWall", {-12.0f, kLowWall * 0.5f, z - facing * 4.0f}, {0.4f, kLowWall, 8.0f}, 0.0f, kConcrete},
        {"BaseWall", {12.0f, kLowWall * 0.5f, z - facing * 4.0f}, {0.4f, kLowWall, 8.0f}, 0.0f, kConcrete},
    };
    return s;
}

// Collects 18 cover boxes twice, eight boxes per base and four outer walls, 56 in all. The order
// matters to DrawMap, where later boxes paint over earlier ones, and to the running numbers in the
// object names.
std::vector<Solid> ArenaSolids() {
    std::vector<Solid> all;
    for (const Solid& c : kBlueHalfCover) {
        all.push_back(c);
        Solid mirrored = c;
        // Half a turn negates x and z, so the container at (8, -16) gets its twin at (-8, 16). The
        // yaw can stay, since a box turned by 180 degrees fills the same space.
        mirrored.centre = Vector3(-c.centre.x, c.centre.y, -c.centre.z);
        all.push_back(mirrored);
    }
    for (const Solid& s : BaseSolids(-1.0f, kBlue)) all.push_back(s);
    for (const Solid& s : BaseSolids(1.0f, kRed)) all.push_back(s);
    const float h = kArenaHalfSize, t = kWallThickness;
    // Each wall is 2 * 50 + 0.6 = 100.6 m long, so that neighbours overlap in the corners instead
    // of leaving a notch.
    all.push_back({"OuterWall", {0, kWallHeight * 0.5f, -h}, {2 * h + t, kWallHeight, t}, 0.0f, kConcrete * 0.9f});
    all.push_back({"OuterWall", {0, kWallHeight * 0.5f, h}, {2 * h + t, kWallHeight, t}, 0.0f, kConcrete * 0.9f});
    all.push_back({"OuterWall", {-h, kWallHeight * 0.5f, 0}, {t, kWallHeight, 2 * h + t}, 0.0f, kConcrete * 0.9f});
    all.push_back({"OuterWall", {h, kWallHeight * 0.5f, 0}, {t, kWallHeight, 2 * h + t}, 0.0f, kConcrete * 0.9f});
    return all;
}

void SetLook(bool night) {
    // RenderSettings are static and outlive a scene, so the reset comes first. The day branch sets
    // no sky colours or sun size and relies on what the reset leaves.
    ResetWorldLook();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    if (night) {
        RenderSettings::fogColor = Color(0.04f, 0.05f, 0.09f);
        // Linear fog from 30 to 160 m means that a view across the 100 m compound is (100 - 30) /
        // 130, about 54 percent, fogged. By day the fog begins at 120 m, beyond a straight view
        // from wall to wall.
        RenderSettings::fogStartDistance = 30.0f;
        RenderSettings::fogEndDistance = 160.0f;
        RenderSettings::ambientLight = Color(0.07f, 0.08f, 0.13f);
        RenderSettings::skyTopColor = Color(0.01f, 0.02f, 0.06f);
        RenderSettings::skyHorizonColor = Color(0.05f, 0.07f, 0.13f);
        RenderSettings::skyGroundColor = Color(0.03f, 0.03f, 0.04f);
        RenderSettings::sunSize = 0.8f;
    } else {
        RenderSettings::fogColor = Color(0.75f, 0.8f, 0.86f);
        RenderSettings::fogStartDistance = 120.0f;
        RenderSettings::fogEndDistance = 600.0f;
        RenderSettings::ambientLight = Color(0.42f, 0.45f, 0.52f);
    }
}

void BuildLights(Scene& scene, bool night) {
    GameObject* sun = scene.CreateGameObject(night ? "Moon" : "Sun");
    sun->transform()->SetRotation(Quaternion::Euler(night ? 35.0f : 52.0f, 30.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->color = night ? Color(0.55f, 0.62f, 0.9f) : Color(1.0f, 0.96f, 0.88f);
    light->intensity = night ? 0.22f : 1.1f;
    RenderSettings::SetSun(light);
    if (!night) return;
    // Lamps on poles over both bases and the middle.
    GameObject* lamps = scene.CreateGameObject("Lamps");
    // Each lamp has a partner half a turn away, such as (-14, -30) and (14, 30), so both teams get
    // the same light. The y values are ignored; the floor height is put in below.
    const Vector3 spots[] = {{-14, 0, -30}, {14, 0, -30}, {-14, 0, 30}, {14, 0, 30}, {0, 0, -10},
                             {0, 0, 10},    {-36, 0, 0},  {36, 0, 0},   {-30, 0, -40}, {30, 0, 40}};
    int k = 0;
    for (const Vector3& p : spots) {
        GameObject* lamp = GameObject::Create("Lamp_" + std::to_string(k++), lamps->transform());
        lamp->transform()->SetPosition(Vector3(p.x, kArenaFloor, p.z));
        kit::Part(lamp->transform(), "Pole", kit::UnitCylinder(), kit::Shaded(Color(0.2f, 0.2f, 0.22f)),
                  Vector3(0, kLampHeight * 0.5f, 0), Vector3(0.15f, kLampHeight, 0.15f));
        kit::Part(lamp->transform(), "Bulb", kit::UnitSphere(), kit::Glowing(Color(1.0f, 0.9f, 0.6f), Color(1.0f, 0.85f, 0.5f)),
                  Vector3(0, kLampHeight, 0), Vector3::one() * 0.45f);
        GameObject* glow = GameObject::Create("Light", lamp->transform());
        // The light sits at 4.7 m, a little under the bulb's centre at 5 m.
        glow->transform()->SetLocalPosition(Vector3(0, kLampHeight - 0.3f, 0));
        auto* point = glow->AddComponent<Light>();
        point->type = LightType::Point;
        point->color = Color(1.0f, 0.85f, 0.6f);
        point->intensity = 1.6f;
        point->range = 20.0f;
    }
}

// Top-down picture of the arena for the minimap (north up).
SpritePtr DrawMap(const std::vector<Solid>& solids, float size, bool night) {
    const int n = kMapPixels;
    // Four bytes per pixel, 262144 in all. The cast keeps the whole product in size_t.
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 255);
    // The night map is the same compound in moonlight.
    const Color light = night ? kNightMapTint : Color::white();
    // Ignores coordinates outside the picture, multiplies the colour by the tint and writes full
    // alpha, whatever alpha the scaled colour carries.
    auto put = [&](int x, int y, const Color& base) {
        if (x < 0 || y < 0 || x >= n || y >= n) return;
        const Color c(base.r * light.r, base.g * light.g, base.b * light.b, 1.0f);
        uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
        p[0] = c.byte(0);
        p[1] = c.byte(1);
        p[2] = c.byte(2);
        p[3] = 255;
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) put(x, y, kFloor);
    for (const Solid& s : solids) {
        // The inverse yaw turns a world offset into the box's own axes, where being inside is a
        // plain comparison with the half sizes.
        const Quaternion inv = Quaternion::Inverse(Quaternion::Euler(0, s.yaw, 0));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples the pixel's centre. Rows run from north to south: with size 120, pixel
                // (0, 0) lies at x = -59.77, z = 59.77.
                const float wx = -size * 0.5f + (x + 0.5f) * size / n, wz = size * 0.5f - (y + 0.5f) * size / n;
                const Vector3 local = inv * Vector3(wx - s.centre.x, 0, wz - s.centre.z);
                // Height plays no part: a box is drawn by its footprint, and where footprints
                // overlap the later box in the list wins.
                if (std::fabs(local.x) <= s.size.x * 0.5f && std::fabs(local.z) <= s.size.z * 0.5f) put(x, y, s.color * 0.8f);
            }
    }
    return Sprite::FromPixels(night ? "ArenaMapNight" : "ArenaMap", n, n, std::move(px));
}

void BuildSolids(Scene& scene, const std::vector<Solid>& solids) {
    GameObject* floor = scene.CreateGameObject("Floor");
    floor->SetTag("Ground");
    // Must stay the same sum as match.mapSize in BuildArenaScene, or the map picture no longer
    // covers exactly this floor.
    const float side = 2.0f * (kArenaHalfSize + kGroundMargin);
    // The slab is 1 m thick, so its centre goes half a metre down to bring the walkable top to
    // kArenaFloor.
    floor->transform()->SetPosition(Vector3(0, kArenaFloor - 0.5f, 0));
    floor->AddComponent<BoxCollider>()->SetSize(Vector3(side, 1.0f, side));
    kit::Box(floor->transform(), "Slab", kFloor, Vector3::zero(), Vector3(side, 1.0f, side));
    // Painted lines across the middle and round the bases.
    kit::Box(floor->transform(), "MidLine", Color(0.9f, 0.9f, 0.85f), Vector3(0, 0.505f, 0), Vector3(2 * kArenaHalfSize, 0.01f, 0.3f));

    GameObject* cover = scene.CreateGameObject("Cover");
    int k = 0;
    for (const Solid& s : solids) {
        // The number runs through the whole list, which keeps names unique: Container_0 and its
        // twin Container_1.
        GameObject* go = kit::Box(cover->transform(), std::string(s.name) + "_" + std::to_string(k++), s.color,
                                  Vector3(s.centre.x, kArenaFloor + s.centre.y, s.centre.z), s.size,
                                  Quaternion::Euler(0, s.yaw, 0));
        go->AddComponent<BoxCollider>();  // unit box, scaled with the object
        // The choice goes by name, so renaming a table entry also changes its tag. Bunker roofs
        // and containers share the floor's tag.
        if (std::string(s.name) == "BunkerRoof" || std::string(s.name) == "Container") go->SetTag("Ground");
    }
}
// The weapons handed out at respawns: one inactive copy of every bot kit weapon, in the bots' order,
// so that a weapon number means the same weapon for the player and the bots.
void AddRespawnWeapons(Scene& scene, GameController* gc) {
    // Without a controller or a sample bot the weapon list is left as it was.
    if (!gc || !gc->EnemySample) return;
    const AIController* kit = gc->EnemySample->GetComponent<AIController>();
    if (!kit) return;
    GameObject* root = scene.CreateGameObject("RespawnWeapons");
    // Switched off before the copies are made, so that no copy is active in the scene even for a
    // moment.
    root->SetActive(false);
    for (const PrefabRef& w : kit->weaponsList) {
        GameObject* copy = w ? Object::Instantiate(w, root->transform()) : nullptr;
        // An empty slot is kept as a null entry: if weapon 1 is absent, weapon 2 still has index
        // 2. Entries are appended, so the numbers hold only when the list starts empty.
        gc->weapons.emplace_back(copy ? copy->GetComponent<InteractiveWeapon>() : nullptr);
    }
}
}  // namespace

const std::vector<Vector3>& ArenaSpawnPoints() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order is a contract: BuildArenaScene turns indexes below 4 north and the others
    // south.
    static const std::vector<Vector3> points = {
        {0.0f, kArenaFloor, -40.0f},                                                           // the player
        {-7.0f, kArenaFloor, -39.0f}, {7.0f, kArenaFloor, -39.0f}, {0.0f, kArenaFloor, -34.0f},   // blue
        {-7.0f, kArenaFloor, 39.0f},  {7.0f, kArenaFloor, 39.0f},  {0.0f, kArenaFloor, 34.0f},
        {0.0f, kArenaFloor, 43.0f},                                                            // red
    };
    return points;
}

void BuildArenaScene(Scene& scene, const ArenaSettings& settings) {
    SetLook(settings.night);
    const std::vector<Solid> solids = ArenaSolids();

    // Spawn points first: the match controller's list refers to them.
    GameObject* spawnRoot = scene.CreateGameObject("SpawnPoints");
    std::vector<Ref<Transform>> spawns;
    const auto& points = ArenaSpawnPoints();
    for (size_t i = 0; i < points.size(); ++i) {
        GameObject* p = GameObject::Create("SpawnP_" + std::to_string(i), spawnRoot->transform());
        // Everyone faces the other side.
        p->transform()->SetPositionAndRotation(points[i], Quaternion::Euler(0, i < 4 ? 0.0f : 180.0f, 0));
        spawns.emplace_back(p->transform());
    }

    MatchSettings match;
    match.teamDeathmatch = true;
    match.customWeapon = settings.customWeapon;
    match.customWeaponID = settings.customWeaponID;
    // The same place and heading as SpawnP_0.
    match.playerPosition = points[0];
    match.playerYaw = 0.0f;
    match.spawnPoints = spawns;
    match.mapSize = 2.0f * (kArenaHalfSize + kGroundMargin);
    match.mapPicture = DrawMap(solids, match.mapSize, settings.night);
    match.minimapScale = kMinimapScale;
    // The spawner, HUD and controller used below come from this call, so nothing that touches m
    // can move above it.
    MatchObjects m = BuildMatchScaffold(scene, match);
    m.spawner->SpawnItem = false;  // no loot lies in the arena: fighters come armed
    BuildDeathmatchScreens(m.hud->transform(), m.controller);
    // The result board has a button: the pointer is let go while it shows.
    for (GameObject* root : scene.GetRootGameObjects())
        if (auto* c = root->GetComponent<MatchCursor>()) c->panels.emplace_back("TDMResult");
    AddRespawnWeapons(scene, m.controller);

    BuildLights(scene, settings.night);
    BuildSolids(scene, solids);
    Debug::Log("arena: ", solids.size(), " solids, ", points.size(), " spawn points", settings.night ? ", night" : "",
               settings.customWeapon ? ", custom weapon " + std::to_string(settings.customWeaponID) : std::string());
    // Comes last, when the floor and cover to be walked on are already in the scene.
    if (settings.navMesh) {
        NavMeshBaker* bake = AddNavMeshBake(scene);
        bake->options = settings.navOptions;
    }
}

}  // namespace content
