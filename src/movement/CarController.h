#pragma once
// CarController: a car of the map: shows itself only near the main camera, drives on its four
// wheel colliders while the player sits in it, takes damage to body and doors, smokes, explodes
// and is removed, and hurts the bots it rams.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

class AudioSource;
class Collider;
class MouseOrbitImproved;
class PlayerCarHandle;
class Rigidbody;
class ThirdPersonOrbitCam;
class WheelCollider;

class CarController : public Behaviour {
public:
    /// Front-left, front-right, back-left, back-right physics wheels.
    Ref<WheelCollider> FL, FR, BL, BR;
    /// Torque per unit of throttle on each wheel, N*m.
    float Motor = 100.0f;
    /// Steering angle at full stick, degrees.
    float Steer = 20.0f;
    /// Brake torque while the brake button is held, N*m.
    float Brake = 200.0f;
    /// Forward and reverse limits on the mean rear-wheel turn rate, revolutions per minute.
    float MaxSpeed = 100.0f;
    float BackSpeed = 40.0f;
    /// Centre of mass (car-local), re-applied every frame while driven.
    Vector3 CenterMASS;
    float HEALTH = 500.0f;
    /// Starting health of each front door, and the doors' health.
    float DoorHealth = 100.0f;
    float LDHealth = 100.0f;
    float RDHealth = 100.0f;
    Ref<Rigidbody> _rigidbody;
    /// A driver is seated.
    bool Drivable = false;
    /// The driver's seat.
    Ref<Transform> sheet1;
    /// Smoke, shown at 200 health or less.
    Ref<GameObject> Particle1;
    /// Intact and wrecked bodies.
    Ref<GameObject> OK, Destroyed;
    /// Parts that fall off.
    Ref<GameObject> Bonnet, LDoor, RDoor;
    /// Idle, driving, collision and explosion sounds; hit sounds (one at random per hit).
    AudioClipPtr NormalEngine, RunEngine, crash, blast;
    std::vector<AudioClipPtr> metal;
    /// Engine pitch from speed and throttle instead of switching between two clips.
    bool PitchMode = false;
    /// Where the exit-side rays start.
    Ref<Transform> LeftRay, RightRay;
    /// Driving pose for the player's animator ("Drive").
    int AnimID = 1;
    Ref<AudioSource> enginSound;
    Ref<ThirdPersonOrbitCam> playerCamera;
    Ref<MouseOrbitImproved> carCamera;
    Ref<PlayerCarHandle> carDriver;
    /// Brake torque of this frame, N*m.
    float BrakePower = 0.0f;
    /// Engine sound active; 0 none, 1 idle clip, 2 driving clip.
    bool SoundOn = false;
    int SoundState = 0;
    /// The car runs its frame logic.
    bool visible = true;
    /// The car exists in the scene only while the main camera is closer than this, metres.
    float distanceToAppear = 8.0f;
    /// The driver's object (its name is the killer's name for ramming).
    Ref<GameObject> driver;
    /// Layers of the ground test under the car.
    int layerMask = ~0;
    /// Steering and throttle input, mean rear-wheel turn rate (rpm).
    float X = 0.0f;
    float Y = 0.0f;
    float RPM = 0.0f;
    /// The car is currently shown.
    bool Enable = false;
    /// Speed that raises the pitch by 1 in two-clip mode, m/s.
    float pitchLength = 50.0f;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;

    /// Damage from a shot or an explosion; `name` is the name of the collider that was hit.
    void TakeDamage(float damage, const std::string& name);
    /// Seats `player`: the car camera takes over and the engine starts.
    void DriveON(PlayerCarHandle* player);
    /// The driver has left: the player camera comes back and the engine stops.
    void DriveOFF();

    /// Velocity along the car's own forward axis, m/s.
    float ForwardSpeed() const;
    /// Shows or hides the car: hidden, it has no body, colliders, wheels or models in the scene.
    void SetShown(bool shown);

private:
    Routine Presence();
    Routine RemoveWreck();
    void Drive();
    void HoldStill();
    void EngineSound(float speed);
    void Ram(const Collision& collision);
    std::vector<WheelCollider*> Wheels() const;

    // What was shown when the car was hidden, so that showing it again restores the same parts.
    std::vector<std::pair<Ref<GameObject>, bool>> hiddenChildren_;
    std::vector<Ref<Collider>> ownColliders_;
    bool started_ = false;
};
