/*
 * Runs the player's weapon slots: firing, reloading, changing, picking up and dropping, with the
 * HUD and the body pose that go with them. Slot 0 means unarmed, slot 1 takes short guns, slots 2
 * and 3 long ones, and activeWeapon names the drawn slot. Update turns input into one action a
 * frame, while FixedUpdate counts the shot timer down and fires the follow-up shots. An animated
 * change has two halves: ChangeWeapon starts the clip and stores the slots, then the clip's
 * ChangeMyWeapon event swaps the guns. AimCheck sets the aim target that LateUpdate applies to the
 * skeleton.
 */
#include "combat/ShootBehaviour.h"

#include "combat/AimBehaviour.h"
#include "loot/WeaponAccess.h"
#include "movement/BasicBehaviour.h"
#include "movement/MoveBehaviour.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Controls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/SavePlayerData.h"

namespace {
constexpr float kAimRayLength = 1000.0f;
constexpr float kTooCloseToCamera = 3.0f;   // hits this close send the shot straight out of the muzzle
constexpr float kCloseShotLength = 10.0f;
constexpr float kSkyShotLength = 1000.0f;
// The timer passes kShotRestore first and this value last: at 0.4 the view settles and the next
// automatic or burst shot becomes possible soon after, at 0.2 the whole sequence is closed.
constexpr float kShotSettled = 0.2f;        // the shot timer at or below this ends the firing
constexpr float kShotRestore = 0.4f;        // below this the crosshair and camera settle back
constexpr float kRecoilSettle = -0.1f;      // share of the kick the camera takes back
constexpr float kReloadVolume = 0.5f;
constexpr float kSelectBlocksReload = 0.5f; // seconds after a slot choice with no automatic reload
constexpr float kAimTargetDistance = 100.0f;
constexpr float kBlockProbeRadius = 0.2f;
constexpr float kBlockProbeLength = 2.0f;
constexpr float kBlockedWithin = 1.5f;
constexpr float kBlockedStepBack = 0.1f;
constexpr float kLongGunPitch = 9.0f;       // extra chest turn for a long gun, degrees
constexpr float kLongGunYaw = 20.0f;
constexpr int kNoRespawnId = 8;
constexpr int kPistolLayer = 3;
constexpr int kWeaponLayer = 4;
constexpr int kHolsters = 5;

// Tints of the slot pictures (white strokes on a dark plate): the drawn weapon's red, the others a
// light grey. A tint darker than the plate turns the strokes into dark lines on a lighter ground, and
// the eye then reads the light gaps between them as the digit, back to front.
const Color kDrawnPanel(1.0f, 0.0f, 0.0f, 0.6f);
const Color kOtherPanel(0.85f, 0.85f, 0.85f, 0.7f);

int TypeNumber(const InteractiveWeapon* w) { return w ? static_cast<int>(w->type) : 0; }
}  // namespace

// May return null when neither the manager nor this object has an animator, so callers test the
// result before using it.
Animator* ShootBehaviour::anim() const { return behaviourManager ? behaviourManager->GetAnim() : GetComponent<Animator>(); }

// Order matters here: the aim behaviour must be found before its crosshair can be remembered as
// the unarmed one, and FindHud must run before the slot pictures are hidden. The inventory
// picture's sprite at this moment is kept as the look of an empty slot.
void ShootBehaviour::Start() {
    if (GameObject* pd = GameObject::Find("PlayerData")) playerData = pd->GetComponent<SavePlayerData>();
    if (playerData) playerData->loadName();
    for (auto& w : weapons) w = nullptr;
    aimBehaviour = GetComponent<AimBehaviour>();
    FindHud();
    SetupSolvers();
    if (aimBehaviour) originalCrosshair = aimBehaviour->crosshair;
    shotDecay = originalShotDecay;
    if (AimButton) AimButton->SetActive(false);
    for (Image* pic : {weaponHud0.get(), weaponHud1.get(), weaponHud2.get()})
        if (pic) pic->SetEnabled(false);
    if (WeaponInvectory1) noWeaponSprite = WeaponInvectory1->sprite;
    mainCamera = Camera::main();
    if (Animator* a = anim()) {
        // The animation clips call back through these events. EndReloadWeapon completes a reload,
        // and the other three mark the start, the swap and the end of a weapon change; without
        // them a change started by ChangeWeapon would never reach the hands.
        a->AddEventHandler(this, "EndReloadWeapon", [this] { EndReloadWeapon(); });
        a->AddEventHandler(this, "StartChanging", [this] { StartChanging(); });
        a->AddEventHandler(this, "ChangeMyWeapon", [this] { ChangeMyWeapon(); });
        a->AddEventHandler(this, "GunChanged", [this] { GunChanged(); });
    }
    started_ = true;
}

