/*
 * Sets up the parts of a match that do not come from the map itself: water, player, HUD, minimap,
 * zone, match controller, pause menu and the way the player enters. BuildMatchScaffold creates
 * them in one pass from a MatchSettings and returns the pieces in a MatchObjects. The order
 * matters, because later builders take the HUD, the touch controls, the player and the controller
 * as arguments. WireDropPhase runs afterwards on that result, once there is an aircraft to
 * connect. The zone walls and the minimap circles are sized separately from the same zone list, so
 * a change to one has to be made in the other.
 */
#include "content/scenes/MatchScaffold.h"

#include <cmath>

#include "ads/adManager.h"
#include "combat/PlayerHealthManager.h"
#include "content/scenes/GroundStart.h"
#include "content/world/MinimapLayout.h"
#include "content/templates/ModelKit.h"
#include "content/scenes/NavMeshBaker.h"
#include "content/templates/PlayerOutfit.h"
#include "content/ui/MatchStoreHud.h"
#include "content/templates/PlayerTemplate.h"
#include "content/templates/VehicleTemplates.h"
#include "content/tables/Icons.h"
#include "content/tables/Sounds.h"
#include "content/templates/Templates.h"
#include "content/ui/DropControlsLayout.h"
#include "content/templates/ItemTemplates.h"
#include "content/ui/ControlLayoutEditor.h"
#include "content/ui/MatchHudLayout.h"
#include "content/ui/RewardPanelLayout.h"
#include "content/ui/SettingsLayout.h"
#include "content/ui/TouchControlsLayout.h"
#include "content/templates/WeaponTemplates.h"
#include "content/ui/WeaponHud.h"
#include "content/ui/UiBuild.h"
#include "content/ui/LootHud.h"
#include "loot/WeaponItemSpawner.h"
#include "match/GameController.h"
#include "match/AirCraft.h"
#include "match/AirDrop.h"
#include "match/EnymyPerachute.h"
#include "match/Killer.h"
#include "match/MatchCursor.h"
#include "match/MouseOrbitImproved.h"
#include "match/PauseMenu.h"
#include "match/Tutorial.h"
#include "localization/LanguageManager.h"
#include "content/ui/MessageBoxLayout.h"
#include "menu/Settings.h"
#include "content/ui/MatchHelpLayout.h"
#include "match/PerachuteControl.h"
#include "match/MapController.h"
#include "match/Zone.h"
#include "menu/RewerdMsg.h"
#include "profile/SavePlayerData.h"
#include "movement/BasicBehaviour.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WaterRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace content {

