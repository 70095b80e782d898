#pragma once
// PlayerCarHandle: the player's side of driving: finds the car in front, offers the enter button,
// seats the player, lets him out by the free side when the car is slow enough, and throws him out
// in water, at death or when the car is destroyed.
#include <vector>

#include "movement/GenericBehaviour.h"

class AimBehaviour;
class Animator;
class CarController;
class MoveBehaviour;
class PlayerHealthManager;
class PlayerSwiming;
class Rigidbody;
class ShootBehaviour;
class SlopeController;

class PlayerCarHandle : public GenericBehaviour {
public:
    /// The player sits in a car.
    bool Driving = false;
    /// The car in front of the player, or the one he drives.
    Ref<CarController> Car;
    /// The on-foot and the driving touch controls: shown and hidden together on entering and
    /// leaving (each keeps whatever else hid it while the player drove).
    std::vector<Ref<GameObject>> playerControlRig;
    std::vector<Ref<GameObject>> carControlRig;
    Ref<GameObject> EnterButton;
    /// Height at or below which the player is taken out of the car, metres.
    float WaterLevel = 290.0f;
    Ref<PlayerSwiming> swiming;
    Ref<SlopeController> slope;
    Ref<AimBehaviour> aim;
    Ref<PlayerHealthManager> health;
    Ref<ShootBehaviour> shooter;
    Ref<MoveBehaviour> mover;
    Ref<Animator> anim;
    Ref<Rigidbody> body;
    /// Weapon slot that was active on entering.
    int CW = 0;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    /// Looks for a car in front of the player and offers (or enters) it.
    void NoCar();
    /// Seats the player in `car`.
    void GetIn(CarController* car);
    /// Leaves the car by the free side and gives back the on-foot controls.
    void GetOut();
    /// Thrown out of a destroyed car: 110 points of zone damage, placed above the wreck.
    void GetOutandDie();

private:
    /// Whether the body of some shown car lies near the path of the car probe.
    static bool CarWithinProbe(const Vector3& from, const Vector3& direction);
    void SetRig(std::vector<Ref<GameObject>>& rig, std::vector<char>& remembered, bool show);
    void SetOnFootBehaviours(bool on);
    void Unseat();
    std::vector<char> footShown_;
    std::vector<char> carShown_;
    float footMass_ = 70.0f;  // the player's mass on foot, given back on leaving
    bool started_ = false;
};