// Looks the slot panels up by name under the control panel. A control panel or aim button that is
// already set is kept, and a part that is not found stays null, which UpdateWeaponHud tolerates by
// testing each pointer.
void ShootBehaviour::FindHud() {
    if (!controlPanel)
        if (GameObject* hud = GameObject::Find("ScreenHUD")) controlPanel = hud->transform()->FindDeep("EditableControl");
    Transform* panel = controlPanel.get();
    if (!panel) return;
    const auto pictureOf = [panel](const char* slot) -> Image* {
        Transform* t = panel->Find(std::string(slot) + "/Image");
        return t ? t->gameObject()->GetComponentInChildren<Image>(true) : nullptr;
    };
    const auto textOf = [panel](const char* slot) -> Text* {
        Transform* t = panel->Find(std::string(slot) + "/BulletCount");
        return t ? t->gameObject()->GetComponentInChildren<Text>(true) : nullptr;
    };
    weaponHud0 = pictureOf("Weapon0");
    weaponHud1 = pictureOf("Weapon1");
    weaponHud2 = pictureOf("Weapon2");
    BulletsHud0 = textOf("Weapon0");
    BulletsHud1 = textOf("Weapon1");
    BulletsHud2 = textOf("Weapon2");
    if (!AimButton)
        if (Transform* t = panel->Find("Aim")) AimButton = t->gameObject();
    if (!weaponHud0 || !weaponHud1 || !weaponHud2 || !BulletsHud0 || !BulletsHud1 || !BulletsHud2)
        Debug::LogWarning("ShootBehaviour: the weapon panels (Weapon0..2 /Image, /BulletCount) are incomplete");
}

void ShootBehaviour::SetupSolvers() {
    Animator* a = anim();
    if (!a) return;
    // Cleared first so that a repeated setup does not add the same bones twice. The weight starts
    // at 0 and AimCheck raises it once there is a target and the animator has reached an aiming
    // state.
    AimIk.bones.clear();
    for (HumanBodyBones b : {HumanBodyBones::Spine, HumanBodyBones::Chest, HumanBodyBones::UpperChest})
        if (Transform* t = a->GetBoneTransform(b)) AimIk.AddBone(t, 1.0f);
    AimIk.weight = 0.0f;
    limbIK.upper = a->GetBoneTransform(HumanBodyBones::LeftUpperArm);
    limbIK.lower = a->GetBoneTransform(HumanBodyBones::LeftLowerArm);
    limbIK.end = a->GetBoneTransform(HumanBodyBones::LeftHand);
    limbIK.target = nullptr;
}

void ShootBehaviour::OnEnable() {
    Animator* a = anim();
    if (!a) return;
    Transform* neck = a->GetBoneTransform(HumanBodyBones::Neck);
    // A skeleton without a neck bone uses the parent of the head instead. The neck supplies the
    // height from which BlockedAimProbe looks for walls.
    if (!neck)
        if (Transform* head = a->GetBoneTransform(HumanBodyBones::Head)) neck = head->parent();
    neck_ = neck;
    chest_ = a->GetBoneTransform(HumanBodyBones::Chest);
    if (!chest_) chest_ = a->GetBoneTransform(HumanBodyBones::Spine);
    rightHand_ = a->GetBoneTransform(HumanBodyBones::RightHand);
    leftUpperArm_ = a->GetBoneTransform(HumanBodyBones::LeftUpperArm);
    if (chest_) chestLocal_ = chest_->localRotation();
    if (neck) castRelativeOrigin = neck->position() - transform()->position();
}

InteractiveWeapon* ShootBehaviour::getWeapon() const {
    // Slot 0 gives null here even though the array has such an entry, so a null result reads as
    // unarmed throughout. getWeaponByID, in contrast, accepts slot 0.
    return activeWeapon > 0 && activeWeapon < kSlotCount ? weapons[static_cast<size_t>(activeWeapon)].get() : nullptr;
}

InteractiveWeapon* ShootBehaviour::getWeaponByID(int slot) const {
    return slot >= 0 && slot < kSlotCount ? weapons[static_cast<size_t>(slot)].get() : nullptr;
}

InteractiveWeapon::BulletType ShootBehaviour::getCurrentBulletType() const {
    const InteractiveWeapon* w = getWeapon();
    return w ? w->bulletType : InteractiveWeapon::BulletType::Ammo_9;
}

int ShootBehaviour::GetBullets() const {
    const InteractiveWeapon* w = getWeapon();
    return w ? w->totalBullets : 0;
}

void ShootBehaviour::FillBullets(int bullets) {
    // Overwrites the reserve of the drawn weapon instead of adding to it, and does nothing while
    // unarmed.
    if (InteractiveWeapon* w = getWeapon()) w->totalBullets = bullets;
}

bool ShootBehaviour::IsShooting() const { return Controls::GetButton(shootButton); }