namespace {
constexpr int kPlayerLayer = 8;
constexpr int kWaterLayer = 4;
constexpr int kIgnoreRaycastLayer = 2;
constexpr int kUiLayer = 5;
constexpr float kStartHintRadius = 6.0f;     // metres around where the player starts on the ground
constexpr float kSeaSize = 6000.0f;          // metres across the drawn sea
constexpr float kZoneWallHeight = 200.0f;    // the wall's scale along its axis
constexpr float kZoneWallMeshHeight = 4.0f;  // unit mesh: 200 x 4 m reaches from the seabed past the flight
constexpr float kZoneGreenMeshHeight = 1.0f; // green circle: 50 m tall from -75 m, below the seabed
constexpr float kZoneBelowSeabed = -75.0f;   // height of the circles' base
constexpr float kZoneStartMargin = 1.2f;     // the red wall starts this much wider than the first circle
constexpr int kZoneSegments = 64;
constexpr int kMarkerSprite = 128;
// Marker sizes in map units; the player's and the aircraft's are multiplied by 2 / zoom, so they
// keep their screen size (12 and 14 reference pixels here).
constexpr float kPlayerMarkerSize = 7.0f;
constexpr float kAircraftMarkerSize = 9.0f;
constexpr float kEnemyMarkerSize = 6.0f;
constexpr float kClockWidth = 190.0f, kClockHeight = 32.0f;  // the zone clock's strip
// The characters' body radius: the navigation mesh keeps them this far from walls and ledges.
constexpr float kCharacterRadius = 0.3f;
constexpr float kParachuteSpan = 6.0f;            // metres across the player's canopy
const Vector3 kParachuteOnBack{0.0f, 1.45f, -0.12f};
constexpr float kAircraftViewDistance = 55.0f;  // the orbit camera round the 40 m aircraft
constexpr float kOrbitLookHeight = 1.5f;        // ... looks this far above what it follows

// The offer panel of rewarded adverts, wired to the advert manager.
void BuildAdPanel(Transform* canvas, adManager* ads) {
    // The buttons sit on the HUD while the manager sits under the controller object, so either may
    // be destroyed first. The callbacks therefore hold a Ref and test it, not the raw pointer.
    Ref<adManager> ref(ads);
    GameObject* panel = MakePanel(canvas, "AdPanel", false, 260.0f, Color(0.05f, 0.05f, 0.08f, 0.9f));
    ads->adPanel = panel;
    GameObject* step1 = MakePanel(panel->transform(), "AdStep1", false);
    MakeText(step1->transform(), "Offer", "Watch a video for a bonus?", {0.5f, 0.65f}, {600, 60});
    MakeButton(step1->transform(), "AdWatchButton", "WATCH", [ref] {
        if (ref) ref->StartAd();
    }, {0.5f, 0.35f});
    ads->adStep1 = step1;
    ads->adStep2 = MakePanel(panel->transform(), "AdStep2", false);
    MakeText(ads->adStep2->transform(), "Waiting", "Loading video...", {0.5f, 0.6f}, {600, 60});
    ads->adStep3 = MakePanel(panel->transform(), "AdStep3", false);
    MakeText(ads->adStep3->transform(), "Thanks", "Reward earned!", {0.5f, 0.6f}, {600, 60});
    ads->error = MakePanel(panel->transform(), "AdError", false);
    MakeText(ads->error->transform(), "Error", "No video available right now.", {0.5f, 0.6f}, {600, 60});
    // The manager keeps the button's game object, not the button component, because it is switched
    // on and off as a whole. It starts inactive, as set below.
    ads->Close = MakeButton(panel->transform(), "AdCloseButton", "CLOSE", [ref] {
        if (ref) {
            ref->CloseThis();
            ref->ResetThis();
        }
    }, {0.5f, 0.2f})->gameObject();
    ads->Close->SetActive(false);
}

// White ring (or disc) on transparent, to be tinted by the image colour.
SpritePtr RoundSprite(const std::string& name, float innerShare) {
    const int n = kMarkerSprite;
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 0);
    // With n = 128 the outer radius is 63, one pixel short of the edge, which leaves room for the
    // soft rim. An innerShare of 0.9 puts the inner radius at 56.7, a band about 6 pixels wide.
    const float r = n * 0.5f - 1.0f, inner = r * innerShare;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - n * 0.5f, dy = y + 0.5f - n * 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Alpha is the product of two ramps one pixel wide, one for each edge. At d = 63 the
            // outer ramp gives 0.5, at 63.5 it reaches 0. With innerShare 0 the inner ramp is
            // already 1 at the four middle pixels (d is about 0.7), so the result is a full disc
            // without a pinhole.
            const float a = Mathf::Clamp01(r - d + 0.5f) * Mathf::Clamp01(d - inner + 0.5f);
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            // Colour is white even where alpha is 0, so that blending between neighbouring pixels
            // does not darken the rim, and the tint of the image is the only colour seen.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255.0f);
        }
    return Sprite::FromPixels(name, n, n, std::move(px));
}

// Anchored to the middle of the parent, so position is an offset from the parent's centre. Under
// the map picture that offset is in metres from the centre of the map.
RectTransform* MapRect(Transform* parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform* rt = RectTransform::Ensure(go);
    rt->Place({0.5f, 0.5f}, size, position);
    return rt;
}

// Nothing made here takes the pointer. On the minimap this leaves the root's own image as the one
// place that decides whether a tap reaches the map button.
Image* MapImage(RectTransform* rt, const SpritePtr& sprite, const Color& color) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = false;
    return img;
}

// Painted on the first call and kept in a static, so later matches share the same sprite. The
// other static getters below work the same way.
SpritePtr PlayerArrowSprite() {
    static const SpritePtr s = [] {
        SpritePainter p(kMarkerSprite, kMarkerSprite);
        const float n = static_cast<float>(kMarkerSprite);
        // Pointing up (forward): a wedge with a notch, drawn as thick lines.
        p.Line({n * 0.5f, n * 0.08f}, {n * 0.2f, n * 0.9f}, n * 0.16f, Color::white());
        p.Line({n * 0.5f, n * 0.08f}, {n * 0.8f, n * 0.9f}, n * 0.16f, Color::white());
        p.FillCircle({n * 0.5f, n * 0.55f}, n * 0.2f, Color::white());
        return p.ToSprite("map_player");
    }();
    return s;
}

// The nose is the end at 0.06 n and the tail bar lies at 0.88 n, so the aircraft points the same
// way as the player's arrow and both can be turned by the same rule.
SpritePtr AircraftSprite() {
    static const SpritePtr s = [] {
        SpritePainter p(kMarkerSprite, kMarkerSprite);
        const float n = static_cast<float>(kMarkerSprite);
        p.Line({n * 0.5f, n * 0.06f}, {n * 0.5f, n * 0.94f}, n * 0.14f, Color::white());  // fuselage
        p.Line({n * 0.08f, n * 0.45f}, {n * 0.92f, n * 0.45f}, n * 0.12f, Color::white());  // wings
        p.Line({n * 0.3f, n * 0.88f}, {n * 0.7f, n * 0.88f}, n * 0.08f, Color::white());   // tail
        return p.ToSprite("map_aircraft");
    }();
    return s;
}

