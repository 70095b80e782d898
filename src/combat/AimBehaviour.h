#pragma once
// AimBehaviour: raises the player's weapon while the aim button is held or after a shot, turns the
// player with the camera while aiming, blocks sprinting, gives the camera the weapon's sight view,
// steers the view onto a bot in front of the muzzle while firing, and draws the crosshair.
#include <memory>
#include <string>

#include "movement/GenericBehaviour.h"
#include "platform/anim/AnimatorHash.h"

class AIController;
class ShootBehaviour;
class Texture;
class ThirdPersonOrbitCam;

class AimBehaviour : public GenericBehaviour {
public:
    std::string aimButton = "Aim";
    /// Drawn at the screen centre; the weapon handler exchanges it.
    std::shared_ptr<Texture> crosshair;
    /// Turning speed factor while aiming.
    float aimTurnSmoothing = 0.15f;
    int aimBool = AnimatorStringToHash("Aim");
    /// Aiming is on.
    bool aim = false;
    Ref<ShootBehaviour> shooter;
    /// Fire was pressed before the aim was up: fire once when it is.
    bool Shooting = false;
    /// Aim on by itself (a shot); recomputed every frame.
    bool AutoAim = false;
    /// Seconds the aim stays up after a shot (each shot sets 0.5).
    float aimTimer = 1.0f;
    /// The aim button went down and has not been released.
    bool Aiming = false;
    /// The aim button is held this frame.
    bool AimButton = false;
    /// Reach of the assisted aim, metres.
    float autoAimDistance = 150.0f;
    Ref<AIController> CurrentEnemy;
    /// Call counter spacing the assisted-aim probes.
    int LOAD = 0;
    /// What the assisted-aim probe sees.
    int AimMask = ~0;
    Ref<ThirdPersonOrbitCam> MyCam;
    float hitDist = 0.0f;
    /// Crosshair scale relative to its texture size.
    float DotSize = 0.5f;
    /// Set while the weapon handler's change animation runs.
    bool isChangingGun = false;

    void Start() override;
    void Update() override;
    void OnOverlay() override;
    void LocalFixedUpdate() override;
    void LocalLateUpdate() override;

    /// The fire button is held (called every such frame by the weapon handler).
    void Shoot();
    /// Ends an aim that the aim button started (getting out of a vehicle).
    void offAim() { Aiming = false; }
    /// The assisted-aim step.
    void AutoAimSet();

private:
    Routine AimOn();
    Routine AimOff();
    void ForbidSprint();
    void AllowSprint();
    ThirdPersonOrbitCam* Cam() const;
    bool InReload() const;
};