bool ShootBehaviour::AimStateUp() const {
    // The animation set keeps its aiming states (tag "Aim") on the base layer and its arms layer.
    const Animator* a = anim();
    if (!a) return false;
    for (const char* layerName : {"Base Layer", "Arms"}) {
        const int layer = a->GetLayerIndex(layerName);
        if (layer >= 0 && a->GetCurrentAnimatorStateInfo(layer).IsTag("Aim")) return true;
    }
    return false;
}

bool ShootBehaviour::WeaponLayerBusy(bool reloadByName) const {
    const Animator* a = anim();
    // The layer count is tested first because a controller with fewer layers has no state to ask
    // for; such a controller never counts as busy.
    if (!a || kWeaponLayer >= a->layerCount()) return false;
    const AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(kWeaponLayer);
    return s.IsTag("WeaponChanging") || s.IsTag("Reload") || (reloadByName && s.IsName("Reload"));
}

// Handles input by priority: slot choice, then firing, reloading, dropping and cycling. From
// firing on, a branch that acts returns, so a lower one is not looked at in that frame. The aim
// state is read at the top because AimCheck and ShootWeapon depend on it.
void ShootBehaviour::Update() {
    Animator* a = anim();
    if (!a) return;
    InteractiveWeapon* drawn = getWeapon();
    isAiming = a->GetBool(aimBool);
    // Compared with the present state first, so SetActive is called only when the button really
    // has to appear or vanish.
    if (GameObject* b = AimButton.get(); b && b->activeSelf() != (drawn != nullptr)) b->SetActive(drawn != nullptr);
    AimCheck();
    if (!Controls::GetButton("Aim")) isShooting = false;

    if (Controls::GetButtonDown("Weapon0")) SelectWeapon(1);
    if (Controls::GetButtonDown("Weapon1")) SelectWeapon(2);
    if (Controls::GetButtonDown("Weapon2")) SelectWeapon(3);
    // Read again because a slot choice may have changed what is in the hand.
    drawn = getWeapon();

    isChangingGun = kWeaponLayer < a->layerCount() && a->GetCurrentAnimatorStateInfo(kWeaponLayer).IsTag("WeaponChanging");
    const bool fire = Controls::GetButton(shootButton);
    if (fire && !isChangingGun)
        if (AimBehaviour* aim = aimBehaviour.get()) aim->Shoot();

    const bool climbing = a->GetCurrentAnimatorStateInfo(0).IsTag("Climb");
    // Starts the first shot only. While burstShotCount is above 0 a sequence is running and
    // FixedUpdate decides about further shots, so holding the button cannot fire once per frame.
    if (fire && !isChangingGun && !isShooting && drawn && burstShotCount == 0 && !climbing) {
        // An automatic weapon starts on a held button, the other modes need a new press.
        if (drawn->mode == InteractiveWeapon::WeaponMode::AUTO || Controls::GetButtonDown(shootButton)) {
            isShooting = true;
            ShootWeapon(activeWeapon);
        }
        return;
    }
    if (isShooting && !fire) {
        isShooting = false;
        return;
    }

    // An empty magazine asks for a reload by itself, but only if there is something to load: 0 in
    // the magazine with 30 in reserve passes, 0 with 0 does not. The short block after a slot
    // choice keeps this from cutting into a weapon change.
    const bool wantReload = Controls::GetButtonDown(reloadButton) || (drawn && drawn->mag <= 0);
    if (drawn && !isChangingGun && !isSelectWeapon && wantReload && drawn->mag + drawn->totalBullets >= 1) {
        // The animator flag stays set until the reload ends or is stopped, so the sound is not
        // started again on the frames in between.
        if (drawn->StartReload() && !a->GetBool(reloadBool)) {
            if (drawn->reloadSound && gunMuzzle)
                AudioSource::PlayClipAtPoint(drawn->reloadSound, gunMuzzle->position(), kReloadVolume);
            a->SetBool(reloadBool, true);
        }
        return;
    }

    if (Controls::GetButton(dropButton) && drawn) {
        dropAllWeapon();
        return;
    }

    if (Controls::GetButtonDown(changeButton) && !isChangingWeapon) {
        // Holds until the button is released, so one press moves on by one slot; after the last
        // slot comes 0, unarmed.
        isChangingWeapon = true;
        ChangeWeapon(activeWeapon, (activeWeapon + 1) % kSlotCount);
    }
    if (Controls::GetButtonUp(changeButton)) isChangingWeapon = false;
}