const PrefabRef& EnemyMarkerPrefab() {
    static const PrefabRef prefab = Prefab::Make("EnemyDot", [](GameObject& root) {
        root.SetLayer(kUiLayer);
        RectTransform::Ensure(&root)->Place({0.5f, 0.5f}, {kEnemyMarkerSize, kEnemyMarkerSize});
        MapImage(root.GetComponent<RectTransform>(), RoundSprite("dot", 0.0f), Color(0.95f, 0.2f, 0.15f));
    });
    return prefab;
}

const PrefabRef& AircraftMarkerPrefab() {
    static const PrefabRef prefab = Prefab::Make("AirIcon", [](GameObject& root) {
        root.SetLayer(kUiLayer);
        RectTransform::Ensure(&root)->Place({0.5f, 0.5f}, {kAircraftMarkerSize, kAircraftMarkerSize});
        MapImage(root.GetComponent<RectTransform>(), AircraftSprite(), Color(1.0f, 0.9f, 0.3f));
    });
    return prefab;
}

// The minimap under the HUD: picture and markers in metres (map x = world x, map y = world z).
MinimapLayout* BuildMinimap(Transform* hud, const MatchSettings& s, MapController*& map) {
    GameObject* root = GameObject::Create("MiniMap", hud);
    root->SetLayer(kUiLayer);
    // Anchor and pivot are both the top left corner, so the position is simply the inset from the
    // HUD's corner; y grows upward, hence the negative margin.
    RectTransform::Ensure(root)->Place({0.0f, 1.0f}, {hud::kMinimapWidth, hud::kMinimapHeight},
                                       {hud::kMargin, -hud::kMargin}, {0.0f, 1.0f});
    Image* sea = root->AddComponent<Image>();
    sea->color = Color(0.05f, 0.12f, 0.22f, 0.85f);  // open sea beyond the picture
    sea->raycastTarget = false;  // a tap area only while the pointer is free (see MatchCursor)
    // The picture is laid out at full map size times the scale and usually reaches past this
    // rectangle; the mask cuts off what lies outside.
    root->AddComponent<RectMask2D>();
    map = root->AddComponent<MapController>();
    // The parameter map refers to the caller's variable, so the callback captures a Ref of its own
    // and does not reach back into the caller's storage.
    Ref<MapController> mapRef(map);
    root->AddComponent<Button>()->AddListener([mapRef] {
        if (mapRef) mapRef->FullSize();
    });
    auto* layout = root->AddComponent<MinimapLayout>();
    layout->mapSize = s.mapSize;

    // The nesting is Center, MainGroup, Map, then circles and markers. The first two have no size
    // and serve as pivots. Scale and half turn sit on MainGroup, so everything below is placed in
    // plain metres: at a scale of 0.2, a zone of 300 m radius is a rectangle 600 units wide that
    // covers 120 on the HUD.
    RectTransform* center = MapRect(root->transform(), "Center", {0, 0}, {0, 0});
    RectTransform* group = MapRect(center->transform(), "MainGroup", {0, 0}, {0, 0});
    group->transform()->SetLocalScale(Vector3(s.minimapScale, s.minimapScale, 1.0f));
    // The minimap turns its pivot by the camera's yaw + 180 degrees; the group's half turn makes up
    // for it, so the view ahead points up (and north is up on the full map).
    group->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 180));
    RectTransform* picture = MapRect(group->transform(), "Map", {0, 0}, {s.mapSize, s.mapSize});
    // White leaves the picture's own colours unchanged. Without a picture the image is a plain
    // green square of the map's size, so circles and markers still have a ground to lie on.
    MapImage(picture, s.mapPicture, s.mapPicture ? Color::white() : Color(0.3f, 0.45f, 0.3f));
    layout->center = center;
    layout->MainGroup = group;
    layout->Map = picture;

    const SpritePtr ring = RoundSprite("ring", 0.9f), dot = RoundSprite("dot", 0.0f);
    // The zone chain: plain rectangles (nothing drawn), outermost first.
    for (size_t k = 0; k < s.zones.size(); ++k) {
        const LayoutZone& z = s.zones[k];
        const float d = z.radius * 2.0f;
        layout->RedZones.emplace_back(
            MapRect(picture->transform(), "RedZone" + std::to_string(k), {z.center.x, z.center.y}, {d, d}));
    }
    // For a first zone of 500 m radius the white circle is 1000 across and the red one 1200, the
    // same sizes BuildZone gives the walls. Without zones both fall back to the map size, which
    // only keeps the values sensible, since the circles are switched off below.
    const float startDia = s.zones.empty() ? s.mapSize : s.zones[0].radius * 2.0f * kZoneStartMargin;
    const Vector2 startAt = s.zones.empty() ? Vector2() : s.zones[0].center;
    layout->RedCircle = MapRect(picture->transform(), "RedCircle", startAt, {startDia, startDia});
    MapImage(layout->RedCircle.get(), ring, Color(0.9f, 0.15f, 0.1f, 0.9f));
    const float firstDia = s.zones.empty() ? s.mapSize : s.zones[0].radius * 2.0f;
    layout->ZoneCircle = MapRect(picture->transform(), "ZoneCircle", startAt, {firstDia, firstDia});
    MapImage(layout->ZoneCircle.get(), ring, Color(0.95f, 0.95f, 0.95f, 0.9f));
    if (s.zones.empty()) {
        layout->RedCircle->gameObject()->SetActive(false);
        layout->ZoneCircle->gameObject()->SetActive(false);
    }
    // Marker templates are made from prefabs so that the minimap can copy them.
    GameObject* enemyDot = Object::Instantiate(EnemyMarkerPrefab(), picture->transform());
    layout->EnemyDot = enemyDot->GetComponent<RectTransform>();
    // The template itself must not be seen; left active it would show as a stray dot on the map.
    // The same goes for the aircraft's icon.
    enemyDot->SetActive(false);
    GameObject* airIcon = Object::Instantiate(AircraftMarkerPrefab(), picture->transform());
    layout->AirIcon = airIcon->GetComponent<RectTransform>();
    airIcon->SetActive(false);
    // The player's marker: an arrow whose screen size is this times the map's playerDotSize.
    layout->playerDot = MapRect(picture->transform(), "PlayerDot", {s.playerPosition.x, s.playerPosition.z},
                                {kPlayerMarkerSize, kPlayerMarkerSize});
    // The arrow is made after the circles and the two templates, and later siblings are drawn on
    // top, so a zone ring does not cover it.
    MapImage(layout->playerDot.get(), PlayerArrowSprite(), Color(0.2f, 0.85f, 1.0f));

    // The zone clock under the map, on a dark strip: "ZONE" and the time to the next shrink.
    GameObject* warning = GameObject::Create("ZoneWarning", hud);
    warning->SetLayer(kUiLayer);
    RectTransform::Ensure(warning)->Place({0.0f, 1.0f}, {kClockWidth, kClockHeight},
                                          {hud::kMargin, -hud::kMargin - hud::kMinimapHeight - 4.0f}, {0.0f, 1.0f});
    auto* strip = warning->AddComponent<Image>();
    strip->color = Color(0.03f, 0.04f, 0.06f, 0.6f);
    strip->raycastTarget = false;
    // The strip is 190 wide and positions count from its centre, so its left edge is at -95. The
    // icon's centre lands at -79 and the icon, 24 wide, leaves a gap of 7 - 3 = 4 units at the
    // edge.
    Image* zoneIcon = MapImage(MapRect(warning->transform(), "Icon", {-kClockWidth * 0.5f + 16.0f, 0}, {24, 24}),
                               Icons::Get("zone"), Color(1.0f, 0.4f, 0.3f));
    zoneIcon->preserveAspect = true;
    Text* label = MakeText(warning->transform(), "Label", "ZONE", {0.0f, 0.5f}, {70, kClockHeight}, {32, 0}, 16);
    label->alignment = TextAnchor::MiddleLeft;
    label->color = Color(0.75f, 0.85f, 0.95f);
    layout->time = MakeText(warning->transform(), "time", "01:00", {1.0f, 0.5f}, {90, kClockHeight}, {-8, 0}, 22);
    layout->time->alignment = TextAnchor::MiddleRight;
    layout->ZoneWarning = warning;
    // A match without zones has nothing to count down, so the whole strip stays hidden.
    warning->SetActive(!s.zones.empty());

    // The controller gets its own copies of the layout's references, so this block has to come
    // after the last of them is set. A marker or circle added to the layout later reaches the
    // controller only if it is copied here too.
    map->MainGroup = layout->MainGroup;
    map->Map = layout->Map;
    map->center = layout->center;
    map->EnemyDot = layout->EnemyDot;
    map->playerDot = layout->playerDot;
    map->AirIcon = layout->AirIcon;
    map->ZoneWarning = layout->ZoneWarning;
    map->time = layout->time;
    map->ZoneCircle = layout->ZoneCircle;
    map->RedCircle = layout->RedCircle;
    map->RedZones = layout->RedZones;
    // These repeat the scale and the half turn given to MainGroup above. Change them together, or
    // the map's default state no longer matches the way it was built.
    map->defaultSize = Vector3(s.minimapScale, s.minimapScale, 0.0f);
    map->defaultRotation = Vector3(0, 0, 180);
    return layout;
}

