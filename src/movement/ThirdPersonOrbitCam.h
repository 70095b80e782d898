#pragma once
// ThirdPersonOrbitCam: the player's view on the main camera. Orbits the player at a shoulder
// offset, turned by the look axes; pulls in when something stands between camera and player;
// follows the field of view others ask for; kicks up with recoil; and, while aiming, looks from the
// weapon's camera anchor with the sight's field of view and look sensitivity.
#include "platform/core/Core.h"

class Animator;
class InteractiveWeapon;
class Collider;
class Camera;
class SavePlayerData;

class ThirdPersonOrbitCam : public Behaviour {
public:
    /// Sights of the view (CurrentScope): one more than the weapon's own sight number.
    static constexpr int kNoSight = 0, kIronSight = 1, kRedDot = 2, kScope2X = 3, kScope4X = 4;

    Ref<Transform> player;
    /// Orbit pivot relative to the player's position, in the frame turned by the yaw only.
    Vector3 pivotOffset{0.0f, 1.0f, 0.0f};
    /// Camera position relative to the pivot, in the view frame (x right, y up, z forward).
    Vector3 camOffset{0.4f, 0.5f, -2.0f};
    /// Follow rate of the offsets, per second.
    float smooth = 10.0f;
    /// Yaw and pitch degrees per frame at full look input and sensitivity 1.
    float horizontalAimingSpeed = 6.0f;
    float verticalAimingSpeed = 6.0f;
    /// Pitch limits in degrees (positive looks up).
    float maxVerticalAngle = 30.0f;
    float minVerticalAngle = -60.0f;
    /// Fields of view through the sights, degrees.
    float RedDotFOV = 55.0f;
    float Scope2XFOV = 45.0f;
    float Scope4XFOV = 36.0f;
    /// Screen overlays of the sights (RedDot is only ever hidden).
    Ref<GameObject> RedDot;
    Ref<GameObject> Scope2X;
    Ref<GameObject> Scope4X;
    /// Yaw and pitch, degrees.
    float angleH = 0.0f;
    float angleV = 0.0f;
    Ref<Transform> cam;
    /// Camera position minus player position at start, and its length - 0.5 (the reach of the
    /// line-of-sight probe).
    Vector3 relCameraPos;
    float relCameraPosMag = 0.0f;
    /// Offsets in use this frame and the ones being followed (others write targetCamOffset).
    Vector3 smoothPivotOffset;
    Vector3 smoothCamOffset;
    Vector3 targetPivotOffset;
    Vector3 targetCamOffset;
    /// This camera's field of view at start, and the one being followed (degrees).
    float defaultFOV = 60.0f;
    float targetFOV = 60.0f;
    /// Highest pitch in force.
    float targetMaxVerticalAngle = 30.0f;
    /// Pitch kick in degrees (the weapon handler writes it); decays by 5 degrees per second.
    float recoilAngle = 0.0f;
    Ref<SavePlayerData> playerData;
    Ref<Camera> main;
    Ref<Animator> playerAnim;
    /// Metres taken off the height of an assisted-aim target point.
    float AimAsistOffset = 0.2f;
    /// Third-person distance: 0 normal, -1 close.
    int CamMode = 0;
    /// The sight view is on.
    bool Aim = false;
    /// Camera anchor of the aimed weapon, and the aimed weapon.
    Ref<Transform> WeaponCam;
    Ref<Transform> Weapon;
    /// Second camera, enabled during the sight view.
    Ref<Camera> NearClipCamera;
    /// Sight in the view (kNoSight .. kScope4X).
    int CurrentScope = kNoSight;

    void Start() override;
    void LateUpdate() override;

    /// Turns the sight view on for the weapon (through its fitted sight and that sight's camera
    /// anchor), or off when `weapon` is null.
    void SetTargetOffsets(InteractiveWeapon* weapon);
    /// Sight view off, offsets and field of view back to the defaults.
    void ResetTargetOffsets();
    void ResetMaxVerticalAngle() { targetMaxVerticalAngle = maxVerticalAngle; }
    void ResetFOV() { targetFOV = defaultFOV; }
    /// Turns the view towards `point` (assisted aim); `distance` to it in metres weakens the turn.
    void setAim(const Vector3& point, float distance);

    /// Look sensitivity of the profile for the sight in the view.
    float Sensitivity() const;
    /// Whether both line-of-sight probes between `checkPos` and the player pass (`distance`: how
    /// far the reverse probe reaches).
    bool DoubleViewingPosCheck(const Vector3& checkPos, float distance) const;

private:
    bool ViewingPosCheck(const Vector3& checkPos, float playerFocusHeight) const;
    bool ReverseViewingPosCheck(const Vector3& checkPos, float playerFocusHeight, float maxDistance) const;
    bool HitPasses(const Transform* hit, const Collider* collider, bool cameraCounts) const;
    float PlayerFocusHeight() const;
    bool AimStateOnAnyAimLayer() const;
    void ShowOverlay(const Ref<GameObject>& overlay, bool show);
};