// Fires one shot from the given slot, for the first press, for follow-up shots and for
// ShootByScript. The round leaves the muzzle but is aimed at what the screen centre shows. It
// returns without firing when the slot is empty, a reload is running or the weapon refuses.
void ShootBehaviour::ShootWeapon(int slot) {
    InteractiveWeapon* w = getWeaponByID(slot);
    Animator* a = anim();
    if (!w || !a) return;
    if (!isAiming) {
        // The weapon is still coming up: the aim fires this press once it is raised.
        if (AimBehaviour* aim = aimBehaviour.get(); aim && !a->GetBool(reloadBool) && w->mag > 0) aim->Shooting = true;
        return;
    }
    // The reload test stands first so that the weapon's own Shoot is not called at all during a
    // reload.
    if (a->GetBool(reloadBool) || !w->Shoot()) return;
    isShooting = true;
    UpdateWeaponHud(false);
    ++burstShotCount;
    a->SetBool(shootingTrigger, true);
    if (AimBehaviour* aim = aimBehaviour.get()) aim->crosshair = shootCrosshair;

    Transform* muzzle = w->muzzle.get();
    const Vector3 from = muzzle ? muzzle->position() : w->transform()->position();
    const Vector3 forward = muzzle ? muzzle->forward() : w->transform()->forward();
    const std::string name = playerData ? playerData->Name : gameObject()->name();
    Camera* cam = mainCamera ? mainCamera.get() : Camera::main();
    RaycastHit hit;
    bool hitSomething = false;
    // The ray starts at the camera and not at the muzzle, because the crosshair marks a point in
    // the camera's view and the two lines differ in third person.
    if (cam) {
        const Ray ray = cam->ScreenPointToRay(Vector3(static_cast<float>(Screen::width() / 2),
                                                      static_cast<float>(Screen::height() / 2), 0.0f));
        hitSomething = Physics::Raycast(ray, hit, kAimRayLength, shotMask, QueryTriggerInteraction::Ignore);
    }
    if (hitSomething) {
        // A ray that meets the player's own body or something attached to it sends no bullet, yet
        // recoil, sound and shot timer below still run.
        const bool own = hit.transform && (hit.transform == transform() || hit.transform->IsChildOf(transform()));
        if (!own) {
            // A point very near the camera may lie beside or behind the muzzle, and aiming at it
            // would turn the bullet sharply. At 2 metres the end point is therefore 10 metres
            // straight out of the muzzle; at 50 metres it is the hit point itself.
            const Vector3 end = hit.distance <= kTooCloseToCamera ? from + forward * kCloseShotLength : hit.point;
            w->ShootBullet(from, end, name, hit, 1);
        }
    } else {
        w->ShootBullet(from, from + forward * kSkyShotLength, name, RaycastHit{}, 0);
    }

    if (ThirdPersonOrbitCam* camScript = behaviourManager ? behaviourManager->GetCamScript() : nullptr) {
        const bool crouched = a->GetBool(AnimatorStringToHash("Crouch"));
        // Crouching halves the kick: a weapon angle of 4 reaches the camera as 2.
        camScript->recoilAngle = crouched ? w->recoilAngle * 0.5f : w->recoilAngle;
    }
    if (w->shotSound)
        AudioSource::PlayClipAtPoint(w->shotSound, from, playerData ? playerData->SFX : 1.0f);
    // Arms the timer that FixedUpdate counts down; each follow-up shot comes through here too and
    // so restarts it from the full value.
    isShotAlive = true;
    shotDecay = originalShotDecay;
}

void ShootBehaviour::ShootByScript() { ShootWeapon(activeWeapon); }

// Counts one shot down in stages. With a timer of 0.5, a rate factor of 1 and steps of 0.02 s, the
// view settles after about 5 steps, a follow-up shot is possible after about 7 (0.36), and without
// one the sequence closes soon after 15 (0.2). A larger rate factor shortens all of this. While
// unarmed the timer stands still.
void ShootBehaviour::FixedUpdate() {
    if (!isShotAlive) return;
    InteractiveWeapon* w = getWeapon();
    if (!w) return;
    const float dt = Time::fixedDeltaTime();
    shotRateFactor = w->shotRateFactor;
    ThirdPersonOrbitCam* camScript = behaviourManager ? behaviourManager->GetCamScript() : nullptr;
    if (shotDecay <= kShotSettled) {
        isShotAlive = false;
        if (camScript) camScript->recoilAngle = 0.0f;
        burstShotCount = 0;
        if (Animator* a = anim()) a->SetBool(shootingTrigger, false);
        return;
    }
    shotDecay -= shotRateFactor * dt;
    if (shotDecay > kShotRestore) return;
    SetWeaponCrosshair(activeWeapon > 0);
    // Slightly negative, so the camera moves back a little after the kick: an angle of 5 gives
    // -0.5.
    if (camScript) camScript->recoilAngle = kRecoilSettle * w->recoilAngle;
    if (shotDecay > kShotRestore - 2.0f * dt) return;
    const bool automatic = w->mode == InteractiveWeapon::WeaponMode::AUTO && Controls::GetButton(shootButton);
    // A burst goes on without the button. With a size of 3, the count is 1 after the press, two
    // more shots bring it to 3, and the test then fails.
    const bool burst = w->mode == InteractiveWeapon::WeaponMode::BURST && burstShotCount < w->burstSize;
    if (automatic || burst) ShootWeapon(activeWeapon);
    else if (w->mode != InteractiveWeapon::WeaponMode::BURST) burstShotCount = 0;
}