// A cylinder of radius 0.5 along local z from 0 to `height`, open at both ends, drawn from inside
// and outside.
MeshPtr ZoneCylinder(float height) {
    auto mesh = std::make_shared<Mesh>("ZoneWall");
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<uint32_t> tri;
    // The loop includes kZoneSegments, so there are 65 pairs of vertices for 64 segments. The last
    // pair lies on the first but has u = 16 where the first has 0; sharing them would squeeze all
    // 16 texture repeats backwards into the closing segment.
    for (int k = 0; k <= kZoneSegments; ++k) {
        const float a = 2.0f * Mathf::PI * k / kZoneSegments;
        const float x = std::cos(a) * 0.5f, y = std::sin(a) * 0.5f;
        v.push_back({x, y, 0.0f});
        v.push_back({x, y, height});
        const float u = static_cast<float>(k) / kZoneSegments * 16.0f;
        uv.push_back({u, 0.0f});
        uv.push_back({u, height});
    }
    for (uint32_t k = 0; k < static_cast<uint32_t>(kZoneSegments); ++k) {
        // Vertices alternate between bottom and top, so a and b are one pair and c and d the next.
        // The last segment, k = 63, uses 126 to 129, the final index of the 130 vertices, and
        // needs no wrap back to 0.
        const uint32_t a = 2 * k, b = a + 1, c = a + 2, d = a + 3;
        tri.insert(tri.end(), {a, b, d, a, d, c});
    }
    mesh->SetVertices(std::move(v));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateNormals();
    return mesh;
}

