#pragma once
// ShootBehaviour: the human player's weapon handler: the four weapon slots, taking a weapon into
// the right slot, drawing and holstering in step with the change animation, the fire button and
// the firing rhythm of the three modes, the aim ray from the screen centre, recoil, reloading,
// dropping, the three HUD weapon panels, and the arm and upper-body pose while aiming.
#include <array>
#include <memory>
#include <string>

#include "combat/InteractiveWeapon.h"
#include "movement/GenericBehaviour.h"
#include "platform/anim/AimSolver.h"
#include "platform/anim/AnimatorHash.h"
#include "platform/anim/LimbSolver.h"

class AimBehaviour;
class Animator;
class Camera;
class Image;
class SavePlayerData;
class Text;
class Texture;

class ShootBehaviour : public GenericBehaviour {
public:
    /// Number of weapon slots; slot 0 means empty hands.
    static constexpr int kSlotCount = 4;

    std::string shootButton = "Fire1";
    std::string changeButton = "Change";
    std::string reloadButton = "R";
    std::string dropButton = "Q";
    /// Crosshair while a weapon is drawn, and right after a shot.
    std::shared_ptr<Texture> aimCrosshair;
    std::shared_ptr<Texture> shootCrosshair;
    /// Degrees added to the left upper arm's local angles while aiming a SHORT weapon.
    Vector3 LeftArmShortAim{0.0f, 0.0f, 0.0f};
    /// The drawn slot, 0..3 (0: empty hands).
    int activeWeapon = 0;
    int changeWeaponTrigger = AnimatorStringToHash("ChangeWeapon");
    int shootingTrigger = AnimatorStringToHash("Shooting");
    int aimBool = AnimatorStringToHash("Aim");
    int blockedAimBool = AnimatorStringToHash("BlockedAim");
    int reloadBool = AnimatorStringToHash("Reload");
    std::array<Ref<InteractiveWeapon>, kSlotCount> weapons;
    bool isAiming = false;
    bool isAimBlocked = false;
    Ref<Transform> gunMuzzle;
    /// Neck position relative to the player, taken when enabled: origin of the blocked-aim probe.
    Vector3 castRelativeOrigin;
    /// Shot timer: set to originalShotDecay at each shot and run down every physics step.
    float shotDecay = 0.5f;
    float originalShotDecay = 0.5f;
    float shotRateFactor = 1.0f;
    int burstShotCount = 0;
    Ref<AimBehaviour> aimBehaviour;
    std::shared_ptr<Texture> originalCrosshair;
    /// Every layer except "Ignore Shot", "Ignore Raycast" and "Player".
    int shotMask = ~((1 << 9) | (1 << 2) | (1 << 8));
    bool isShooting = false;
    bool isChangingWeapon = false;
    bool isShotAlive = false;
    /// Weapon pictures and ammunition texts of the HUD panels of slots 1, 2 and 3.
    Ref<Image> weaponHud0, weaponHud1, weaponHud2;
    Ref<Text> BulletsHud0, BulletsHud1, BulletsHud2;
    /// The touch controls whose colour marks the drawn slot (panels of slots 1, 2, 3).
    std::string Weapon0Anim = "Weapon0", Weapon1Anim = "Weapon1", Weapon2Anim = "Weapon2";
    /// Hand grip and the three holsters.
    Ref<Transform> GunHolder, RfileHolder, RfileHolder2, PistolHolder;
    Ref<SavePlayerData> playerData;
    /// Points the drawn weapon at the aim point; puts the left hand on the weapon's grip.
    AimSolver AimIk;
    LimbSolver limbIK;
    /// The on-screen aim button; shown only while a weapon is drawn.
    Ref<GameObject> AimButton;
    SpritePtr noWeaponSprite;
    Ref<Camera> mainCamera;
    bool isSelectWeapon = false;
    int OW = 0, NW = 0;
    bool isChangingGun = false;
    bool PickupObj = false;
    /// WeaponID last put in slot 2 and slot 3 (never 8); re-issued after a respawn.
    int wID1 = -1, wID2 = -1;
    Ref<Image> WeaponInvectory1, WeaponInvectory2;
    std::array<std::string, 5> PerName;
    /// Extra right-hand rotation (degrees) while the aim is blocked.
    Vector3 aimBlockRotation{0.0f, 0.0f, 0.0f};
    /// The on-screen control panel holding the "Weapon0".."Weapon2" panels (found under
    /// "ScreenHUD" as "EditableControl" when not set).
    Ref<Transform> controlPanel;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnAnimatorIK(int layerIndex) override;

    /// Puts a weapon just taken into its slot and draws it at once.
    void AddWeapon(InteractiveWeapon* weapon);
    /// Draws `slot` (0 holsters); selecting the drawn slot holsters it. Returns the slot drawn
    /// before. A slot outside 0..3 changes nothing.
    int SelectWeapon(int slot);
    /// Starts a change from slot `oldW` to `newW` (at once while taking a weapon).
    void ChangeWeapon(int oldW, int newW);
    /// The swap itself: holsters `oldW`, draws the first occupied slot from `newW` on.
    void ChangeWeapon1(int oldW, int newW);
    void ShootWeapon(int slot);
    /// A shot queued while the weapon came up.
    void ShootByScript();
    void dropWeapon();
    void dropAllWeapon();
    void UpdateWeaponHud(bool withPictures);
    void StopReloading();
    /// End of the reload animation: rounds move from reserve to magazine.
    void EndReloadWeapon();
    void StartChanging();
    void ChangeMyWeapon();
    void GunChanged();
    /// Fits the inventory's unfitted scopes (needs the inventory).
    void CheckScope();
    void UnlickWeapon();
    void ReLinkWeapon();
    /// The fire button is held.
    bool IsShooting() const;
    InteractiveWeapon* getWeapon() const;
    InteractiveWeapon* getWeaponByID(int slot) const;
    int getWeaponId() const { return activeWeapon; }
    InteractiveWeapon::BulletType getCurrentBulletType() const;
    int GetBullets() const;
    void FillBullets(int bullets);
    void SetWeaponCrosshair(bool armed);
    void reset() { isShotAlive = true; }

private:
    void AimCheck();
    void BlockedAimProbe();
    bool AimStateUp() const;
    bool WeaponLayerBusy(bool reloadByName) const;
    void FindHud();
    void SetupSolvers();
    void SetLimbTarget(InteractiveWeapon* w);
    void Holster(InteractiveWeapon* w, int slot);
    Animator* anim() const;
    Ref<Transform> chest_, neck_, rightHand_, leftUpperArm_;
    Quaternion chestLocal_ = Quaternion::identity();
    bool started_ = false;
};