void ShootBehaviour::SetWeaponCrosshair(bool armed) {
    if (AimBehaviour* aim = aimBehaviour.get()) aim->crosshair = armed ? aimCrosshair : originalCrosshair;
}

// Choosing the slot that is already drawn puts the weapon away: with slot 2 in hand,
// SelectWeapon(2) asks for a change from 2 to 0. The return value is the slot drawn before the
// call, also when the number is out of range and nothing changes.
int ShootBehaviour::SelectWeapon(int slot) {
    const int before = activeWeapon;
    if (slot < 0 || slot >= kSlotCount) {
        Debug::LogWarning("ShootBehaviour: no weapon slot ", slot, " (slots are 0..", kSlotCount - 1, ")");
        return before;
    }
    isSelectWeapon = true;
    // The pending release is cancelled first, so a quick second choice gets its full half second
    // and is not cut short by the first one.
    CancelInvoke("select");
    Invoke("select", [this] { isSelectWeapon = false; }, kSelectBlocksReload);
    StopReloading();
    ChangeWeapon(activeWeapon, slot == activeWeapon ? 0 : slot);
    return before;
}

// Changes at once when a pickup is under way or there is no animator; otherwise it only starts the
// animation, and activeWeapon keeps its old value until the clip's event arrives. Callers must not
// expect the new weapon in hand on return.
void ShootBehaviour::ChangeWeapon(int oldW, int newW) {
    Animator* a = anim();
    if (PickupObj || !a) {
        ChangeWeapon1(oldW, newW);
    } else {
        InteractiveWeapon* drawn = getWeapon();
        // With a gun in hand the trigger plays the change. From empty hands the draw clip is
        // started directly, one for the pistol slot and another for the long gun slots.
        if (drawn) {
            a->SetTrigger(changeWeaponTrigger);
        } else if (newW == 1) {
            a->Play("ChangePistol", kWeaponLayer, 0.0f);
        } else if (newW >= 2) {
            a->Play("Rfile_Stand_Change", kWeaponLayer, 0.0f);
        } else {
            a->SetTrigger(changeWeaponTrigger);
        }
        if (drawn) {
            a->SetFloat(AnimatorStringToHash("WeaponType"), static_cast<float>(drawn->WeaponAnimType));
            a->SetInteger(AnimatorStringToHash("reloadAnim"), drawn->AnimReload);
        }
    }
    CheckScope();
    // Kept for ChangeMyWeapon, which runs later from the animation event and has no other way to
    // know the two slots.
    OW = oldW;
    NW = newW;
    // The immediate path is good for one change only; the next one is animated again unless the
    // flag is set anew.
    PickupObj = false;
    SetLimbTarget(getWeapon());
}

void ShootBehaviour::SetLimbTarget(InteractiveWeapon* w) { limbIK.target = w ? w->LeftHand.get() : nullptr; }

void ShootBehaviour::StartChanging() {
    isChangingGun = true;
    if (AimBehaviour* aim = aimBehaviour.get()) aim->isChangingGun = true;
}

void ShootBehaviour::ChangeMyWeapon() { ChangeWeapon1(OW, NW); }

void ShootBehaviour::GunChanged() {
    isChangingGun = false;
    if (AimBehaviour* aim = aimBehaviour.get()) aim->isChangingGun = false;
}

// Slots 1 and 2 have their own holders and every other slot uses the second long gun holder. A
// missing holder is replaced by the player's own transform, so the weapon still follows the body.
void ShootBehaviour::Holster(InteractiveWeapon* w, int slot) {
    Transform* holder = slot == 2 ? RfileHolder.get() : slot == 1 ? PistolHolder.get() : RfileHolder2.get();
    w->transform()->SetParent(holder ? holder : transform(), true);
    w->transform()->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
}

// Does the actual swap: holsters the old gun, draws the new one and brings animator, HUD and
// solvers in line. An empty target slot passes on to the next: asking for 2 with only 3 filled
// draws 3, and running past the last slot ends unarmed. If the old slot has been emptied since the
// change began, nothing is done.
void ShootBehaviour::ChangeWeapon1(int oldW, int newW) {
    if (oldW < 0 || oldW >= kSlotCount || newW < 0 || newW >= kSlotCount) return;
    // A reload must end before the swap, because EndReloadWeapon acts on whatever weapon is drawn
    // when it is called.
    if (getWeapon()) StopReloading();
    if (oldW >= 1) {
        InteractiveWeapon* old = weapons[static_cast<size_t>(oldW)].get();
        if (!old) return;
        Holster(old, oldW);
        gunMuzzle = nullptr;
        old->Toggle(false);
    }
    while (newW >= 1 && !weapons[static_cast<size_t>(newW)]) newW = (newW + 1) % kSlotCount;
    Animator* a = anim();
    if (newW > 0) {
        InteractiveWeapon* w = weapons[static_cast<size_t>(newW)].get();
        w->transform()->SetParent(GunHolder ? GunHolder.get() : transform(), true);
        w->transform()->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
        gunMuzzle = w->muzzle;
        w->Toggle(true);
        activeWeapon = newW;
        if (newW == 1 && a && kPistolLayer < a->layerCount()) a->SetLayerWeight(kPistolLayer, 1.0f);
    } else {
        activeWeapon = 0;
    }
    InteractiveWeapon* drawn = getWeapon();
    if (newW != oldW && a) a->SetInteger(AnimatorStringToHash("Weapon"), TypeNumber(drawn));
    SetWeaponCrosshair(newW > 0);
    UpdateWeaponHud(true);
    if (drawn && a) {
        a->SetFloat(AnimatorStringToHash("WeaponType"), static_cast<float>(drawn->WeaponAnimType));
        a->SetInteger(AnimatorStringToHash("reloadAnim"), drawn->AnimReload);
    }
    // Both solvers follow the weapon in hand; null targets when unarmed keep them from pointing at
    // a gun that has been put away.
    AimIk.aimTransform = drawn ? drawn->muzzle.get() : nullptr;
    SetLimbTarget(drawn);
}

