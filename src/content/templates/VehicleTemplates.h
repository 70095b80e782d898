#pragma once
// Vehicle templates: the car the player drives and the transport aircraft of the drop phase.
#include <vector>

#include "platform/core/Core.h"

class PlayerCarHandle;
class Rigidbody;
class WheelCollider;

namespace content {

/// The named parts of a built car.
struct CarParts {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    /// Front-left, front-right, back-left, back-right physics wheels ("FL", "FR", "BL", "BR").
    WheelCollider* FL = nullptr;
    WheelCollider* FR = nullptr;
    WheelCollider* BL = nullptr;
    WheelCollider* BR = nullptr;
    /// Wheel models that follow their physics wheels ("WheelFL"...), in the same order.
    std::vector<GameObject*> wheelModels;
    /// Intact and wrecked bodies ("OK" shown, "Destroyed" hidden).
    GameObject* OK = nullptr;
    GameObject* Destroyed = nullptr;
    /// Parts that fall off: "Bonnet", and the front doors "door_lf_ok" and "door_rf_ok" (each with
    /// its own collider of that name, so a hit tells which door it struck).
    GameObject* Bonnet = nullptr;
    GameObject* LDoor = nullptr;
    GameObject* RDoor = nullptr;
    /// The driver's seat, the exit-side ray origins and the smoke (hidden).
    Transform* sheet1 = nullptr;
    Transform* LeftRay = nullptr;
    Transform* RightRay = nullptr;
    GameObject* Particle1 = nullptr;
};

/// Mass of the car's body in kg.
constexpr float kCarMass = 1200.0f;
/// Layer of every object of a car.
constexpr int kVehicleLayer = 11;

/// Builds a car painted `paint` under `root` (origin between the wheels at axle height, facing
/// +z): root "Car" tagged "CAR" on layer Vehicle with the Rigidbody, box colliders for the body and
/// the cabin, and four wheels with suspension; its CarController, engine sound and the wheel
/// models' WheelAlign with skid sounds.
CarParts BuildCar(GameObject& root, const Color& paint);
/// Gives the player the driving side (PlayerCarHandle) and wires the touch controls under
/// `controls` (may be null): "CarEnter" is the enter button, "CarExit" the driving controls, and
/// the weapon, aim, crouch, sprint, camera and aura buttons the on-foot controls hidden while
/// driving. The player is taken out of the car at or below `waterLevel`.
PlayerCarHandle* AddPlayerCarHandle(GameObject& player, GameObject* controls, float waterLevel = 290.0f);
/// Finds the parts of a car built by BuildCar again.
CarParts FindCarParts(GameObject& root);
/// The car template in red, and one per paint colour (made once per colour).
const PrefabRef& CarTemplate();
const PrefabRef& CarTemplate(const Color& paint);

/// The transport aircraft ("AirCraft"): a four-engine plane about 30 m long facing +z, no colliders,
/// on layer "Ignore Raycast"; "Door" marks the jump door at the back, "cloudPar" the clouds around
/// the first flight.
const PrefabRef& AircraftTemplate();

}  // namespace content
