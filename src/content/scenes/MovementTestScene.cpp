#include "content/scenes/MovementTestScene.h"

#include "content/templates/PlayerTemplate.h"
#include "content/ui/TouchControlsLayout.h"
#include "content/ui/UiBuild.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WaterRenderer.h"
#include "profile/SavePlayerData.h"

namespace content {

namespace {
constexpr float kLandHalfWidth = 40.0f;
constexpr float kLandBackZ = -20.0f;
constexpr float kSeaFarZ = 90.0f;
constexpr float kWallWidth = 3.0f;
constexpr float kThinWall = 0.4f;
constexpr float kThickWall = 2.0f;
// A beam just past the low wall, its top 1 m above the wall's: no room to climb over.
constexpr float kBeamAboveTop = 1.0f;
constexpr float kBeamThickness = 0.3f;
constexpr float kStairDepth = 0.5f;
constexpr int kStairCount = 5;
constexpr float kRampX = 35.0f;
constexpr float kRampLength = 21.0f;
constexpr float kRampWidth = 10.0f;

GameObject* Block(Scene& scene, const std::string& name, const Vector3& center, const Vector3& size, const Color& color,
                  const char* tag = nullptr, const Vector3& euler = Vector3::zero()) {
    GameObject* go = scene.CreateGameObject(name);
    if (tag) go->SetTag(tag);
    go->transform()->SetPositionAndRotation(center, Quaternion::Euler(euler));
    go->AddComponent<BoxCollider>()->SetSize(size);
    auto material = std::make_shared<Material>(color);
    go->AddComponent<MeshRenderer>(MeshBuilder::Cube(size), material);
    return go;
}

/// A wall of `height` whose near face is at z = kWallFaceZ, centred on x.
void Wall(Scene& scene, const std::string& name, float x, float height, float thickness, const Color& color) {
    Block(scene, name, {x, height * 0.5f, MovementYard::kWallFaceZ + thickness * 0.5f}, {kWallWidth, height, thickness},
          color);
}
}  // namespace

void BuildMovementTestScene(Scene& scene) {
    // The profile, initialised as the match controller does at start (the camera reads its look
    // sensitivities).
    auto* profile = scene.CreateGameObject("PlayerData")->AddComponent<SavePlayerData>();
    profile->START();
    profile->load();

    RenderSettings::Reset();
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun->AddComponent<Light>();

    // Land (top at y = 0) and the sea floor beyond the shore.
    const float landDepth = MovementYard::kShoreZ - kLandBackZ;
    Block(scene, "Land", {0.0f, -1.0f, kLandBackZ + landDepth * 0.5f}, {2 * kLandHalfWidth, 2.0f, landDepth},
          Color(0.36f, 0.55f, 0.3f), "Ground");
    const float seaDepth = kSeaFarZ - MovementYard::kShoreZ;
    Block(scene, "Seabed", {0.0f, MovementYard::kSeabed - 1.0f, MovementYard::kShoreZ + seaDepth * 0.5f},
          {2 * kLandHalfWidth, 2.0f, seaDepth}, Color(0.76f, 0.7f, 0.5f), "Ground");
    // A ramp from the sea floor back up to the land.
    const float rise = -MovementYard::kSeabed;
    const float slope = Mathf::Atan2(rise, kRampLength) * Mathf::Rad2Deg;
    Block(scene, "Ramp", {kRampX, -rise * 0.5f - 0.25f, MovementYard::kShoreZ + kRampLength * 0.5f},
          {kRampWidth, 0.5f, Mathf::Sqrt(rise * rise + kRampLength * kRampLength)}, Color(0.7f, 0.66f, 0.5f), nullptr,
          {slope, 0.0f, 0.0f});

    GameObject* water = scene.CreateGameObject("WaterMain");
    water->SetLayer(4);
    water->transform()->SetPosition({0.0f, MovementYard::kWaterLevel, MovementYard::kShoreZ + seaDepth * 0.5f});
    water->AddComponent<WaterRenderer>()->size = 400.0f;

    // Walls to climb: the lowest is thin (the climb lands beyond it), the others thick (on top).
    const Color wallColors[4] = {Color(0.8f, 0.75f, 0.6f), Color(0.7f, 0.55f, 0.45f), Color(0.55f, 0.55f, 0.62f),
                                 Color(0.45f, 0.4f, 0.4f)};
    for (int i = 0; i < 4; ++i) {
        const float hgt = MovementYard::kWallHeights[i];
        Wall(scene, "Wall_" + std::to_string(static_cast<int>(hgt * 100.0f)), MovementYard::kWallX[i], hgt,
             i == 0 ? kThinWall : kThickWall, wallColors[i]);
    }
    // A low wall with a beam over it: no room to climb.
    Wall(scene, "BeamWall", MovementYard::kBeamWallX, 0.8f, kThinWall, wallColors[0]);
    Block(scene, "Beam",
          {MovementYard::kBeamWallX, 0.8f + kBeamAboveTop - kBeamThickness * 0.5f, MovementYard::kWallFaceZ + 0.75f},
          {kWallWidth, kBeamThickness, 0.5f}, Color(0.4f, 0.28f, 0.18f));

    // Stairs of 0.2 m, then a landing.
    for (int k = 0; k < kStairCount; ++k) {
        const float top = MovementYard::kStepHeight * (k + 1);
        const float z0 = MovementYard::kWallFaceZ + kStairDepth * k;
        const float depth = k + 1 == kStairCount ? 3.0f : kStairDepth;
        Block(scene, "Step_" + std::to_string(k + 1), {MovementYard::kStairsX, top * 0.5f, z0 + depth * 0.5f},
              {kWallWidth, top, depth}, Color(0.62f, 0.6f, 0.56f));
    }
    Block(scene, "Bump", {MovementYard::kBumpX, MovementYard::kBumpHeight * 0.5f, MovementYard::kWallFaceZ + 0.5f},
          {kWallWidth, MovementYard::kBumpHeight, 1.0f}, Color(0.3f, 0.3f, 0.3f));

    SpawnPlayer(scene, Vector3::zero(), Quaternion::identity());

    GameObject* hud = MakeCanvas(scene, "ScreenHUD");
    GameObject* controls = MakePanel(hud->transform(), "EditableControl", true);
    BuildTouchControls(controls->transform());
}

}  // namespace content