GameObject* ZoneCircleObject(Transform* parent, const std::string& name, float meshHeight, const Color& color,
                             const Vector2& at, float diameter, float heightScale) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kIgnoreRaycastLayer);
    // Local z is the cylinder's axis: turned upright, scaled (diameter, diameter, height).
    go->transform()->SetPositionAndRotation({at.x, kZoneBelowSeabed, at.y}, Quaternion::Euler(-90, 0, 0));
    // The mesh has a radius of 0.5, so a scale of 1000 gives a circle 1000 m across and a zone's
    // diameter can be written here unchanged. Height is mesh height times scale: the red wall is 4
    // x 200 = 800 m, from -75 m to 725 m, and the green circle 1 x 50 = 50 m, from -75 m to -25 m.
    go->transform()->SetLocalScale({diameter, diameter, heightScale});
    MeshPtr mesh = ZoneCylinder(meshHeight);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->sharedMaterial = kit::Translucent(color);
    auto* c = go->AddComponent<MeshCollider>();
    // The renderer keeps using this mesh, so the collider is given copies and the mesh's own
    // arrays are not moved from. The indices are also converted, as the mesh stores unsigned ones
    // and the collider takes int.
    std::vector<Vector3> verts = mesh->vertices();
    std::vector<int> idx(mesh->triangles().begin(), mesh->triangles().end());
    c->SetMesh(std::move(verts), std::move(idx));
    c->SetIsTrigger(true);  // the zone is measured, never bumped into, and stays out of the bake
    return go;
}