// Takes a weapon into the slot its type allows, drops what was there and draws the new one at
// once. A weapon that is already carried is left alone, so picking it up twice cannot fill two
// slots.
void ShootBehaviour::AddWeapon(InteractiveWeapon* weapon) {
    if (!weapon) return;
    for (const auto& w : weapons)
        if (w.get() == weapon) return;  // already carried
    if (Animator* a = anim()) {
        // Measured before the weapon is attached to the hand, while its height still shows where
        // it was lying.
        a->SetFloat(AnimatorStringToHash("PickupFloat"),
                    Mathf::Abs(weapon->transform()->position().y - transform()->position().y));
        a->SetTrigger(AnimatorStringToHash("Pickup"));
    }
    PickupObj = true;
    weapon->transform()->SetParent(GunHolder ? GunHolder.get() : transform(), true);
    weapon->transform()->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());

    int slot = 0;
    // Long guns fill slot 2, then slot 3. With both full, the one in hand is replaced: holding
    // slot 2 gives up slot 2, while holding the pistol or nothing gives up slot 3.
    if (weapon->type == InteractiveWeapon::WeaponType::LONG) {
        if (!weapons[2]) slot = 2;
        else if (!weapons[3]) slot = 3;
        else if (activeWeapon == 2 || activeWeapon == 3) slot = activeWeapon;
        else slot = 3;
    } else if (weapon->type == InteractiveWeapon::WeaponType::SHORT) {
        slot = 1;
    }
    if (InteractiveWeapon* old = weapons[static_cast<size_t>(slot)].get(); old && slot > 0) {
        // The old weapon gives up its scope and leaves the array before it is dropped, so the slot
        // is free when the new one is stored.
        old->SetScope(0);
        WeaponAccess::EmptyScopeSlot(slot);
        if (activeWeapon == slot) gunMuzzle = nullptr;
        weapons[static_cast<size_t>(slot)] = nullptr;
        old->Drop();
    }
    if (slot == 0) {
        Debug::LogWarning("ShootBehaviour: '", weapon->label, "' has no slot class");
        return;
    }
    // Stored before the change because ChangeWeapon1 looks the weapons up by slot. If the drawn
    // slot 2 was replaced, the call is a change from 2 to 2, which holsters the new gun and draws
    // it again straight away.
    weapons[static_cast<size_t>(slot)] = weapon;
    ChangeWeapon(activeWeapon, slot);
    if (weapon->WeaponID != kNoRespawnId) {
        if (slot == 2) wID1 = weapon->WeaponID;
        if (slot == 3) wID2 = weapon->WeaponID;
    }
}

void ShootBehaviour::dropAllWeapon() {
    shotDecay = 0.0f;
    Animator* a = anim();
    if (a) a->SetInteger(AnimatorStringToHash("Weapon"), 0);
    StopReloading();
    // Set to 0 before EndReloadWeapon, which then finds no drawn weapon: the animator flag and HUD
    // are updated, but no weapon's EndReload is called.
    activeWeapon = 0;
    EndReloadWeapon();
    for (auto& w : weapons) {
        if (InteractiveWeapon* iw = w.get()) iw->Drop();
        w = nullptr;
    }
    gunMuzzle = nullptr;
    AimIk.aimTransform = nullptr;
    SetLimbTarget(nullptr);
    SetWeaponCrosshair(false);
    UpdateWeaponHud(true);
}

void ShootBehaviour::dropWeapon() {
    InteractiveWeapon* w = getWeapon();
    if (!w) return;
    StopReloading();
    // The slot number is copied because the change below sets activeWeapon to 0, and the array
    // entry still has to be cleared afterwards.
    const int slot = activeWeapon;
    PickupObj = true;  // no change animation: the weapon leaves the hand now
    ChangeWeapon(activeWeapon, 0);
    w->Drop();
    weapons[static_cast<size_t>(slot)] = nullptr;
    if (Animator* a = anim()) a->SetInteger(AnimatorStringToHash("Weapon"), 0);
    activeWeapon = 0;
    SetLimbTarget(nullptr);
    UpdateWeaponHud(true);
}

