/*
 * Builds the drivable car and the transport aircraft from primitive shapes and puts the car's
 * physics and behaviour on them. BuildCar creates the pieces in a fixed order and collects them in
 * a CarParts, which AddCarBehaviour then copies into the CarController and the wheel models.
 * FindCarParts fills the same struct for an existing car by looking its children up by name, so
 * the names given while building are a contract between the two. Finished car prefabs are kept in
 * a map by paint colour, while the aircraft is a single static prefab.
 */
#include "content/templates/VehicleTemplates.h"

#include <cmath>
#include <map>

#include "content/tables/Sounds.h"
#include "content/templates/ModelKit.h"
#include "movement/CarController.h"
#include "movement/PlayerCarHandle.h"
#include "movement/WheelAlign.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace content {

namespace {
// Car proportions (metres, car-local: origin between the wheels at axle height).
constexpr float kTrack = 0.78f;          // wheel centre from the middle, sideways
// Half distances: the axles stand 2.6 m apart and the wheels of one axle 1.56 m.
constexpr float kWheelBase = 1.3f;       // wheel centre from the middle, along
constexpr float kWheelRadius = 0.36f;
constexpr float kWheelWidth = 0.24f;
constexpr float kWheelTop = 0.3f;        // top of the suspension travel above the origin
constexpr float kSuspension = 0.25f;     // travel, metres
// With 1200 kg on four wheels a spring carries about 2940 N, which deflects it by roughly 7 cm of
// the 25 cm travel.
constexpr float kSpring = 40000.0f;      // N/m per wheel
constexpr float kDamper = 4500.0f;       // N*s/m
constexpr float kWheelMass = 20.0f;
constexpr float kParkingBrake = 3000.0f;  // N*m per wheel: holds a parked car on a slope
const Vector3 kCentreOfMass(0.0f, 0.25f, 0.1f);
// Driving tune (the car's editor values): about 4 m/s^2 of pull, 30 m/s flat out, 11 m/s reversing.
constexpr float kMotor = 450.0f;          // N*m per wheel at full throttle
constexpr float kSteer = 25.0f;           // degrees at full stick
constexpr float kBrake = 2000.0f;         // N*m per wheel
// Speed follows from the wheel: 800 turns a minute times a circumference of 2.26 m is about 30
// m/s, and 300 turns give 11 m/s. A new wheel radius shifts both.
constexpr float kMaxRpm = 800.0f;
constexpr float kBackRpm = 300.0f;
const Vector3 kDrivenCentreOfMass(0.0f, 0.05f, 0.1f);  // low, so that hard turns do not roll the car
// Cars appear this close to the camera (as far as they are drawn) and leave physics beyond it.
constexpr float kAppearDistance = 160.0f;
constexpr float kEngineRange = 8.0f;      // metres of full engine volume
constexpr float kSkidRange = 6.0f;
// Buttons that only make sense on foot: hidden while the player drives.
constexpr const char* kFootButtons[] = {"Fire1", "Aim", "Cover", "R", "Q", "Aidkit", "Sprint", "Weapon0",
                                        "Weapon1", "Weapon2", "Change", "ToggelCamera", "Aura"};
// The same boxes serve as visible body and as colliders. The chassis spans y 0.11 to 0.73 and the
// cabin 0.72 to 1.28, so they overlap by a centimetre and leave no gap.
const Vector3 kChassisCentre(0.0f, 0.42f, 0.0f);
const Vector3 kChassisSize(1.7f, 0.62f, 4.1f);
const Vector3 kCabinCentre(0.0f, 1.0f, -0.25f);
const Vector3 kCabinSize(1.5f, 0.56f, 2.1f);
constexpr int kIgnoreRaycastLayer = 2;

const Color kGlass(0.15f, 0.22f, 0.3f);
const Color kTyre(0.08f, 0.08f, 0.08f);
const Color kRim(0.6f, 0.6f, 0.62f);
const Color kChrome(0.7f, 0.7f, 0.72f);

void SetLayerDeep(GameObject* go, int layer) {
    go->SetLayer(layer);
    for (Transform* child : go->transform()->children()) SetLayerDeep(child->gameObject(), layer);
}

// The collider's object marks the top of the suspension travel and the wheel hangs below it, which
// is why y is kWheelTop and not the height of the wheel's centre.
WheelCollider* MakeWheel(GameObject& root, const char* name, float x, float z) {
    GameObject* go = kit::Anchor(root.transform(), name, Vector3(x, kWheelTop, z));
    auto* w = go->AddComponent<WheelCollider>();
    w->SetRadius(kWheelRadius);
    w->SetSuspensionDistance(kSuspension);
    JointSpring spring;
    spring.spring = kSpring;
    spring.damper = kDamper;
    // Half way along the travel, the same point at which MakeWheelModel places the visible wheel.
    spring.targetPosition = 0.5f;
    w->SetSuspensionSpring(spring);
    w->SetMass(kWheelMass);
    WheelFrictionCurve forward;
    forward.stiffness = 1.0f;
    w->SetForwardFriction(forward);
    WheelFrictionCurve side = {0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    w->SetSidewaysFriction(side);
    // Parked with the handbrake on; the driving code releases it.
    w->SetBrakeTorque(kParkingBrake);
    return w;
}

GameObject* MakeWheelModel(GameObject& root, const std::string& name, float x, float z) {
    // Resting position of the wheel; the wheel code moves it onto its physics wheel every frame.
    GameObject* wheel = kit::Anchor(root.transform(), name, Vector3(x, kWheelTop - kSuspension * 0.5f, z));
    // The unit cylinder stands along y; a quarter turn about z lays it along the axle. Its scale
    // is therefore diameter, width, diameter.
    const Quaternion axle = Quaternion::Euler(0, 0, 90);
    kit::Part(wheel->transform(), "Tyre", kit::UnitCylinder(), kit::Shaded(kTyre), Vector3::zero(),
              Vector3(kWheelRadius * 2.0f, kWheelWidth, kWheelRadius * 2.0f), axle);
    // The rim is 1 cm wider than the tyre and shifted 1 cm outwards: it sticks out by 1.5 cm on
    // the outer side and stays hidden inside the tyre on the inner one.
    kit::Part(wheel->transform(), "Rim", kit::UnitCylinder(), kit::Shaded(kRim), Vector3(x > 0 ? 0.01f : -0.01f, 0, 0),
              Vector3(kWheelRadius * 1.1f, kWheelWidth + 0.01f, kWheelRadius * 1.1f), axle);
    return wheel;
}

// Both versions share the same boxes at the same places, so exchanging one for the other does not
// make the car jump. A wreck ignores the paint, has dark panes and returns before the lights and
// the grille.
void BuildBody(Transform* parent, const Color& paint, bool wrecked) {
    const Color body = wrecked ? Color(0.12f, 0.11f, 0.1f) : paint;
    const Color dark = wrecked ? Color(0.06f, 0.06f, 0.06f) : Color(0.1f, 0.1f, 0.11f);
    kit::Box(parent, "Chassis", body, kChassisCentre, kChassisSize);
    kit::Box(parent, "Cabin", body, kCabinCentre, kCabinSize);
    kit::Box(parent, "Windscreen", wrecked ? dark : kGlass, Vector3(0, 1.0f, 0.81f), Vector3(1.4f, 0.46f, 0.04f),
             Quaternion::Euler(-25, 0, 0));
    kit::Box(parent, "RearWindow", wrecked ? dark : kGlass, Vector3(0, 1.0f, -1.31f), Vector3(1.4f, 0.44f, 0.04f),
             Quaternion::Euler(20, 0, 0));
    // The panes reach x = 0.765 while the cabin's side is at 0.75; level faces would flicker
    // against each other.
    for (float side : {-1.0f, 1.0f})
        kit::Box(parent, "SideWindow", wrecked ? dark : kGlass, Vector3(side * 0.755f, 1.02f, -0.5f), Vector3(0.02f, 0.36f, 0.9f));
    kit::Box(parent, "FrontBumper", dark, Vector3(0, 0.22f, 2.08f), Vector3(1.75f, 0.2f, 0.14f));
    kit::Box(parent, "RearBumper", dark, Vector3(0, 0.22f, -2.08f), Vector3(1.75f, 0.2f, 0.14f));
    if (wrecked) return;
    for (float side : {-1.0f, 1.0f}) {
        kit::Part(parent, "Headlight", kit::UnitCube(), kit::Glowing(Color(1.0f, 0.95f, 0.8f), Color(0.4f, 0.38f, 0.3f)),
                  Vector3(side * 0.6f, 0.55f, 2.05f), Vector3(0.3f, 0.12f, 0.04f));
        kit::Part(parent, "TailLight", kit::UnitCube(), kit::Glowing(Color(0.8f, 0.05f, 0.05f), Color(0.3f, 0.0f, 0.0f)),
                  Vector3(side * 0.65f, 0.55f, -2.05f), Vector3(0.25f, 0.1f, 0.04f));
    }
    kit::Box(parent, "Grille", kChrome, Vector3(0, 0.45f, 2.06f), Vector3(0.7f, 0.16f, 0.03f));
}

// The door's own origin is the hinge and the panel runs from there back to z = -1.1, so turning
// this object swings the door. The side is -1 for left and 1 for right and mirrors the position
// and the handle.
GameObject* MakeDoor(GameObject& root, const char* name, float side, const Color& paint) {
    // Hinged at its front edge; the collider carries the door's name.
    GameObject* door = kit::Anchor(root.transform(), name, Vector3(side * 0.86f, 0.72f, 0.35f));
    kit::Box(door->transform(), "Panel", paint, Vector3(0, 0, -0.55f), Vector3(0.06f, 0.62f, 1.1f));
    kit::Box(door->transform(), "Handle", kChrome, Vector3(side * 0.035f, 0.12f, -0.95f), Vector3(0.02f, 0.03f, 0.12f));
    auto* c = door->AddComponent<BoxCollider>();
    c->SetCenter(Vector3(0, 0, -0.55f));
    c->SetSize(Vector3(0.08f, 0.62f, 1.1f));
    return door;
}

// The car's behaviour, engine sound and wheel models with their skid sounds.
void AddCarBehaviour(const CarParts& parts) {
    GameObject& root = *parts.root;
    const SoundSet& sounds = Sounds();
    auto* engine = root.AddComponent<AudioSource>();
    engine->loop = true;
    engine->minDistance = kEngineRange;
    auto* car = root.AddComponent<CarController>();
    car->FL = parts.FL;
    car->FR = parts.FR;
    car->BL = parts.BL;
    car->BR = parts.BR;
    car->Motor = kMotor;
    car->Steer = kSteer;
    car->Brake = kBrake;
    car->MaxSpeed = kMaxRpm;
    car->BackSpeed = kBackRpm;
    car->CenterMASS = kDrivenCentreOfMass;
    car->sheet1 = parts.sheet1;
    car->Particle1 = parts.Particle1;
    car->OK = parts.OK;
    car->Destroyed = parts.Destroyed;
    car->Bonnet = parts.Bonnet;
    car->LDoor = parts.LDoor;
    car->RDoor = parts.RDoor;
    car->LeftRay = parts.LeftRay;
    car->RightRay = parts.RightRay;
    car->NormalEngine = sounds.carIdle;
    car->RunEngine = sounds.carDrive;
    car->crash = sounds.crash;
    car->blast = sounds.explosion;
    car->metal = {sounds.metalHit1, sounds.metalHit2, sounds.metalHit3};
    car->distanceToAppear = kAppearDistance;
    // The ground under the car: everything but cars, characters and what rays skip.
    car->layerMask = ~((1 << kIgnoreRaycastLayer) | (1 << 8) | (1 << 10) | (1 << kVehicleLayer));
    // The order must be that of wheelModels, because index i pairs a model with its physics wheel;
    // a swap would make a wheel turn and sink with another one.
    const WheelCollider* physics[] = {parts.FL, parts.FR, parts.BL, parts.BR};
    for (size_t i = 0; i < parts.wheelModels.size() && i < 4; ++i) {
        GameObject* model = parts.wheelModels[i];
        auto* align = model->AddComponent<WheelAlign>();
        align->CorrespondingCollider = const_cast<WheelCollider*>(physics[i]);
        align->rigid = parts.body;
        auto* skid = model->AddComponent<AudioSource>();
        skid->minDistance = kSkidRange;
        align->audioSource = skid;
        align->skidSound = sounds.skid;
    }
}

// A static inside a function is constructed on first use, whatever the order in which other
// statics start. A std::map does not move its entries, so references given out by CarTemplate stay
// valid as colours are added.
std::map<uint32_t, PrefabRef>& CarCache() {
    static std::map<uint32_t, PrefabRef> cache;
    return cache;
}
}  // namespace

CarParts BuildCar(GameObject& root, const Color& paint) {
    CarParts parts;
    parts.root = &root;
    root.SetName("Car");
    root.SetTag("CAR");
    // The body first, so that the colliders below join it.
    auto* body = root.AddComponent<Rigidbody>();
    body->SetMass(kCarMass);
    body->SetCenterOfMass(kCentreOfMass);
    body->SetAngularDrag(0.5f);
    parts.body = body;
    auto* chassis = root.AddComponent<BoxCollider>();
    chassis->SetCenter(kChassisCentre);
    chassis->SetSize(kChassisSize);
    auto* cabin = root.AddComponent<BoxCollider>();
    cabin->SetCenter(kCabinCentre);
    cabin->SetSize(kCabinSize);

    // The two bodies are siblings in the same place, with the intact one shown at first. The
    // bonnet and the doors hang on the root instead, so hiding OK does not hide them.
    parts.OK = kit::Anchor(root.transform(), "OK", Vector3::zero());
    BuildBody(parts.OK->transform(), paint, false);
    parts.Destroyed = kit::Anchor(root.transform(), "Destroyed", Vector3::zero());
    BuildBody(parts.Destroyed->transform(), paint, true);
    parts.Destroyed->SetActive(false);

    parts.Bonnet = kit::Box(root.transform(), "Bonnet", paint, Vector3(0, 0.76f, 1.45f), Vector3(1.6f, 0.06f, 1.2f));
    parts.LDoor = MakeDoor(root, "door_lf_ok", -1.0f, paint);
    parts.RDoor = MakeDoor(root, "door_rf_ok", 1.0f, paint);

    parts.FL = MakeWheel(root, "FL", -kTrack, kWheelBase);
    parts.FR = MakeWheel(root, "FR", kTrack, kWheelBase);
    parts.BL = MakeWheel(root, "BL", -kTrack, -kWheelBase);
    parts.BR = MakeWheel(root, "BR", kTrack, -kWheelBase);
    parts.wheelModels = {MakeWheelModel(root, "WheelFL", -kTrack, kWheelBase),
                         MakeWheelModel(root, "WheelFR", kTrack, kWheelBase),
                         MakeWheelModel(root, "WheelBL", -kTrack, -kWheelBase),
                         MakeWheelModel(root, "WheelBR", kTrack, -kWheelBase)};

    // The driver sits low: his feet under the dashboard, his head under the roof.
    parts.sheet1 = kit::Anchor(root.transform(), "sheet1", Vector3(-0.38f, -0.3f, -0.1f))->transform();
    // The rays start just inside the cabin walls and their forward axis is turned by 90 degrees,
    // to -x on the left and to +x on the right, so each looks out of its own side.
    parts.LeftRay = kit::Anchor(root.transform(), "LeftRay", Vector3(-0.7f, 0.9f, -0.1f), Quaternion::Euler(0, -90, 0))->transform();
    parts.RightRay = kit::Anchor(root.transform(), "RightRay", Vector3(0.7f, 0.9f, -0.1f), Quaternion::Euler(0, 90, 0))->transform();
    parts.Particle1 = kit::Anchor(root.transform(), "Particle1", Vector3(0, 0.9f, 1.6f));
    for (int k = 0; k < 3; ++k)
        kit::Part(parts.Particle1->transform(), "Puff", kit::UnitSphere(), kit::Translucent(Color(0.2f, 0.2f, 0.2f, 0.5f)),
                  Vector3(0.1f * k, 0.4f + 0.5f * k, -0.1f * k), Vector3::one() * (0.4f + 0.3f * k));
    parts.Particle1->SetActive(false);
    // Waits until all children exist. The controller's ground mask leaves this layer out, so a
    // part missed here could pass for ground.
    SetLayerDeep(&root, kVehicleLayer);
    // Has to follow everything above: it copies the pointers out of parts, and one still unset
    // would reach the controller as null.
    AddCarBehaviour(parts);
    return parts;
}

// A child that is missing leaves its pointer null, so callers must check. wheelModels skips a
// missing model, so its order matches FL, FR, BL, BR when all four are present. The lookup depends
// on names alone, so it needs nothing kept from the time of building.
CarParts FindCarParts(GameObject& root) {
    CarParts parts;
    parts.root = &root;
    parts.body = root.GetComponent<Rigidbody>();
    Transform* t = root.transform();
    auto wheel = [t](const char* name) -> WheelCollider* {
        Transform* w = t->Find(name);
        return w ? w->gameObject()->GetComponent<WheelCollider>() : nullptr;
    };
    parts.FL = wheel("FL");
    parts.FR = wheel("FR");
    parts.BL = wheel("BL");
    parts.BR = wheel("BR");
    for (const char* n : {"WheelFL", "WheelFR", "WheelBL", "WheelBR"})
        if (Transform* w = t->Find(n)) parts.wheelModels.push_back(w->gameObject());
    auto object = [t](const char* name) -> GameObject* {
        Transform* x = t->Find(name);
        return x ? x->gameObject() : nullptr;
    };
    parts.OK = object("OK");
    parts.Destroyed = object("Destroyed");
    parts.Bonnet = object("Bonnet");
    parts.LDoor = object("door_lf_ok");
    parts.RDoor = object("door_rf_ok");
    parts.sheet1 = t->Find("sheet1");
    parts.LeftRay = t->Find("LeftRay");
    parts.RightRay = t->Find("RightRay");
    parts.Particle1 = object("Particle1");
    return parts;
}

PlayerCarHandle* AddPlayerCarHandle(GameObject& player, GameObject* controls, float waterLevel) {
    auto* handle = player.AddComponent<PlayerCarHandle>();
    handle->WaterLevel = waterLevel;
    if (!controls) return handle;
    Transform* t = controls->transform();
    if (Transform* enter = t->Find("CarEnter")) handle->EnterButton = enter->gameObject();
    if (Transform* exit = t->Find("CarExit")) handle->carControlRig.emplace_back(exit->gameObject());
    for (const char* name : kFootButtons)
        if (Transform* b = t->Find(name)) handle->playerControlRig.emplace_back(b->gameObject());
    return handle;
}

const PrefabRef& CarTemplate() { return CarTemplate(Color(0.75f, 0.1f, 0.1f)); }

const PrefabRef& CarTemplate(const Color& paint) {
    // Packs the colour into one integer, with the first byte lowest: bytes 200, 16, 32 give
    // 0x2010C8. Alpha is not part of the key, and two paints that come to the same bytes share one
    // template.
    const uint32_t key = static_cast<uint32_t>(paint.byte(0)) | static_cast<uint32_t>(paint.byte(1)) << 8 |
                         static_cast<uint32_t>(paint.byte(2)) << 16;
    auto& cache = CarCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // The paint is captured by value, so the recipe does not depend on the caller's colour staying
    // alive.
    PrefabRef prefab = Prefab::Make("Car", [paint](GameObject& root) {
        BuildCar(root, paint);
        kit::SetDrawDistance(root, kit::kCarDrawDistance);
    });
    return cache.emplace(key, std::move(prefab)).first->second;
}

const PrefabRef& AircraftTemplate() {
    static const PrefabRef prefab = Prefab::Make("AirCraft", [](GameObject& root) {
        const Color hull(0.55f, 0.58f, 0.55f), dark(0.3f, 0.32f, 0.3f), glass(0.1f, 0.15f, 0.2f);
        // Lays the upright cylinder along z: the fuselage, 26 m long, runs from z = -13 to 13, and
        // the nose sphere is centred on its front end.
        const Quaternion alongZ = Quaternion::Euler(90, 0, 0);
        Transform* t = kit::Anchor(root.transform(), "Model", Vector3::zero())->transform();
        kit::Part(t, "Fuselage", kit::UnitCylinder(), kit::Shaded(hull), Vector3(0, 0, 0), Vector3(4.2f, 26.0f, 4.2f), alongZ);
        kit::Part(t, "Nose", kit::UnitSphere(), kit::Shaded(hull), Vector3(0, -0.2f, 13.0f), Vector3(4.0f, 3.8f, 5.0f));
        kit::Box(t, "Cockpit", glass, Vector3(0, 1.2f, 14.2f), Vector3(2.4f, 0.9f, 1.6f), Quaternion::Euler(-20, 0, 0));
        kit::Part(t, "TailCone", kit::UnitCone(), kit::Shaded(hull), Vector3(0, 0.6f, -13.0f), Vector3(3.8f, 8.0f, 3.0f),
                  Quaternion::Euler(-95, 0, 0));
        kit::Box(t, "Wing", hull, Vector3(0, 1.9f, 1.5f), Vector3(40.0f, 0.5f, 4.2f));
        kit::Box(t, "Stabiliser", hull, Vector3(0, 2.2f, -18.5f), Vector3(14.0f, 0.35f, 3.0f));
        kit::Box(t, "Fin", hull, Vector3(0, 6.0f, -18.5f), Vector3(0.4f, 7.0f, 4.0f));
        for (float x : {-13.0f, -6.5f, 6.5f, 13.0f}) {
            kit::Part(t, "Engine", kit::UnitCylinder(), kit::Shaded(dark), Vector3(x, 1.4f, 3.6f), Vector3(1.5f, 4.0f, 1.5f), alongZ);
            kit::Box(t, "Propeller", Color(0.1f, 0.1f, 0.1f), Vector3(x, 1.4f, 5.7f), Vector3(4.2f, 0.3f, 0.1f));
            kit::Box(t, "Propeller", Color(0.1f, 0.1f, 0.1f), Vector3(x, 1.4f, 5.7f), Vector3(0.3f, 4.2f, 0.1f));
        }
        kit::Box(t, "Ramp", dark, Vector3(0, -1.5f, -11.0f), Vector3(3.0f, 0.2f, 4.0f), Quaternion::Euler(-15, 0, 0));
        kit::Anchor(root.transform(), "Door", Vector3(0, -1.2f, -12.5f));
        GameObject* clouds = kit::Anchor(root.transform(), "cloudPar", Vector3::zero());
        for (int k = 0; k < 6; ++k) {
            // 1.047 is a sixth of a full turn in radians, so the clouds form a ring of radius 45 m
            // whose centre lies 30 m ahead. Heights repeat in threes: -20, -12 and -4 m. For k = 1
            // the cloud is near (22.5, -12, 69).
            const float a = k * 1.047f;
            kit::Part(clouds->transform(), "Cloud", kit::UnitSphere(), kit::Translucent(Color(1.0f, 1.0f, 1.0f, 0.35f)),
                      Vector3(std::cos(a) * 45.0f, -20.0f + 8.0f * (k % 3), std::sin(a) * 45.0f + 30.0f),
                      Vector3(30.0f, 10.0f, 22.0f));
        }
        // Default ray casts skip this layer, so they pass through the plane and its clouds.
        SetLayerDeep(&root, kIgnoreRaycastLayer);
    });
    return prefab;
}

}  // namespace content