Zone* BuildZone(Scene& scene, const MatchSettings& s, GameObject* hud, PlayerHealthManager* player) {
    GameObject* root = scene.CreateGameObject("Zone");
    auto* zone = root->AddComponent<Zone>();
    auto* warningSound = root->AddComponent<AudioSource>();
    warningSound->clip = Sounds().countdown1;  // a beep, repeated while outside
    warningSound->loop = true;
    // The zone object is also built when the list is empty; it is then centred on the origin with
    // the map size as its first diameter.
    const Vector2 at = s.zones.empty() ? Vector2() : s.zones[0].center;
    const float first = s.zones.empty() ? s.mapSize : s.zones[0].radius * 2.0f;
    zone->redObj = ZoneCircleObject(root->transform(), "RedWall", kZoneWallMeshHeight, Color(0.9f, 0.1f, 0.05f, 0.18f),
                                    at, first * kZoneStartMargin, kZoneWallHeight);
    zone->greenObj = ZoneCircleObject(root->transform(), "GreenCircle", kZoneGreenMeshHeight,
                                      Color(0.95f, 0.95f, 0.95f, 0.12f), at, first, 50.0f);
    // Dia and Dia2 repeat the diameters just given to the red wall and the green circle, and
    // Height the wall's scale, so the component starts in step with what is drawn. For a first
    // zone of 500 m radius they are 1200 and 1000.
    zone->Dia = first * kZoneStartMargin;
    zone->Height = kZoneWallHeight;
    zone->Dia2 = first;
    // Pos2 follows the map's convention: its x is world x and its y is world z. It is not a world
    // position, and its y is not a height.
    zone->Pos2 = Vector3(at.x, at.y, 0.0f);
    // Behind the rest of the HUD: a tint over the view while outside.
    GameObject* tint = MakePanel(hud->transform(), "ZoneScreen", false, 0.0f, Color(0.8f, 0.05f, 0.0f, 0.22f));
    tint->transform()->SetAsFirstSibling();
    // The tint covers the whole view, so as a pointer target it would swallow touches and clicks
    // meant for the game. The message panel below gets the same treatment, because a fully
    // transparent image can still catch them.
    if (auto* img = tint->GetComponent<Image>()) img->raycastTarget = false;
    zone->screen = tint;
    GameObject* msg = MakePanel(hud->transform(), "ZoneWarningMsg", false, 0.0f, Color::clear());
    if (auto* img = msg->GetComponent<Image>()) img->raycastTarget = false;
    MakeText(msg->transform(), "Text", "THE SAFE ZONE IS SHRINKING!", {0.5f, 0.72f}, {900, 60}, {0, 0}, 40)->color =
        Color(1.0f, 0.35f, 0.25f);
    zone->ZoneWarningMsg = msg;
    if (player) zone->player = player->transform();
    return zone;
}
// The player's ride in the aircraft: the parachute on the back, the fall's controls and sounds, and
// the orbit camera of the flight on the main camera (off until the ride starts).
PerachuteControl* AddPlayerDrop(PlayerHealthManager* player, GameObject* hud, GameObject* controls, GameObject* water) {
    GameObject* go = player->gameObject();
    const SoundSet& sounds = Sounds();
    go->AddComponent<AudioSource>();
    auto* drop = go->AddComponent<PerachuteControl>();
    GameObject* chute = BuildParachuteModel(go->transform(), "Perachute", kParachuteSpan);
    chute->transform()->SetLocalPosition(kParachuteOnBack);
    // The canopy is attached at its place on the back from the start and only hidden, so showing
    // it needs no further set-up.
    chute->SetActive(false);
    drop->Perachute = chute;
    drop->inAir = sounds.wind;
    drop->PeraOpen = sounds.parachute;
    drop->PeraLand = sounds.footstepGrass;
    drop->water = water->transform();
    const DropControls rig = BuildDropControls(hud->transform());
    // The drop component holds both sets of controls, those for walking and the rig for the fall,
    // as the two belong to different phases of the same player.
    drop->PlayerControls = controls;
    drop->PerachuteRIG = rig.root;
    // The names cross here: OpenButton takes the rig's jump button and PeraButton the rig's open
    // button. Pairing them by similar names would swap the two actions.
    drop->OpenButton = rig.jumpButton;
    drop->PeraButton = rig.openButton;
    // A player without a BasicBehaviour or without a camera still gets the drop, only without the
    // orbit view.
    if (auto* hub = go->GetComponent<BasicBehaviour>(); hub && hub->playerCamera) {
        auto* orbit = hub->playerCamera->gameObject()->AddComponent<MouseOrbitImproved>();
        orbit->AirDist = kAircraftViewDistance;
        orbit->Pheight = kOrbitLookHeight;
        // It shares the camera object with the normal player camera, and two active scripts would
        // both move it.
        orbit->SetEnabled(false);
    }
    return drop;
}
// Touch controls start out of sight; MatchCursor shows them once the screen is touched.
CanvasGroup* HideForMouse(GameObject* controls) {
    // The group hides the controls without deactivating them, so their own active state stays free
    // for other code to use. Alpha alone would not be enough: invisible buttons would still catch
    // the pointer, which is why the other two flags are cleared as well.
    auto* group = controls->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    group->interactable = false;
    return group;
}

// The pause menu: its panel on the HUD, the quality levels saved to the profile.
void BuildPause(Scene& scene, GameObject* hud, Settings* settings, Tutorial* help) {
    // The menu component has to exist before the panel, since the panel's callbacks refer to it;
    // the panel and its label are handed back to the menu at the end. Each callback tests what it
    // uses, so a button does nothing if its target is missing.
    auto* menu = scene.CreateGameObject("PauseMenu")->AddComponent<PauseMenu>();
    Ref<PauseMenu> ref(menu);
    Ref<Tutorial> helpRef(help);
    const PausePanel panel = BuildPausePanel(
        hud->transform(),
        [ref] {
            if (ref) ref->OnResume();
        },
        [ref] {
            if (ref) ref->OnExit();
        },
        [ref](int level) {
            if (!ref || !ref->playerData) return;
            // The chosen level goes into the profile and is saved at once, so it is kept even if
            // the match is left right after.
            ref->playerData->GraphicsQuility = level;
            ref->playerData->SaveSetting();
        },
        [ref] {
            if (!ref || !ref->settings) return;
            ref->settings->transform()->SetAsLastSibling();  // over the pause panel
            ref->settings->SetActive(true);
        },
        [helpRef] {
            if (!helpRef) return;
            // The help pages were put on the HUD before the pause panel and would open underneath
            // it, so they are moved to the front first.
            helpRef->transform()->SetAsLastSibling();
            helpRef->StartV();
        });
    if (settings) menu->settings = settings->gameObject();
    menu->thisObject = panel.panel;
    menu->qualityLabel = panel.qualityLabel;
}
}  // namespace