// Completes a reload on the weapon itself. StopReloading only clears the animator flag and
// refreshes the HUD, so an interrupted reload never reaches the weapon's EndReload.
void ShootBehaviour::EndReloadWeapon() {
    if (Animator* a = anim()) a->SetBool(reloadBool, false);
    if (InteractiveWeapon* w = getWeapon()) w->EndReload();
    UpdateWeaponHud(false);
}

void ShootBehaviour::StopReloading() {
    if (Animator* a = anim()) a->SetBool(reloadBool, false);
    UpdateWeaponHud(false);
}

// Refreshes ammunition counts, inventory pictures and slot tints; the HUD pictures are replaced
// only on request, since a shot or a reload changes just the numbers.
void ShootBehaviour::UpdateWeaponHud(bool withPictures) {
    struct Panel {
        int slot;
        Image* picture;
        Text* text;
        Image* inventory;
        const std::string* control;
    };
    // Weapon slots and panel numbers differ: slots 1, 2 and 3 belong to panels 0, 1 and 2, and the
    // pistol has no inventory picture.
    const Panel panels[] = {{2, weaponHud1.get(), BulletsHud1.get(), WeaponInvectory1.get(), &Weapon1Anim},
                            {3, weaponHud2.get(), BulletsHud2.get(), WeaponInvectory2.get(), &Weapon2Anim},
                            {1, weaponHud0.get(), BulletsHud0.get(), nullptr, &Weapon0Anim}};
    for (const Panel& p : panels) {
        const InteractiveWeapon* w = weapons[static_cast<size_t>(p.slot)].get();
        if (p.picture) p.picture->SetEnabled(w != nullptr);
        if (w) {
            if (withPictures && p.picture) p.picture->sprite = w->sprite;
            // The second number joins reserve and extra rounds: 30 in the magazine, 60 in reserve
            // and 10 extra show as "30 / 70".
            if (p.text) p.text->SetText(std::to_string(w->mag) + " / " + std::to_string(w->totalBullets + w->ExtraBullet));
            if (p.inventory) p.inventory->sprite = w->ISlotUI;
        } else {
            if (p.text) p.text->SetText("");
            if (p.inventory) p.inventory->sprite = noWeaponSprite;
        }
        Controls::SetButtonColor(*p.control, p.slot == activeWeapon ? kDrawnPanel : kOtherPanel);
    }
}

void ShootBehaviour::CheckScope() { WeaponAccess::CheckScope(this); }

// Moves every carried weapon directly under the player and notes the name of its former parent.
// ReLinkWeapon uses these names to put each one back, so it has to come second.
void ShootBehaviour::UnlickWeapon() {
    for (size_t k = 0; k < weapons.size(); ++k) {
        InteractiveWeapon* w = weapons[k].get();
        if (!w) continue;
        Transform* parent = w->transform()->parent();
        PerName[k] = parent ? parent->name() : "";
        w->transform()->SetParent(transform(), true);
    }
}

void ShootBehaviour::ReLinkWeapon() {
    for (size_t k = 0; k < weapons.size(); ++k) {
        InteractiveWeapon* w = weapons[k].get();
        if (!w) continue;
        const std::string& was = PerName[k];
        Transform* to = nullptr;
        // Later matches override earlier ones, and the order counts: a parent called
        // "rfileHolder2" also contains "rfileHolder", so the longer name must be tested after the
        // shorter. With no match the weapon stays under the player.
        if (was.find("GunHolder") != std::string::npos) to = GunHolder.get();
        if (was.find("rfileHolder") != std::string::npos) to = RfileHolder.get();
        if (was.find("rfileHolder2") != std::string::npos) to = RfileHolder2.get();
        if (was.find("PistolHolder") != std::string::npos) to = PistolHolder.get();
        if (to) w->transform()->SetParent(to, true);
        w->transform()->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    }
    if (InteractiveWeapon* w = getWeapon(); w && anim())
        anim()->SetInteger(AnimatorStringToHash("Weapon"), w->type == InteractiveWeapon::WeaponType::SHORT ? 1 : 2);
}

