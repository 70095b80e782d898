/*
 * Turns a generated IslandLayout into scene objects. IslandLayoutFor supplies the layout from a
 * small cache, BuildIslandScene passes it to BuildMatchScaffold as map, zones and player pose, and
 * then one builder per kind of content reads the same constant layout and creates its objects
 * under a named root. Positions in the layout are world positions. The flight path and jump area
 * come after the static content, since wiring the drop phase needs them together with the
 * scaffold's objects; the optional navigation bake is added at the end.
 */
#include "content/ui/MatchHelpLayout.h"
#include "content/scenes/IslandScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "content/templates/ItemTemplates.h"
#include "content/world/JumpArea.h"
#include "content/scenes/MatchScaffold.h"
#include "content/world/MinimapLayout.h"
#include "content/templates/ModelKit.h"
#include "content/scenes/NavMeshBaker.h"
#include "content/templates/VehicleTemplates.h"
#include "loot/ItemPlacer.h"
#include "loot/WeaponItemSpawner.h"
#include "match/GameController.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"

namespace content {

namespace {
// When a fifth set of settings is asked for, the layout stored first is dropped.
constexpr size_t kLayoutCacheSize = 4;      // layouts kept for scene reloads
constexpr float kRoadLift = 0.12f;          // road strips float this far above the terrain
constexpr float kRoadStep = 2.0f;           // metres between road cross-sections (half a terrain cell)
constexpr float kTrunkShare = 0.45f;        // share of a tree's height that is bare trunk
constexpr float kTreeLod0 = 0.04f;          // screen height share drawn in full
constexpr float kTreeLod1 = 0.015f;         // below this a tree is not drawn (some 500 m away)
// Added to maxHill for the height of the flight root; the start points below it keep the heights
// given by the layout.
constexpr float kFlightHeightMargin = 320.0f;
constexpr float kSpawnOnGroundTolerance = 0.2f;  // a spawn point this close to the terrain is outdoors
// Linear fog, so half the colour is fog at 1050 m.
constexpr float kFogStart = 300.0f, kFogEnd = 1800.0f;
// The follow camera sits this far behind and above the player (the ground start keeps it in air).
constexpr float kCameraBack = 4.0f, kCameraUp = 2.0f, kCameraClearance = 1.0f;

const Color kTrunk(0.36f, 0.25f, 0.16f);
const Color kCrowns[] = {{0.18f, 0.38f, 0.16f}, {0.24f, 0.45f, 0.18f}, {0.16f, 0.32f, 0.2f}};
const Color kRoad(0.38f, 0.36f, 0.32f);

void SetLook() {
    // The settings are static and shared by all scenes, so values left by the previous one are
    // cleared before the island's are written.
    ResetWorldLook();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = kFogStart;
    RenderSettings::fogEndDistance = kFogEnd;
    RenderSettings::fogColor = Color(0.72f, 0.8f, 0.88f);
    RenderSettings::ambientLight = Color(0.42f, 0.45f, 0.52f);
    RenderSettings::skyTopColor = Color(0.2f, 0.42f, 0.78f);
    RenderSettings::skyHorizonColor = Color(0.72f, 0.82f, 0.92f);
}

void BuildSun(Scene& scene) {
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(48, -35, 0));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->color = Color(1.0f, 0.96f, 0.88f);
    light->intensity = 1.1f;
    light->shadows = LightShadows::Soft;
    RenderSettings::SetSun(light);
}

void BuildTerrain(Scene& scene, const IslandLayout& L) {
    GameObject* terrain = scene.CreateGameObject("Terrain");
    terrain->SetTag("Ground");
    // The object stands at y = 0, so the layout's heights serve as world heights without an
    // offset.
    terrain->transform()->SetPosition(Vector3(L.origin.x, 0.0f, L.origin.z));
    terrain->AddComponent<TerrainCollider>()->SetHeights(L.resolution, L.resolution, L.cellSize, L.heights);
    auto* r = terrain->AddComponent<TerrainRenderer>();
    const float sea = L.settings.seaLevel, top = L.settings.maxHill;
    // Sea level and top are captured by value because the renderer can outlive the cached layout.
    // Height is tested before steepness, so steep ground under water or on the beach never turns
    // to rock. Above the beach, rock is mixed in by height and slope: at sea + 55 with steep 0.4
    // the share is 0 + 0.1.
    r->colorFunction = [sea, top](float h, float steep) {
        const Color seabed(0.62f, 0.58f, 0.42f), sand(0.86f, 0.8f, 0.58f), grass(0.36f, 0.58f, 0.26f);
        const Color meadow(0.46f, 0.56f, 0.28f), rock(0.5f, 0.48f, 0.44f);
        if (h < sea - 0.5f) return Color::Lerp(seabed * 0.7f, seabed, Mathf::InverseLerp(sea - 25.0f, sea, h));
        if (h < sea + 3.0f) return sand;
        if (steep > 0.5f) return rock;
        const Color green = Color::Lerp(grass, meadow, Mathf::InverseLerp(sea + 3.0f, sea + 40.0f, h));
        return Color::Lerp(green, rock, Mathf::InverseLerp(sea + 55.0f, top, h) + Mathf::Clamp01(steep - 0.3f));
    };
    // The same grid as the collider's, so that the drawn ground and the solid ground agree.
    r->SetHeights(L.resolution, L.resolution, L.cellSize, L.heights);
}

// One house: its boxes drawn as one mesh; colliders on "Walls" and, tagged "Ground", "Floors".
void BuildHouse(Transform* parent, const LayoutHouse& h, int index) {
    GameObject* house = GameObject::Create("House_" + std::to_string(index), parent);
    const Quaternion rot = Quaternion::Euler(0, h.yaw, 0);
    const Quaternion inv = Quaternion::Inverse(rot);
    house->transform()->SetPositionAndRotation(h.position, rot);
    GameObject* walls = GameObject::Create("Walls", house->transform());
    GameObject* floors = GameObject::Create("Floors", house->transform());
    floors->SetTag("Ground");
    auto mesh = std::make_shared<Mesh>("House_" + std::to_string(index));
    for (const LayoutBox& b : h.boxes) {
        // Box centres are world positions; undoing the house's offset and yaw gives the local
        // centre, which serves the mesh and the colliders alike. The box's own yaw is not read, so
        // boxes are taken to be aligned with their house.
        const Vector3 local = inv * (b.center - h.position);
        kit::AppendBox(*mesh, local, b.size, Quaternion::identity(), b.color);
        // Whatever is not a wall counts as ground, and so would a newly added kind.
        const bool ground = b.kind != LayoutBox::Kind::Wall;
        auto* c = (ground ? floors : walls)->AddComponent<BoxCollider>();
        c->SetCenter(local);
        c->SetSize(b.size);
    }
    auto* r = house->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    // The boxes carry their colours in the mesh, so one material and one renderer are enough for
    // the whole house.
    r->sharedMaterial = kit::VertexColored();
}

void BuildVillages(Scene& scene, const IslandLayout& L) {
    GameObject* root = scene.CreateGameObject("Villages");
    // Kept in the order of L.villages, because a house names its village by index into that list.
    std::vector<Transform*> villages;
    for (const LayoutVillage& v : L.villages) {
        GameObject* go = GameObject::Create("Village_" + v.name, root->transform());
        go->transform()->SetPosition(v.center);
        villages.push_back(go->transform());
    }
    for (size_t i = 0; i < L.houses.size(); ++i) {
        const LayoutHouse& h = L.houses[i];
        // A house whose index fits no village, such as -1, goes directly under the root instead of
        // reading outside the list.
        Transform* parent = h.village >= 0 && h.village < static_cast<int>(villages.size())
                                ? villages[static_cast<size_t>(h.village)]
                                : root->transform();
        BuildHouse(parent, h, static_cast<int>(i));
    }
}

// A fence: boards between posts drawn, and one solid box to collide with.
MeshPtr FenceMesh(const Vector3& size, const Color& color) {
    auto mesh = std::make_shared<Mesh>("Fence");
    // One post about every 2 m: a 7 m fence gets int(3.5) + 1 = 4 posts, 2.33 m apart. The minimum
    // of two gives short fences both ends and keeps posts - 1 from being zero in the division
    // below.
    const int posts = std::max(2, static_cast<int>(size.z / 2.0f) + 1);
    for (int k = 0; k < posts; ++k) {
        const float z = -size.z * 0.5f + size.z * k / (posts - 1);
        kit::AppendBox(*mesh, Vector3(0, 0, z), Vector3(size.x * 1.2f, size.y, 0.12f), Quaternion::identity(), color * 0.8f);
    }
    // Two boards centred a quarter of the height below and above the middle. They are half as
    // thick as the posts, 0.6 against 1.2 of the width, so the posts stand out on both sides.
    for (float y : {-0.25f, 0.25f})
        kit::AppendBox(*mesh, Vector3(0, y * size.y, 0), Vector3(size.x * 0.6f, size.y * 0.22f, size.z),
                       Quaternion::identity(), color);
    return mesh;
}

void BuildFences(Scene& scene, const IslandLayout& L) {
    GameObject* root = scene.CreateGameObject("Fences");
    for (size_t i = 0; i < L.fences.size(); ++i) {
        const LayoutBox& f = L.fences[i];
        GameObject* go = GameObject::Create("Fence_" + std::to_string(i), root->transform());
        go->transform()->SetPositionAndRotation(f.center, Quaternion::Euler(0, f.yaw, 0));
        // The size goes into the collider and the mesh, not into the object's scale, so neither is
        // stretched twice.
        go->AddComponent<BoxCollider>()->SetSize(f.size);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = FenceMesh(f.size, f.color);
        r->sharedMaterial = kit::VertexColored();
        r->maxDrawDistance = kit::kFenceDrawDistance;
    }
}

void BuildRocks(Scene& scene, const IslandLayout& L) {
    GameObject* root = scene.CreateGameObject("Rocks");
    for (size_t i = 0; i < L.rocks.size(); ++i) {
        const LayoutBox& b = L.rocks[i];
        // A few shades keep the rocks in few draw batches.
        const float g = std::round(b.color.r * 20.0f) / 20.0f;
        GameObject* go = kit::Part(root->transform(), "Rock_" + std::to_string(i), kit::UnitRock(),
                                   kit::Shaded(Color(g, g, g * 0.95f)), b.center, b.size, Quaternion::Euler(0, b.yaw, 0));
        // No size is set here, because the object itself is scaled to b.size.
        go->AddComponent<BoxCollider>();
        kit::SetDrawDistance(*go, kit::kRockDrawDistance);
    }
}

void BuildTrees(Scene& scene, const IslandLayout& L) {
    GameObject* root = scene.CreateGameObject("Trees");
    for (size_t i = 0; i < L.trees.size(); ++i) {
        const LayoutTree& t = L.trees[i];
        GameObject* tree = GameObject::Create("Tree_" + std::to_string(i), root->transform());
        // The yaw comes from the index, not from chance, so a layout gives the same forest on each
        // build. Tree 8 gets 376 % 360 = 16 degrees, and angles repeat only after 360 trees.
        tree->transform()->SetPositionAndRotation(t.position, Quaternion::Euler(0, static_cast<float>((i * 47) % 360), 0));
        // For a 10 m tree this is 4.5 m. The crown starts at 0.8 of it, 3.6 m, and is 6.4 m high,
        // so it ends exactly at 10 m; the drawn trunk reaches 5.1 m and so ends inside the crown.
        const float trunkH = t.height * kTrunkShare;
        auto* trunkCollider = tree->AddComponent<CapsuleCollider>();
        trunkCollider->SetRadius(t.trunkRadius);
        trunkCollider->SetHeight(trunkH + t.trunkRadius);
        // Half the capsule's height, which puts its lower end at the tree's foot.
        trunkCollider->SetCenter(Vector3(0, (trunkH + t.trunkRadius) * 0.5f, 0));
        GameObject* trunk = kit::Part(tree->transform(), "Trunk", kit::UnitCylinder(), kit::Shaded(kTrunk),
                                      Vector3(0, trunkH * 0.5f + 0.3f, 0),
                                      Vector3(t.trunkRadius * 2.0f, trunkH + 0.6f, t.trunkRadius * 2.0f));
        const MaterialPtr green = kit::Shaded(kCrowns[i % 3]);
        // Two trees in three get a cone; those with remainder 1 get a round crown and the second
        // crown colour. The cone is placed by its base and the sphere by its centre, hence the
        // extra half height, and both span the same heights.
        const bool conifer = i % 3 != 1;
        const float crownH = t.height - trunkH * 0.8f;
        GameObject* crown = conifer ? kit::Part(tree->transform(), "Crown", kit::UnitCone(), green,
                                                Vector3(0, trunkH * 0.8f, 0),
                                                Vector3(t.crownRadius * 2.0f, crownH, t.crownRadius * 2.0f))
                                    : kit::Part(tree->transform(), "Crown", kit::UnitSphere(), green,
                                                Vector3(0, trunkH * 0.8f + crownH * 0.5f, 0),
                                                Vector3(t.crownRadius * 2.2f, crownH, t.crownRadius * 2.2f));
        auto* lod = tree->AddComponent<LODGroup>();
        Renderer* trunkR = trunk->GetComponent<MeshRenderer>();
        Renderer* crownR = crown->GetComponent<MeshRenderer>();
        // The trunk is dropped first and the crown alone remains until the tree vanishes. Screen
        // share falls with distance, so the trunk goes at 0.015 / 0.04, about 0.38, of the
        // distance at which the crown goes.
        lod->SetLODs({LOD{kTreeLod0, {trunkR, crownR}}, LOD{kTreeLod1, {crownR}}});
        lod->size = t.height;
    }
}

// The higher of the cell's two possible triangulations under a point: the drawn ground alternates
// its diagonals, the physics keeps one, and a road strip must clear both.
float HighestGroundAt(const IslandLayout& L, float x, float z) {
    // The limit lies just under the last grid line, so ix + 1 and iz + 1 stay inside the grid:
    // with 513 samples fx ends at 511.999, giving columns 511 and 512. Points outside the terrain
    // take the height of its edge.
    const float fx = Mathf::Clamp((x - L.origin.x) / L.cellSize, 0.0f, L.resolution - 1.001f);
    const float fz = Mathf::Clamp((z - L.origin.z) / L.cellSize, 0.0f, L.resolution - 1.001f);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    const float tx = fx - ix, tz = fz - iz;
    const float* row0 = &L.heights[static_cast<size_t>(iz) * L.resolution];
    const float* row1 = row0 + L.resolution;
    const float h00 = row0[ix], h10 = row0[ix + 1], h01 = row1[ix], h11 = row1[ix + 1];
    // Interpolates on the split along the h00 to h11 diagonal. With h00 = h11 = 1 and the other
    // corners 0, the cell's middle gives 1 - 0.5 + 0.5 = 1, where a split along the other diagonal
    // gives 0.
    const float other = tx >= tz ? h00 + (h10 - h00) * tx + (h11 - h10) * tz : h00 + (h11 - h01) * tx + (h01 - h00) * tz;
    return std::max(L.HeightAt(x, z), other);
}

void BuildRoads(Scene& scene, const IslandLayout& L) {
    GameObject* root = scene.CreateGameObject("Roads");
    for (size_t ri = 0; ri < L.roads.size(); ++ri) {
        const LayoutRoad& road = L.roads[ri];
        // A single point has no direction, and an empty list has no last point to append below.
        // The index still counts, so road names match the layout.
        if (road.points.size() < 2) continue;
        std::vector<Vector3> centre;
        for (size_t k = 0; k + 1 < road.points.size(); ++k) {
            const Vector3 a = road.points[k], b = road.points[k + 1];
            // Rounded down, so sections are at least kRoadStep apart once there is more than one:
            // 7 m gives 3 steps of 2.33 m. The minimum of one keeps very short segments and avoids
            // a division by zero.
            const int steps = std::max(1, static_cast<int>(Vector3::Distance(a, b) / kRoadStep));
            // Stops before b, which the next segment adds as its own start; only the road's final
            // point has to be appended afterwards.
            for (int s = 0; s < steps; ++s) centre.push_back(Vector3::Lerp(a, b, static_cast<float>(s) / steps));
        }
        centre.push_back(road.points.back());
        auto mesh = std::make_shared<Mesh>("Road_" + std::to_string(ri));
        std::vector<Vector3> v;
        std::vector<uint32_t> tri;
        for (size_t k = 0; k < centre.size(); ++k) {
            // The direction runs from the previous to the next section, so the strip turns evenly
            // through a bend; at the two ends the section itself stands in for the absent
            // neighbour.
            const Vector3 ahead = centre[std::min(k + 1, centre.size() - 1)] - centre[k > 0 ? k - 1 : 0];
            // The direction is flattened first, so the road's width is measured horizontally even
            // on a slope.
            const Vector3 side = Vector3::Cross(Vector3::up(), Vector3(ahead.x, 0, ahead.z)).normalized() * (road.width * 0.5f);
            for (const Vector3& edge : {centre[k] - side, centre[k] + side})
                v.push_back(Vector3(edge.x, HighestGroundAt(L, edge.x, edge.z) + kRoadLift, edge.z));
        }
        for (uint32_t k = 0; k + 1 < centre.size(); ++k) {
            // Each section added two vertices, so a and b are the edges of section k, and c and d
            // those of section k + 1.
            const uint32_t a = 2 * k, b = a + 1, c = a + 2, d = a + 3;
            // Facing up: Cross(b - a, c - a) must point along +y.
            if (Vector3::Cross(v[b] - v[a], v[c] - v[a]).y > 0) tri.insert(tri.end(), {a, b, c, b, d, c});
            else tri.insert(tri.end(), {a, c, b, b, c, d});
        }
        // The winding test above reads v, so the vertices can be moved into the mesh only after
        // it; the normals in turn need both vertices and triangles.
        mesh->SetVertices(std::move(v));
        mesh->SetTriangles(std::move(tri));
        mesh->SetColor(kRoad);
        mesh->RecalculateNormals();
        GameObject* go = GameObject::Create("Road_" + std::to_string(ri), root->transform());
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->sharedMaterial = kit::VertexColored();
    }
}

void BuildCars(Scene& scene, const IslandLayout& L) {
    GameObject* root = scene.CreateGameObject("Cars");
    for (size_t i = 0; i < L.cars.size(); ++i) {
        const LayoutCar& c = L.cars[i];
        GameObject* car = Object::Instantiate(CarTemplate(c.color), c.position, Quaternion::Euler(0, c.yaw, 0), root->transform());
        // Replaces the name the copy got from its template with one numbered by the layout.
        car->SetName("Car_" + std::to_string(i));
    }
}

void BuildSpawnPoints(Scene& scene, const IslandLayout& L) {
    GameObject* root = scene.CreateGameObject("ItemPlacers");
    for (size_t i = 0; i < L.lootSpawnPoints.size(); ++i) {
        GameObject* p = GameObject::Create("SpawnPoint_" + std::to_string(i), root->transform());
        p->transform()->SetPosition(L.lootSpawnPoints[i]);
        p->AddComponent<ItemPlacer>();
    }
}

void BuildLinks(Scene& scene, const IslandLayout& L) {
    GameObject* root = scene.CreateGameObject("OffMeshLinks");
    for (size_t i = 0; i < L.links.size(); ++i) {
        const LayoutLink& l = L.links[i];
        // Kinds other than Drop are named as fence links.
        GameObject* go = GameObject::Create(std::string(l.kind == LayoutLink::Kind::Drop ? "Drop_" : "Fence_") + std::to_string(i),
                                            root->transform());
        // The parent must be placed before its children get their world positions; moving it
        // afterwards would drag both ends along.
        go->transform()->SetPosition(Vector3::Lerp(l.start, l.end, 0.5f));
        GameObject* a = GameObject::Create("Start", go->transform());
        a->transform()->SetPosition(l.start);
        GameObject* b = GameObject::Create("End", go->transform());
        b->transform()->SetPosition(l.end);
        auto* link = go->AddComponent<OffMeshLink>();
        link->startTransform = a->transform();
        link->endTransform = b->transform();
        link->biDirectional = l.bidirectional;
        // Carries the layout's kind along as a number, so code that meets the link can tell a drop
        // from a fence.
        link->userId = static_cast<unsigned>(l.kind);
    }
}

// Flight start points under "AirSpwningPoints", each facing across the map (not all through the
// very middle, so flights differ), and the jump area around the map's centre.
Transform* BuildFlight(Scene& scene, const IslandLayout& L, JumpArea*& area) {
    const float flightHeight = L.settings.maxHill + kFlightHeightMargin;
    GameObject* root = scene.CreateGameObject("AirSpwningPoints");
    root->transform()->SetPosition(Vector3(L.jumpCenter.x, flightHeight, L.jumpCenter.z));
    for (size_t k = 0; k < L.aircraftStarts.size(); ++k) {
        const Vector3 p = L.aircraftStarts[k];
        const Vector3 toCentre = Vector3(L.jumpCenter.x - p.x, 0, L.jumpCenter.z - p.z);
        // Spreads the headings without chance: k = 0 gives -20, k = 1 gives 17 and k = 2 gives 33
        // - 20 = 13. The remainder is cast to int before the subtraction, since an unsigned value
        // would wrap round below zero.
        const float offset = static_cast<float>(static_cast<int>((k * 37) % 41) - 20);  // -20..20 degrees
        // The height difference was left out of toCentre, so flights stay level; the offset turns
        // that heading about the vertical.
        const Quaternion look = Quaternion::AngleAxis(offset, Vector3::up()) * Quaternion::LookRotation(toCentre.normalized());
        GameObject* go = GameObject::Create("AirPoint_" + std::to_string(k), root->transform());
        go->transform()->SetPositionAndRotation(p, look);
    }
    GameObject* jump = scene.CreateGameObject("JumpArea");
    jump->transform()->SetPosition(Vector3(L.jumpCenter.x, L.settings.seaLevel, L.jumpCenter.z));
    // Set on every call, even without start points, so the caller may use the area unchecked.
    area = jump->AddComponent<JumpArea>();
    area->CanJumpRadius = L.jumpRadius;
    return root->transform();
}

// Where the player stands when the match starts on the ground: the outdoor loot point nearest the
// middle of the island from which the follow camera, behind and above, looks at the nearest house
// from open air.
float YawToNearestHouse(const IslandLayout& L, const Vector3& from) {
    // With no houses the yaw stays 0.
    float yaw = 0.0f, nearest = Mathf::Infinity;
    for (const LayoutHouse& h : L.houses) {
        const float d = Vector3::Distance(h.position, from);
        if (d < nearest) {
            nearest = d;
            // The arguments are x then z because yaw 0 looks along +z: a house 10 m to the east
            // gives atan2(10, 0), that is 90 degrees.
            yaw = std::atan2(h.position.x - from.x, h.position.z - from.z) * Mathf::Rad2Deg;
        }
    }
    return yaw;
}

void GroundStartPose(const IslandLayout& L, Vector3& position, float& yaw) {
    // Loot points on house floors lie above the terrain and are filtered out by height. The rest
    // are paired with their horizontal distance from the jump centre.
    std::vector<std::pair<float, Vector3>> outdoor;
    for (const Vector3& p : L.lootSpawnPoints)
        if (std::fabs(p.y - L.HeightAt(p.x, p.z)) <= kSpawnOnGroundTolerance)
            outdoor.emplace_back(Vector2::Distance(Vector2(p.x, p.z), Vector2(L.jumpCenter.x, L.jumpCenter.z)), p);
    // Compares distances only, as the default order of pairs would also need one for Vector3.
    std::sort(outdoor.begin(), outdoor.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The fallback if no outdoor point passes the test: the terrain at the jump centre, facing +z.
    position = Vector3(L.jumpCenter.x, L.HeightAt(L.jumpCenter.x, L.jumpCenter.z), L.jumpCenter.z);
    yaw = 0.0f;
    for (const auto& [d, p] : outdoor) {
        const float y = YawToNearestHouse(L, p);
        const Vector3 back = Quaternion::Euler(0, y, 0) * Vector3(0, 0, -kCameraBack);
        const Vector3 eye = p + back + Vector3(0, kCameraUp, 0);
        // The eye is 2 m above the player's feet and needs 1 m of clearance, so a point at height
        // 50 is refused when the ground 4 m behind it is higher than 51.
        if (L.HeightAt(eye.x, eye.z) > eye.y - kCameraClearance) continue;
        position = p;
        yaw = y;
        return;
    }
}
}  // namespace

const IslandLayout& IslandLayoutFor(const IslandSettings& settings) {
    // The layouts are held by pointer, so a returned reference survives changes to the vector but
    // ends when its own entry is dropped. Callers should not keep it beyond the build.
    static std::vector<std::pair<IslandSettings, std::unique_ptr<IslandLayout>>> cache;
    for (const auto& [s, layout] : cache)
        if (s == settings) return *layout;
    // Removes the oldest entry by insertion, not by last use, as a hit does not reorder the list.
    // Doing this before the insert keeps the size at or under the limit.
    if (cache.size() >= kLayoutCacheSize) cache.erase(cache.begin());
    cache.emplace_back(settings, std::make_unique<IslandLayout>(GenerateIsland(settings)));
    return *cache.back().second;
}

IslandCounts CountsOf(const IslandLayout& L) {
    IslandCounts c;
    c.houses = static_cast<int>(L.houses.size());
    c.spawnPoints = static_cast<int>(L.lootSpawnPoints.size());
    c.cars = static_cast<int>(L.cars.size());
    c.zones = static_cast<int>(L.zones.size());
    c.trees = static_cast<int>(L.trees.size());
    c.rocks = static_cast<int>(L.rocks.size());
    c.fences = static_cast<int>(L.fences.size());
    c.links = static_cast<int>(L.links.size());
    c.aircraftStarts = static_cast<int>(L.aircraftStarts.size());
    return c;
}

void BuildIslandScene(Scene& scene, const IslandSceneSettings& settings) {
    const IslandLayout& L = IslandLayoutFor(settings.island);
    SetLook();

    MatchSettings match;
    match.totalEnemyCount = settings.totalEnemyCount;
    match.startOnGround = settings.startOnGround;
    match.waterLevel = L.settings.seaLevel;
    match.drawSea = true;
    // The layout stays in the cache for later builds, so its pixels are not moved out as the arena
    // does with its own map.
    match.mapPicture = Sprite::FromPixels("IslandMap", L.minimapSize, L.minimapSize, L.minimap);
    match.mapSize = L.settings.size;
    match.zones = L.zones;
    // On the ground the player gets a searched pose. Otherwise the player begins at the first
    // aircraft start, the same point where the aircraft is created below; without starts the
    // default position remains.
    if (settings.startOnGround) {
        GroundStartPose(L, match.playerPosition, match.playerYaw);
    } else if (!L.aircraftStarts.empty()) {
        match.playerPosition = L.aircraftStarts.front();
    }
    // Comes before the world is built, because the hint areas, the minimap centre and the drop
    // phase attach to objects it returns.
    MatchObjects m = BuildMatchScaffold(scene, match);
    m.spawner->items = LootTemplates();

    BuildSun(scene);
    BuildTerrain(scene, L);
    BuildVillages(scene, L);
    for (const LayoutVillage& v : L.villages) {
        AddHintArea(scene, m.hintPanel, v.center, v.radius, "HINT_VILLAGE");
        AddMapMeasurePoint(scene, v.name, v.center);
    }
    BuildFences(scene, L);
    BuildRocks(scene, L);
    BuildTrees(scene, L);
    BuildRoads(scene, L);
    BuildCars(scene, L);
    BuildSpawnPoints(scene, L);
    BuildLinks(scene, L);
    JumpArea* jump = nullptr;
    Transform* flight = BuildFlight(scene, L, jump);
    m.minimap->worldCenter = jump->transform();
    // A layout without aircraft starts gets neither aircraft nor drop phase, while the jump area
    // still serves as the minimap's centre.
    if (flight->childCount() > 0) {
        // The first child is AirPoint_0, made from L.aircraftStarts.front().
        Transform* first = flight->GetChild(0);
        GameObject* aircraft = Object::Instantiate(AircraftTemplate(), first->position(), first->rotation());
        aircraft->SetName("AirCraft");
        WireDropPhase(m, aircraft, flight, jump->transform(), jump->CanJumpRadius, jump->DetroyOD);
    }

    const IslandCounts c = CountsOf(L);
    Debug::Log("island: ", c.houses, " houses, ", c.spawnPoints, " spawn points, ", c.cars, " cars, ", c.zones, " zones");
    if (settings.navMesh) {
        NavMeshBaker* bake = AddNavMeshBake(scene);
        bake->options = settings.navOptions;
        // Captures nothing, so it can run after this function has returned.
        bake->onBuilt = [](bool built) {
            if (!built) Debug::LogWarning("island: no navigation mesh; bots cannot find their way");
        };
    }
}

}  // namespace content