void WireDropPhase(const MatchObjects& m, GameObject* aircraft, Transform* startPoints, Transform* mapCenter,
                   float jumpRadius, float flightEnd) {
    // Expects the result of BuildMatchScaffold. Without an aircraft or a controller nothing is
    // changed, so a map without a flight can pass null.
    if (!aircraft || !m.controller) return;
    auto* plane = aircraft->AddComponent<AirCraft>();
    plane->MapCenter = mapCenter;
    plane->DetroyOD = flightEnd;
    plane->AirSpwningPoints = startPoints;
    plane->AirDrop = SupplyCrateTemplate();
    // Both parts are looked up by name among the aircraft's children, so the names must match
    // those its builder uses. A part that is not found leaves its field unset.
    if (Transform* clouds = aircraft->transform()->Find("cloudPar")) plane->cloudPar = clouds->gameObject();
    if (Transform* model = aircraft->transform()->Find("Model")) plane->model = model->gameObject();
    m.controller->AirCraft = aircraft->transform();
    // The first bots leave the aircraft with the player.
    m.controller->SpwnFromPlan = true;
    // The scaffold creates a GroundStart only for a start on the ground and a drop only when there
    // is none, so at most one of these two blocks runs. In a team deathmatch that does not start
    // on the ground neither does.
    if (GroundStart* ground = m.groundStart) {
        ground->aircraft = aircraft->transform();
        // This copies the position once, whereas the aircraft keeps the transform. If the centre
        // object moves later, only the aircraft follows it. Without a centre the world origin is
        // used.
        ground->MapCenter = mapCenter ? mapCenter->position() : Vector3::zero();
        ground->CanJumpRadius = jumpRadius;
    }
    if (m.drop) {
        m.drop->CanJumpRadius = jumpRadius;
        m.drop->MapCenter = mapCenter ? mapCenter->position() : Vector3::zero();
    }
}

void ResetWorldLook() { RenderSettings::Reset(); }

// Gives null when no player could be spawned; yaw is in degrees about the vertical axis.
PlayerHealthManager* SpawnMatchPlayer(Scene& scene, const Vector3& position, float yaw) {
    GameObject* player = SpawnPlayer(scene, position, Quaternion::Euler(0, yaw, 0));
    if (player) DressPlayer(*player);
    return player ? player->GetComponent<PlayerHealthManager>() : nullptr;
}

GameObject* BuildMatchControls(Transform* hud) { return BuildTouchControls(hud); }

NavMeshBaker* AddNavMeshBake(Scene& scene) {
    auto* baker = scene.CreateGameObject("NavMeshBake")->AddComponent<NavMeshBaker>();
    baker->settings.agentRadius = kCharacterRadius;
    // The baker is returned so that the caller can still adjust its settings; only the agent
    // radius is fixed here.
    return baker;
}

