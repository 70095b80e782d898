/*
 * Assembles the playable character and its camera in code, from physics body to sight overlays.
 * SpawnPlayer builds the root while it is inactive: body and capsule first, then the animator and
 * its rig, then the pieces and holsters that hang from the rig's bones, then the behaviours with
 * their sounds and crosshairs. BuildCameraRig adds the cameras and overlays, and the two halves
 * are joined through pointers before either wakes. Root motion from the animator reaches the
 * physics body as velocity. Meshes, body materials and overlay sprites are function statics, so
 * later players reuse them.
 */
#include "content/templates/PlayerTemplate.h"

#include "combat/AimBehaviour.h"
#include "combat/MeleeFight.h"
#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "content/tables/CharacterAnimations.h"
#include "content/tables/Sounds.h"
#include "content/ui/UiBuild.h"
#include "movement/BasicBehaviour.h"
#include "movement/CameraWaterInside.h"
#include "movement/Footsteps.h"
#include "movement/MoveBehaviour.h"
#include "movement/PlayerSwiming.h"
#include "movement/SlopeController.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcess.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"

namespace content {

namespace {
// Bit 8 is also written out as a literal in the aim mask set by SpawnPlayer, so the two must
// change together.
constexpr int kPlayerLayer = 8;
constexpr int kUiLayer = 5;

// Body and movement.
constexpr float kMass = 70.0f;    // kg
// The capsule and the rig scale with this value, but the mesh sizes and offsets in BuildBody are
// fixed numbers and would have to be adjusted by hand.
constexpr float kHeight = 1.8f;   // metres, capsule and rig
constexpr float kRadius = 0.3f;   // capsule radius, metres
// How fast a jump's lift decays, per second: an 11 m/s running lift then peaks about 1.5 m up and
// the jump is over in about half a second.
constexpr float kJumpLiftDecay = 40.0f;

// Camera rig.
constexpr float kFieldOfView = 60.0f;
constexpr float kNearClip = 0.1f;
constexpr float kFarClip = 1500.0f;
constexpr float kSightNearClip = 0.01f;  // the near-clip camera draws what sits right at the eye
constexpr float kSightFarClip = 3.0f;
constexpr float kUnderwaterFocus = 2.0f;  // metres that stay sharp under water
constexpr float kUnderwaterFocusRange = 6.0f;
constexpr int kSightOverlayOrder = -1;  // below the HUD canvases
constexpr float kRedDotSize = 8.0f;     // reference pixels
constexpr int kScopeTexture = 512;      // pixels per side of a scope picture

const Color kShirt(0.32f, 0.42f, 0.24f);
const Color kTrousers(0.18f, 0.22f, 0.34f);
const Color kSkin(0.86f, 0.68f, 0.54f);
const Color kBoots(0.22f, 0.16f, 0.11f);
const Color kHair(0.16f, 0.11f, 0.07f);

// Makes a new material on each call. Sharing comes from the statics in BuildBody that hold the
// results.
MaterialPtr BodyMaterial(const Color& c) {
    auto m = std::make_shared<Material>(c);
    m->name = "PlayerBody";
    return m;
}

/// One piece of the body: a mesh hanging from a bone, `offset` from it in the bone's frame.
void AddPart(Scene& scene, Animator& anim, HumanBodyBones bone, const MeshPtr& mesh, const MaterialPtr& material,
             const Vector3& offset) {
    // A bone the rig lacks gives null, and that piece is left out while the rest of the body is
    // still built.
    Transform* b = anim.GetBoneTransform(bone);
    if (!b) return;
    // DressPlayer finds these pieces by the "Body" prefix when it hides the plain body, so the
    // prefix is part of a contract between the two.
    GameObject* part = scene.CreateGameObject("Body" + std::string(HumanBodyBoneName(bone)), b);
    part->SetLayer(kPlayerLayer);
    part->transform()->SetLocalPosition(offset);
    part->AddComponent<MeshRenderer>(mesh, material);
}

/// A simple person on the rig: boxes for hips, chest and feet, capsules for the limbs, a round head.
void BuildBody(Scene& scene, Animator& anim) {
    using B = HumanBodyBones;
    // Created on the first call and shared by every player built afterwards, so changing one of
    // these materials at run time recolours them all.
    static const MaterialPtr shirt = BodyMaterial(kShirt), trousers = BodyMaterial(kTrousers),
                             skin = BodyMaterial(kSkin), boots = BodyMaterial(kBoots), hair = BodyMaterial(kHair);
    static const MeshPtr hips = MeshBuilder::Cube({0.34f, 0.22f, 0.2f});
    static const MeshPtr belly = MeshBuilder::Cube({0.32f, 0.2f, 0.19f});
    static const MeshPtr chest = MeshBuilder::Cube({0.4f, 0.32f, 0.23f});
    static const MeshPtr neck = MeshBuilder::Cylinder(0.05f, 0.14f, 8);
    static const MeshPtr head = MeshBuilder::Sphere(0.115f, 14, 8);
    static const MeshPtr cap = MeshBuilder::Cube({0.22f, 0.06f, 0.24f});
    static const MeshPtr upperArm = MeshBuilder::Capsule(0.055f, 0.32f, 8, 2);
    static const MeshPtr lowerArm = MeshBuilder::Capsule(0.048f, 0.3f, 8, 2);
    static const MeshPtr hand = MeshBuilder::Cube({0.07f, 0.1f, 0.04f});
    static const MeshPtr upperLeg = MeshBuilder::Capsule(0.085f, 0.48f, 8, 2);
    static const MeshPtr lowerLeg = MeshBuilder::Capsule(0.065f, 0.46f, 8, 2);
    static const MeshPtr foot = MeshBuilder::Cube({0.1f, 0.08f, 0.25f});

    AddPart(scene, anim, B::Hips, hips, trousers, {0.0f, -0.02f, 0.0f});
    AddPart(scene, anim, B::Spine, belly, shirt, {0.0f, 0.08f, 0.0f});
    AddPart(scene, anim, B::UpperChest, chest, shirt, {0.0f, 0.02f, 0.0f});
    AddPart(scene, anim, B::Neck, neck, skin, {0.0f, 0.07f, 0.0f});
    AddPart(scene, anim, B::Head, head, skin, {0.0f, 0.07f, 0.01f});
    AddPart(scene, anim, B::Head, cap, hair, {0.0f, 0.16f, -0.01f});
    // Limb pieces are shifted down the bone's y axis because the bone's origin is the joint and
    // the mesh has to hang below it. Left and right share one mesh and one offset, which works
    // because the x offset is zero.
    for (B arm : {B::LeftUpperArm, B::RightUpperArm}) AddPart(scene, anim, arm, upperArm, shirt, {0.0f, -0.14f, 0.0f});
    for (B arm : {B::LeftLowerArm, B::RightLowerArm}) AddPart(scene, anim, arm, lowerArm, skin, {0.0f, -0.13f, 0.0f});
    for (B h : {B::LeftHand, B::RightHand}) AddPart(scene, anim, h, hand, skin, {0.0f, -0.05f, 0.0f});
    for (B leg : {B::LeftUpperLeg, B::RightUpperLeg}) AddPart(scene, anim, leg, upperLeg, trousers, {0.0f, -0.22f, 0.0f});
    for (B leg : {B::LeftLowerLeg, B::RightLowerLeg}) AddPart(scene, anim, leg, lowerLeg, trousers, {0.0f, -0.21f, 0.0f});
    for (B f : {B::LeftFoot, B::RightFoot}) AddPart(scene, anim, f, foot, boots, {0.0f, -0.04f, 0.06f});
}

/// Root motion moves the dynamic body through its velocity (gravity keeps the vertical part), so
/// walls stop it. A kinematic body (climbing) is placed by its behaviours and ignores root motion.
void DriveBodyByRootMotion(Animator& anim, Rigidbody& body) {
    // The callback holds a Ref and not the raw pointer, so it can notice that the body is gone and
    // do nothing.
    anim.onAnimatorMove = [bodyRef = Ref<Rigidbody>(&body)](const Vector3& delta, const Quaternion& turn) {
        Rigidbody* b = bodyRef.get();
        const float dt = Time::deltaTime();
        // Written as a negated comparison so that a zero, negative or NaN time step is turned away
        // before the divisions below.
        if (!b || b->isKinematic() || !(dt > 0.0f)) return;
        Vector3 v = b->velocity();
        // Turns the frame's displacement into a speed: 0.1 m in a 0.02 s frame becomes 5 m/s. Only
        // x and z are replaced, so falling and jumping speed survive.
        v.x = delta.x / dt;
        v.z = delta.z / dt;
        b->SetVelocity(v);
        // Multiplying on the left applies the turn in world space, on top of the current rotation.
        // Frames without a turn leave the rotation untouched.
        if (turn != Quaternion::identity()) b->MoveRotation(turn * b->rotation());
    };
}

SpritePtr Dot() {
    static const SpritePtr sprite = [] {
        SpritePainter p(32, 32);
        p.FillCircle({16.0f, 16.0f}, 14.0f, Color(1.0f, 0.1f, 0.1f, 1.0f));
        return p.ToSprite("RedDot");
    }();
    return sprite;
}

/// A scope seen through: black around a round view with a reticle (4X adds range marks).
SpritePtr ScopePicture(bool fourTimes) {
    const auto make = [](bool marks) {
        // With 512 pixels per side the centre is 256 and the round view has a radius of 245.76,
        // which leaves a thin black rim even at the middle of each edge.
        const float n = static_cast<float>(kScopeTexture), c = n * 0.5f, view = c * 0.96f;
        // Black outside the round view, with a soft edge.
        std::vector<uint8_t> px(static_cast<size_t>(kScopeTexture) * kScopeTexture * 4, 0);
        for (int y = 0; y < kScopeTexture; ++y)
            for (int x = 0; x < kScopeTexture; ++x) {
                // The half pixel measures from the pixel's centre, which keeps the circle
                // symmetric about the middle of the picture.
                const float dx = x + 0.5f - c, dy = y + 0.5f - c;
                const float d = std::sqrt(dx * dx + dy * dy) / view;
                // Only alpha is written, since the zeroed colour channels are already black. Alpha
                // is 0 up to d = 0.97 and 255 from d = 1; at d = 0.985 it is about half. The clamp
                // matters in the corners, where d reaches about 1.47 and would overflow a byte.
                px[(static_cast<size_t>(y) * kScopeTexture + x) * 4 + 3] =
                    static_cast<uint8_t>(255.0f * Mathf::Clamp01((d - 0.97f) / 0.03f));
            }
        SpritePainter reticle(kScopeTexture, kScopeTexture);
        const Color ink(0.0f, 0.0f, 0.0f, 0.9f);
        // Each hair stops at 0.92c and resumes at 1.08c, leaving about 20 pixels clear on both
        // sides of the centre so the target is not covered. The outer ends stay about 26 pixels
        // from the picture's edge.
        reticle.Line({c, c * 0.1f}, {c, c * 0.92f}, 3.0f, ink);
        reticle.Line({c, c * 1.08f}, {c, n - c * 0.1f}, 3.0f, ink);
        reticle.Line({c * 0.1f, c}, {c * 0.92f, c}, 3.0f, ink);
        reticle.Line({c * 1.08f, c}, {n - c * 0.1f, c}, 3.0f, ink);
        // The range marks lie on one side of the centre along y, at 22, 44, 66 and 88 pixels from
        // it, each 20 pixels wide.
        if (marks)
            for (int k = 1; k <= 4; ++k) reticle.Line({c - 10.0f, c + k * 22.0f}, {c + 10.0f, c + k * 22.0f}, 2.0f, ink);
        const std::vector<uint8_t>& rp = reticle.pixels();
        // Merges the reticle by keeping the larger alpha of each pixel, so hairs never thin out
        // the black surround. The reticle's colour is not copied: a different ink would still come
        // out black, and only its alpha would count.
        for (size_t i = 0; i < px.size(); i += 4)
            if (rp[i + 3] > px[i + 3]) px[i + 3] = rp[i + 3];
        return Sprite::FromPixels(marks ? "Scope4X" : "Scope2X", kScopeTexture, kScopeTexture, std::move(px));
    };
    // Both pictures are painted on the first call, whichever one is asked for, and later calls
    // just return them.
    static const SpritePtr two = make(false), four = make(true);
    return fourTimes ? four : two;
}

/// A crosshair picture: four ticks around a centre dot; `open` spreads the ticks (right after a shot).
std::shared_ptr<Texture> Crosshair(bool open, bool armed) {
    constexpr int kSize = 64;
    SpritePainter p(kSize, kSize);
    const Color ink(1.0f, 1.0f, 1.0f, 0.9f);
    const float c = kSize * 0.5f;
    if (armed) {
        // Measured from the centre, the ticks run from 6 to 16 pixels when closed and from 12 to
        // 22 when open. The centre is at 32, so even the open ticks end 10 pixels short of the
        // texture's edge.
        const float gap = open ? 12.0f : 6.0f, len = 10.0f;
        p.Line({c, c + gap}, {c, c + gap + len}, 2.5f, ink);
        p.Line({c, c - gap}, {c, c - gap - len}, 2.5f, ink);
        p.Line({c + gap, c}, {c + gap + len, c}, 2.5f, ink);
        p.Line({c - gap, c}, {c - gap - len, c}, 2.5f, ink);
    }
    p.FillCircle({c, c}, armed ? 2.0f : 3.0f, ink);
    auto tex = Texture::FromPixels(kSize, kSize, p.pixels());
    // The open test comes first, so the name reports a shot whatever the armed flag says.
    tex->name = open ? "CrosshairShot" : armed ? "CrosshairAim" : "CrosshairDot";
    return tex;
}

/// The hand grip and the holsters: the weapon handler parents weapons to these.
void AddHolsters(Animator& anim, ShootBehaviour& shooter) {
    using B = HumanBodyBones;
    // Hangs a named anchor on a bone, so whatever is parented to it follows the animation. A
    // missing bone yields null, and the shooter's holder field then stays null.
    const auto make = [&anim](B bone, const char* name, const Vector3& at, const Quaternion& turn) -> Transform* {
        Transform* b = anim.GetBoneTransform(bone);
        if (!b) return nullptr;
        GameObject* go = GameObject::Create(name, b);
        go->transform()->SetLocalPositionAndRotation(at, turn);
        return go->transform();
    };
    // The right hand's grip: weapons point along the hand's forward, grip in the palm.
    shooter.GunHolder = make(B::RightHand, "GunHolder", {0.0f, -0.08f, 0.02f}, Quaternion::identity());
    // Two long guns slung across the back, a pistol on the right hip.
    shooter.RfileHolder = make(B::UpperChest, "rfileHolder", {0.05f, 0.05f, -0.16f}, Quaternion::Euler(0, 0, 60));
    // Tilted the opposite way to the first holder and set 0.04 further along the same axis, so two
    // slung guns cross and do not sit inside each other.
    shooter.RfileHolder2 = make(B::UpperChest, "rfileHolder2", {-0.05f, 0.02f, -0.2f}, Quaternion::Euler(0, 0, -60));
    shooter.PistolHolder = make(B::Hips, "PistolHolder", {0.2f, -0.05f, 0.0f}, Quaternion::Euler(90, 0, 0));
}

GameObject* UiChild(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}

/// A scope overlay filling the screen: the round view (720 reference units across, the height of the
/// reference screen) and black sides.
GameObject* ScopeOverlay(Transform* canvas, const std::string& name, bool fourTimes) {
    GameObject* root = UiChild(canvas, name);
    RectTransform::Ensure(root)->Stretch();
    GameObject* view = UiChild(root->transform(), "View");
    RectTransform* rt = RectTransform::Ensure(view);
    // Both x anchors are at the middle, so sizeDelta.x is the real width of 720. The y anchors
    // span the parent, so a sizeDelta.y of 0 means full height.
    rt->SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    rt->sizeDelta = {720.0f, 0.0f};
    Image* img = view->AddComponent<Image>();
    img->sprite = ScopePicture(fourTimes);
    // The overlay is only a picture; as a raycast target it would catch input meant for the
    // controls.
    img->raycastTarget = false;
    for (int side = 0; side < 2; ++side) {
        GameObject* bar = UiChild(root->transform(), side == 0 ? "Left" : "Right");
        RectTransform* b = RectTransform::Ensure(bar);
        if (side == 0) {
            b->SetAnchors({0.0f, 0.0f}, {0.5f, 1.0f});
            b->SetOffsetMin({0.0f, 0.0f});
            // The bar runs from the screen's left edge to 359 units short of the middle, while the
            // view reaches 360 units out. That one unit of overlap hides any seam. On a canvas
            // 1280 units wide the bar covers 0 to 281 and the view starts at 280.
            b->SetOffsetMax({-359.0f, 0.0f});
        } else {
            b->SetAnchors({0.5f, 0.0f}, {1.0f, 1.0f});
            b->SetOffsetMin({359.0f, 0.0f});
            b->SetOffsetMax({0.0f, 0.0f});
        }
        Image* black = bar->AddComponent<Image>();
        black->color = Color::black();
        black->raycastTarget = false;
    }
    root->SetActive(false);
    return root;
}

GameObject* BuildCameraRig(Scene& scene, GameObject& player) {
    GameObject* camGo = scene.CreateGameObject("Main Camera");
    camGo->SetActive(false);  // woken after the player: the view runs after the player's work each frame
    camGo->SetTag("MainCamera");
    // The offset is added in world axes, so the player's rotation does not turn this starting
    // point around the player.
    camGo->transform()->SetPosition(player.transform()->position() + Vector3(0.4f, 1.5f, -2.0f));
    auto* camera = camGo->AddComponent<Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->nearClipPlane = kNearClip;
    camera->farClipPlane = kFarClip;
    camGo->AddComponent<AudioListener>();
    auto* effects = camGo->AddComponent<PostProcess>();
    effects->focusDistance = kUnderwaterFocus;
    effects->focusRange = kUnderwaterFocusRange;

    GameObject* nearGo = scene.CreateGameObject("NearClipCamera", camGo->transform());
    auto* nearCam = nearGo->AddComponent<Camera>();
    nearCam->depth = 1.0f;
    // Clearing only depth keeps the colours already drawn, so things close to the eye land on top
    // of the main view. The field of view equals the main camera's so that both pictures line up.
    nearCam->clearFlags = CameraClearFlags::Depth;
    nearCam->fieldOfView = kFieldOfView;
    nearCam->nearClipPlane = kSightNearClip;
    nearCam->farClipPlane = kSightFarClip;
    // Starts switched off; the orbit camera receives the pointer just below.
    nearCam->SetEnabled(false);

    auto* orbit = camGo->AddComponent<ThirdPersonOrbitCam>();
    orbit->player = player.transform();
    orbit->NearClipCamera = nearCam;
    camGo->AddComponent<CameraWaterInside>();

    GameObject* overlay = MakeCanvas(scene, "SightOverlay", kSightOverlayOrder);
    GameObject* dot = UiChild(overlay->transform(), "RedDot");
    RectTransform::Ensure(dot)->Place({0.5f, 0.5f}, {kRedDotSize, kRedDotSize});
    Image* dotImage = dot->AddComponent<Image>();
    dotImage->sprite = Dot();
    dotImage->raycastTarget = false;
    dot->SetActive(false);
    orbit->RedDot = dot;
    orbit->Scope2X = ScopeOverlay(overlay->transform(), "Scope2X", false);
    orbit->Scope4X = ScopeOverlay(overlay->transform(), "Scope4X", true);
    return camGo;
}
}  // namespace

GameObject* SpawnPlayer(Scene& scene, const Vector3& position, const Quaternion& rotation) {
    GameObject* root = scene.CreateGameObject("Player");
    // Everything is put together inactive so that no behaviour wakes up before its partners exist.
    root->SetActive(false);
    root->SetTag("Player");
    root->SetLayer(kPlayerLayer);
    root->transform()->SetPositionAndRotation(position, rotation);

    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(kMass);
    // Contacts must not tip the capsule over. Turning comes from the root motion callback, which
    // sets the rotation explicitly.
    body->SetFreezeRotation(true);
    auto* capsule = root->AddComponent<CapsuleCollider>();
    capsule->SetRadius(kRadius);
    capsule->SetHeight(kHeight);
    // Raising the centre by half the height puts the capsule between y = 0 and y = 1.8, so the
    // root's origin, and with it the spawn position, is at the feet.
    capsule->SetCenter({0.0f, kHeight * 0.5f, 0.0f});

    auto* anim = root->AddComponent<Animator>();
    anim->runtimeAnimatorController = PlayerAnimatorController();
    anim->applyRootMotion = true;
    // Has to come before BuildBody and AddHolsters: both look up bones, and without the rig they
    // would quietly make no pieces and null holders.
    BuildHumanoidRig(*root, kHeight);
    DriveBodyByRootMotion(*anim, *body);
    BuildBody(scene, *anim);

    const SoundSet& sounds = Sounds();
    // Swimming and footsteps get a source each, so that one can play without taking over the
    // other's.
    auto* swimSound = root->AddComponent<AudioSource>();
    auto* stepSound = root->AddComponent<AudioSource>();

    auto* hub = root->AddComponent<BasicBehaviour>();
    auto* mover = root->AddComponent<MoveBehaviour>();
    // The field takes a rate of decay and not a height, so a larger value gives a lower jump. An
    // 11 m/s lift losing 40 m/s each second rises 121 / 80, about 1.5 m.
    mover->jumpHeight = kJumpLiftDecay;
    root->AddComponent<SlopeController>();
    auto* swim = root->AddComponent<PlayerSwiming>();
    swim->audio1 = swimSound;
    swim->splashWater = sounds.splash;
    swim->swiming = sounds.swimStroke;
    auto* steps = root->AddComponent<Footsteps>();
    steps->audioSource = stepSound;
    steps->stepClips = {sounds.footstepGrass, sounds.footstepConcrete, sounds.footstepSand, sounds.footstepWood};
    auto* shooter = root->AddComponent<ShootBehaviour>();
    AddHolsters(*anim, *shooter);
    shooter->aimCrosshair = Crosshair(false, true);
    shooter->shootCrosshair = Crosshair(true, true);
    shooter->aimBlockRotation = Vector3(-40.0f, 0.0f, 0.0f);
    shooter->LeftArmShortAim = Vector3(0.0f, 0.0f, 0.0f);
    auto* aim = root->AddComponent<AimBehaviour>();
    aim->crosshair = Crosshair(false, false);
    // All layers except 2, 8 and 9. Layer 8 is the player's own, so aiming does not hit the body
    // it starts from.
    aim->AimMask = ~((1 << 2) | (1 << 8) | (1 << 9));
    // One source shared by the health and melee behaviours below.
    auto* voice = root->AddComponent<AudioSource>();
    auto* health = root->AddComponent<PlayerHealthManager>();
    health->Audio = voice;
    health->painClip1 = sounds.pain1;
    health->painClip2 = sounds.pain2;
    health->painClip3 = sounds.pain3;
    health->DyingClip = sounds.death;
    health->DestroyHelment = sounds.crash;
    health->Medcian = sounds.uiClick;
    auto* melee = root->AddComponent<MeleeFight>();
    melee->audioPlayer = voice;
    melee->handHit = {sounds.footstepWood, sounds.footstepConcrete, sounds.crash};

    // Built while the player is still inactive, so the camera references on the hub and the
    // swimming behaviour are filled in before either wakes.
    GameObject* camera = BuildCameraRig(scene, *root);
    hub->playerCamera = camera->transform();
    swim->cam = camera->GetComponent<ThirdPersonOrbitCam>();

    // The order matters: the player wakes first and the camera second, which is what puts the
    // view's work after the player's.
    root->SetActive(true);
    camera->SetActive(true);
    return root;
}

}  // namespace content