// Picks the point the upper body aims at. With the aim button held, only the wall probe can react
// to an obstacle; without it, a surface within 3 metres of the camera blocks the aim and
// LateUpdate lowers the gun.
void ShootBehaviour::AimCheck() {
    if (!isAiming) {
        isAimBlocked = false;
        return;
    }
    InteractiveWeapon* w = getWeapon();
    const bool aimHeld = Controls::GetButton("Aim");
    if (w && aimHeld) {
        BlockedAimProbe();
        isAimBlocked = false;
    }
    if (!w) return;
    Camera* cam = mainCamera ? mainCamera.get() : Camera::main();
    if (!cam) return;
    const Transform* ct = cam->transform();
    RaycastHit hit;
    if (Physics::Raycast(ct->position(), ct->forward(), hit, kAimRayLength)) {
        if (hit.distance <= kTooCloseToCamera && !aimHeld) {
            AimIk.weight = 0.0f;
            isAimBlocked = true;
        } else {
            AimIk.target = hit.point;
            // The weight waits for the aiming state, so the spine is not bent while the weapon is
            // still being raised.
            if (AimStateUp()) AimIk.weight = 1.0f;
        }
    } else {
        // With nothing in reach the target is a point 100 metres from the player along the
        // camera's view, which keeps the aim direction steady against open sky.
        AimIk.target = transform()->position() + ct->forward() * kAimTargetDistance;
    }
}

void ShootBehaviour::BlockedAimProbe() {
    RaycastHit hit;
    const Vector3 origin = transform()->position() + castRelativeOrigin;
    // The probe is a ball of 0.2 metres radius sent forward from neck height. A wall it meets
    // after 1.2 metres moves the player back by 0.1, one at 1.8 does not, and ground is ignored so
    // that slopes do not push.
    if (Physics::SphereCast(origin, kBlockProbeRadius, transform()->forward(), hit, kBlockProbeLength, shotMask) &&
        hit.collider && !hit.collider->gameObject()->CompareTag("Ground") && hit.distance <= kBlockedWithin) {
        const Vector3 back = transform()->position() - transform()->forward() * kBlockedStepBack;
        // The rigidbody is preferred so that the move goes through physics; the transform is
        // written directly only when there is no body.
        if (Rigidbody* body = behaviourManager ? behaviourManager->GetRigidBody() : nullptr) body->MovePosition(back);
        else transform()->SetPosition(back);
    }
    if (MoveBehaviour* mover = behaviourManager ? behaviourManager->getMoveScript() : nullptr) mover->MoveBlocked();
}

// Turns the chest after the camera while the aim button is held. LateUpdate runs the aim solver
// only when the button is not held, so the two never bend the spine in the same frame.
void ShootBehaviour::OnAnimatorIK(int /*layerIndex*/) {
    InteractiveWeapon* w = getWeapon();
    Transform* chest = chest_.get();
    if (!isAiming || !w || !chest || !Controls::GetButton("Aim")) return;
    Camera* cam = mainCamera ? mainCamera.get() : Camera::main();
    if (!cam) return;
    const Vector3 right = transform()->right();
    const Vector3 camForward = cam->transform()->forward();
    const Vector3 flat = Vector3::ProjectOnPlane(camForward, Vector3::up());
    // A camera looking straight up or down has no horizontal direction to measure the pitch from,
    // so the pose is left as animated.
    if (flat == Vector3::zero()) return;
    float pitch = Vector3::SignedAngle(flat, camForward, right);
    float yaw = 0.0f;
    // Long guns get a fixed extra turn: with a level camera the chest pitches 9 degrees and yaws
    // 20, while a short gun leaves both at 0.
    if (w->type == InteractiveWeapon::WeaponType::LONG) {
        pitch += kLongGunPitch;
        yaw = kLongGunYaw;
    }
    chest->SetRotation(Quaternion::AngleAxis(yaw, transform()->up()) * Quaternion::AngleAxis(pitch, right) *
                       chest->rotation());
}

// Adjusts the animated pose in a fixed order: the spine first, then the left arm, because turning
// the spine moves the gun and with it the grip the left hand has to reach. Both wait while a
// change or reload animation is using the hands.
void ShootBehaviour::LateUpdate() {
    InteractiveWeapon* w = getWeapon();
    if (!w) return;
    const bool aimHeld = Controls::GetButton("Aim");
    const bool aimUp = AimStateUp();
    const bool handsBusy = WeaponLayerBusy(true);
    if (isAiming && aimUp && !handsBusy && !aimHeld && !isAimBlocked) AimIk.Solve();
    const bool sprinting = behaviourManager && behaviourManager->IsSprinting();
    const bool scopedSprint = w->WeaponAnimType == 2 && sprinting;
    // Short guns take no grip solving and get a fixed left arm offset below instead. A weapon of
    // animation type 2 also leaves the arm to the animation during a sprint.
    if (w->type != InteractiveWeapon::WeaponType::SHORT && !scopedSprint && aimUp && !handsBusy) limbIK.Solve();
    if (isAiming && w->type == InteractiveWeapon::WeaponType::SHORT)
        if (Transform* arm = leftUpperArm_.get())
            arm->SetLocalRotation(Quaternion::Euler(arm->localEulerAngles() + LeftArmShortAim));
    if (isAimBlocked) {
        AimIk.weight = 0.0f;
        if (Transform* hand = rightHand_.get()) hand->SetLocalRotation(hand->localRotation() * Quaternion::Euler(aimBlockRotation));
    }
}
