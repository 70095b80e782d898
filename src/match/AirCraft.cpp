/*
 * Flies the aircraft straight along its forward axis until it is DetroyOD from the centre, pauses,
 * and sends it out again from a random start point. Update does the flying and ends the flight;
 * ReStart, invoked after the pause, aims the next one. Count tells the first flight (0) from the
 * supply flights, and flying_ keeps Update idle in between.
 */
#include "match/AirCraft.h"

#include "match/MapController.h"

namespace {
constexpr float kDropDistance = 100.0f;   // metres from the aim point at which the crate falls
constexpr int kSupplyMinHeight = 500;     // supply flights fly at a whole height in [500, 600)
constexpr int kSupplyMaxHeight = 600;
constexpr float kMarkerSize = 2.0f;       // the marker's scale times the map's zoom stays this
}  // namespace

void AirCraft::Start() {
    if (!Map) Map = Object::FindObjectOfType<MapController>();
    if (Map) ownDot = Map->getNewAir();
    t.clear();
    if (AirSpwningPoints) CollectPoints(AirSpwningPoints.get());
    PlaceAtRandomStart();
}

// Depth first with the parent ahead of its children, so the root lands at index 0 and nested
// points are included.
void AirCraft::CollectPoints(Transform* point) {
    t.emplace_back(point);
    for (int k = 0; k < point->childCount(); ++k) CollectPoints(point->GetChild(k));
}

void AirCraft::PlaceAtRandomStart() {
    if (t.size() < 2) {
        Debug::LogWarning("AirCraft: no flight start points; the aircraft flies from where it stands");
        return;
    }
    // Draws from 1 because index 0 is the parent; with four entries the draw is 1, 2 or 3.
    Transform* start = t[static_cast<size_t>(Random::Range(1, static_cast<int>(t.size())))].get();
    if (start) transform()->SetPositionAndRotation(start->position(), start->rotation());
}

void AirCraft::Update() {
    if (!flying_) return;
    transform()->SetPosition(transform()->position() + transform()->forward() * speed * Time::deltaTime());
    const Vector3 pos = transform()->position();
    if (ownDot && Map && Map->MainGroup) {
        const Vector3 s = Map->MainGroup->transform()->localScale();
        ownDot->anchoredPosition = Vector2(pos.x, pos.z);
        ownDot->transform()->SetLocalRotation(Quaternion::Euler(0, 0, -transform()->eulerAngles().y));
        // At a map zoom of 4 the scale becomes 0.5; the test keeps a zero zoom out of the
        // division.
        if (s.x != 0.0f && s.y != 0.0f) ownDot->transform()->SetLocalScale(Vector3(kMarkerSize / s.x, kMarkerSize / s.y, 1));
    }
    if (Count > 0 && !droped) {
        dist = Vector3::Distance(pos, playerPos);
        if (dist <= kDropDistance) {
            if (AirDrop) Object::Instantiate(AirDrop, pos, Quaternion::identity());
            droped = true;
            Debug::Log("aircraft: supply crate dropped at ", static_cast<int>(pos.x), ", ", static_cast<int>(pos.z));
        }
    }
    const Vector3 centre = MapCenter ? MapCenter->position() : Vector3::zero();
    if (Vector3::Distance(pos, centre) >= DetroyOD) {
        if (Count == 0 && cloudPar) Object::Destroy(cloudPar.get());
        Count += 1;
        // Makes Update return at its first line, so the pause is scheduled once per flight.
        flying_ = false;
        if (model) model->SetActive(false);
        if (ownDot) ownDot->gameObject()->SetActive(false);
        Invoke("ReStart", [this] { ReStart(); }, AirDropPauseTime);
    }
}

void AirCraft::ReStart() {
    if (ownDot) ownDot->gameObject()->SetActive(false);  // supply flights stay off the minimap
    if (model) model->SetActive(true);
    if (GameObject* p = GameObject::FindWithTag("Player")) player = p->transform();
    droped = false;
    speed = AirDropspeed;
    playerPos = player ? player->position() : Vector3::zero();
    PlaceAtRandomStart();
    Vector3 pos = transform()->position();
    pos.y = static_cast<float>(Random::Range(kSupplyMinHeight, kSupplyMaxHeight));
    transform()->SetPosition(pos);
    // Aiming at the aircraft's own height keeps the flight level. This must follow the height
    // draw, which must follow PlaceAtRandomStart, as that overwrites the position.
    playerPos.y = pos.y;
    transform()->LookAt(playerPos);
    flying_ = true;
}