MatchObjects BuildMatchScaffold(Scene& scene, const MatchSettings& s) {
    MatchObjects out;
    AddPlayerData(scene);

    // This object is needed even when no sea is drawn: its transform is the centre of the minimap
    // and the water reference for the parachute drop. It therefore has to stay at x = 0 and z = 0,
    // with only its height varying.
    GameObject* water = scene.CreateGameObject("WaterMain");
    water->SetLayer(kWaterLayer);
    water->transform()->SetPosition({0, s.waterLevel, 0});
    if (s.drawSea) {
        auto* sea = water->AddComponent<WaterRenderer>();
        sea->size = kSeaSize;
    }
    out.water = water;

    GameObject* music = scene.CreateGameObject("Musics");
    music->AddComponent<AudioSource>()->loop = true;

    out.spawner = scene.CreateGameObject("ItemSpawner")->AddComponent<WeaponItemSpawner>();
    out.player = SpawnMatchPlayer(scene, s.playerPosition, s.playerYaw);

    GameObject* hud = MakeCanvas(scene, "ScreenHUD");
    // The whole reference area stays on screen, whatever its shape: nothing slides over anything.
    hud->GetComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::MatchMode::Expand;
    out.hud = hud;
    // Team deathmatch has no zone object at all, while a match with an empty zone list still gets
    // one.
    if (!s.teamDeathmatch) out.zone = BuildZone(scene, s, hud, out.player);
    out.minimap = BuildMinimap(hud->transform(), s, out.map);
    out.minimap->worldCenter = water->transform();  // the map centre is the world origin

    const HudTexts texts = BuildHudStats(hud->transform(), s.teamDeathmatch);
    // One controls object is shared by the layout editor, the store, the car handling, the drop,
    // the controller and the cursor, so it has to exist before any of them is built.
    GameObject* controls = BuildMatchControls(hud->transform());
    // The player's saved control layout and settings take effect as the match starts.
    Settings* settings = BuildMatchSettings(hud->transform(), BuildControlLayoutEditor(hud->transform(), controls));
    BuildMatchStoreHud(hud->transform(), controls);
    if (out.player) AddPlayerCarHandle(*out.player->gameObject(), controls, s.waterLevel);
    GameObject* won = MakePanel(hud->transform(), "LevelFinished", false);
    MakeText(won->transform(), "Title", "WINNER WINNER!", {0.5f, 0.85f}, {900, 90}, {0, 0}, 64);
    GameObject* lost = MakePanel(hud->transform(), "LevelLose", false);
    MakeText(lost->transform(), "Title", "BETTER LUCK NEXT TIME", {0.5f, 0.85f}, {900, 90}, {0, 0}, 56);

    GameObject* feed = BuildKillFeedArea(hud->transform(), s.teamDeathmatch);
    feed->AddComponent<VerticalLayoutGroup>();
    auto* killer = feed->AddComponent<Killer>();
    GameObject* row = Object::Instantiate(KillFeedRow(), feed->transform());
    row->SetName("KillRowTemplate");
    killer->keelFeedObj = row;

    // The match controller with its advert manager and sound.
    GameObject* gcGo = scene.CreateGameObject("GameController");
    gcGo->SetTag("GameController");
    auto* gc = gcGo->AddComponent<GameController>();
    gcGo->AddComponent<AudioSource>();
    // As a child of the controller's object the advert manager lives and dies with it, while its
    // panel belongs to the HUD.
    GameObject* adsGo = GameObject::Create("AdManager", gcGo->transform());
    auto* ads = adsGo->AddComponent<adManager>();
    BuildAdPanel(hud->transform(), ads);

    gc->EnemyCounter = texts.EnemyCounter;
    gc->Kill = texts.Kill;
    gc->level = texts.level;
    gc->coin = texts.coin;
    gc->BlueText = texts.BlueText;
    gc->RedText = texts.RedText;
    gc->TimerText = texts.TimerText;
    gc->tdmKill = texts.tdmKill;
    gc->EditableControl = controls;
    gc->levelFinished = won;
    gc->levelLose = lost;
    // The reward panel is built with the controller as an argument, so it cannot be moved up to
    // the other HUD panels, which are made before the controller exists.
    gc->RMSG = BuildRewardPanelLayout(hud->transform(), gc);
    gc->player = out.player;
    gc->TotalEnemyCount = s.totalEnemyCount;
    gc->TDM_Mode = s.teamDeathmatch;
    gc->customWeapon = s.customWeapon;
    gc->customWeaponID = s.customWeaponID;
    gc->SpawnP = s.spawnPoints;
    gc->EnemysGroup = scene.CreateGameObject("EnemysGroup");
    GameObject* sample = Object::Instantiate(BotTemplate());
    sample->SetName("EnemySample");
    gc->EnemySample = sample;
    // Player and controller now refer to each other. This comes before the loot and weapon HUD,
    // which are given both.
    out.player->controller = gc;
    out.controller = gc;
    BuildLootHud(hud->transform(), gc, out.player);
    BuildWeaponHud(hud->transform(), gc, out.player);
    // Arranges the HUD as built so far. The drop controls, name tags, hint panel, help pages and
    // pause panel are added after this call.
    ArrangeHud(hud->transform());

    // Only a match that begins in the aircraft gets the drop. A team deathmatch or a start on the
    // ground leaves out.drop empty, and the code below and in WireDropPhase tests for that.
    if (!s.teamDeathmatch && !s.startOnGround) out.drop = AddPlayerDrop(out.player, hud, controls, water);
    BuildNameTags(hud->transform());
    // A match opened straight from the command line still reads the player's language tables.
    if (!LanguageManager::instance) AddLanguageManager(scene);
    // Made before the hint area, which shows its text on this panel.
    out.hintPanel = BuildHintPanel(hud->transform());
    if (s.startOnGround && !s.teamDeathmatch) AddHintArea(scene, out.hintPanel, s.playerPosition, kStartHintRadius, "HINT_START");
    // The help pages are an argument, so they are on the HUD before BuildPause adds its panel.
    // That panel therefore lies above them and above the settings, which is why its callbacks
    // bring either to the front.
    BuildPause(scene, hud, settings, BuildHelpPages(hud->transform()));
    auto* cursor = scene.CreateGameObject("MatchCursor")->AddComponent<MatchCursor>();
    cursor->controlsRoot = controls;  // mouse players see no touch buttons until a touch
    // The drop rig hangs directly on the HUD, not under the controls root, so the cursor has to be
    // given it separately.
    if (out.drop && out.drop->PerachuteRIG) cursor->touchControls.emplace_back(HideForMouse(out.drop->PerachuteRIG.get()));
    // This is the minimap's root image, found through the MapController on the same object.
    // BuildMinimap left it unable to take the pointer, and the cursor needs it to open the map to
    // taps.
    cursor->mapTapArea = out.map->GetComponent<Image>();
    // Only the controller is set here. The aircraft, the map centre and the jump radius are filled
    // in by WireDropPhase.
    if (s.startOnGround) {
        out.groundStart = scene.CreateGameObject("GroundStart")->AddComponent<GroundStart>();
        out.groundStart->controller = gc;
    }
    // The kit is for players who begin on the ground; one who starts in the aircraft gets none
    // here.
    if (s.startOnGround || s.teamDeathmatch) PlaceStarterKit(scene, out.player);
    return out;
}

}  // namespace content
