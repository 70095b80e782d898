/*
 * Builds the menu: first a small 3D backdrop, then the menu's screens. BuildScenery returns the
 * root of the backdrop, and BuildMenuScene hands that root and the character beneath it to the
 * menu object. The store, crate, wheel, offerwall and advert builders all take that same menu
 * object, so they can run only after BuildMenuLayout has made it.
 */
#include "content/scenes/MenuScene.h"

#include "content/templates/CharacterRig.h"
#include "content/templates/ModelKit.h"
#include "content/ui/CrateLayout.h"
#include "content/ui/HouseAdLayout.h"
#include "content/ui/MenuLayout.h"
#include "content/ui/MessageBoxLayout.h"
#include "content/ui/OfferwallLayout.h"
#include "content/ui/StoreLayout.h"
#include "content/ui/UiBuild.h"
#include "content/ui/WheelLayout.h"
#include "menu/MainMenuV8.h"
#include "menu/UIMoveRotate.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderSettings.h"

namespace content {

namespace {
const Color kSand(0.86f, 0.77f, 0.52f);
const Color kGrass(0.3f, 0.55f, 0.28f);
const Color kSea(0.12f, 0.38f, 0.58f);
const Color kTrunk(0.45f, 0.32f, 0.2f);
const Color kLeaves(0.2f, 0.5f, 0.22f);
const Color kRock(0.5f, 0.5f, 0.52f);

/// The menu's backdrop: the player's character on a small island in the sea, seen by the main
/// camera (whose screen effects the settings change), turning slowly.
GameObject* BuildScenery(Scene& scene) {
    // The look is static state rather than part of the scene, so it is cleared before this scene
    // registers its own sun.
    RenderSettings::Reset();
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(45.0f, 150.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;
    RenderSettings::SetSun(light);

    GameObject* cam = scene.CreateGameObject("MainCamera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(Vector3(0.0f, 3.0f, -8.5f));
    // Pitched 13 degrees down from 3 m up, the line of sight meets y = 0 about 13 m ahead, near z
    // = 4.5 and so close to the island's centre at z = 6.
    cam->transform()->SetRotation(Quaternion::Euler(13.0f, 0.0f, 0.0f));
    cam->AddComponent<Camera>()->fieldOfView = 50.0f;
    auto* effects = cam->AddComponent<PostProcess>();
    effects->vignette = true;
    effects->bloomThreshold = 0.8f;

    GameObject* root = scene.CreateGameObject("Scene");
    Transform* r = root->transform();
    kit::Part(r, "Sea", kit::UnitCylinder(), kit::Shaded(kSea), {0, -0.3f, 0}, {160, 0.2f, 160});
    GameObject* island = kit::Anchor(r, "Island", {0.0f, 0, 6.0f});
    // Only what hangs beneath the island turns with it; the sea and the character are children of
    // the root and stay put.
    auto* drift = island->AddComponent<UIMoveRotate>();
    drift->roateSpeed = Vector3(0, 6.0f, 0);
    Transform* i = island->transform();
    kit::Part(i, "Beach", kit::UnitCylinder(), kit::Shaded(kSand), {0, -0.2f, 0}, {16, 0.5f, 16});
    // As tall as the beach but set 0.05 higher, which keeps the two top faces from lying in one
    // plane and flickering.
    kit::Part(i, "Grass", kit::UnitCylinder(), kit::Shaded(kGrass), {0.6f, -0.15f, 1.5f}, {11, 0.5f, 11});
    const Vector3 trees[] = {{4.4f, 0, 3.5f}, {-3.8f, 0, 4.2f}, {0.8f, 0, 5.4f}, {5.6f, 0, -0.8f}, {-5.5f, 0, 0.5f}};
    for (const Vector3& t : trees) {
        kit::Part(i, "Trunk", kit::UnitCylinder(), kit::Shaded(kTrunk), t, {0.22f, 2.2f, 0.22f});
        kit::Part(i, "Crown", kit::UnitCone(), kit::Shaded(kLeaves), t + Vector3(0, 1.8f, 0), {1.5f, 1.6f, 1.5f});
    }
    kit::Part(i, "Rock", kit::UnitRock(), kit::Shaded(kRock), {-2.6f, 0, -0.4f}, {1.2f, 0.8f, 1.0f});

    // The player's character, facing the camera; store items live beneath it.
    GameObject* player = kit::Anchor(r, "PlayerMenu", {4.3f, 0, 1.0f}, Quaternion::Euler(0, 200.0f, 0));
    CharacterBuildOptions look;
    look.colliders = false;
    look.gear = false;
    BuildCharacterModel(*player, 0, look);
    // The sun and the camera are roots of their own, so hiding the returned object leaves both in
    // place.
    return root;
}
}  // namespace

void BuildMenuScene(Scene& scene) {
    // Roots are enabled in creation order, so the profile and the language manager come up before
    // the menu's objects.
    AddPlayerData(scene);
    AddLanguageManager(scene);
    GameObject* scenery = BuildScenery(scene);
    MainMenuV8* menu = BuildMenuLayout(scene);
    menu->Scene = scenery;
    // The character is found by name and the result is used at once: "PlayerMenu" must stay a
    // child of the scenery root under exactly this name.
    menu->player = scenery->transform()->Find("PlayerMenu")->gameObject();
    BuildStoreLayout(scene, *menu);
    LinkMenuToStore(*menu);
    BuildCrateLayout(scene, *menu);
    BuildWheelLayout(scene, *menu);
    BuildOfferwallButton(scene, *menu);
    BuildHouseAdvert(scene, *menu);
    BuildMessageLayer(scene);
    // No clip is set here; the loop flag makes whatever is later played on this source repeat.
    scene.CreateGameObject("Musics")->AddComponent<AudioSource>()->loop = true;
}

}  // namespace content
