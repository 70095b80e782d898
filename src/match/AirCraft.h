#pragma once
// AirCraft: the transport aircraft of the drop phase. Crosses the map once with the player aboard,
// then returns every minute as a supply aircraft that drops a crate where the player stood when the
// flight began. Only the first flight shows on the minimap.
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"

class MapController;

class AirCraft : public Behaviour {
public:
    /// Current speed, metres per second.
    float speed = 60.0f;
    /// Speed of the supply flights.
    float AirDropspeed = 100.0f;
    /// Seconds between leaving the map and the next supply flight.
    float AirDropPauseTime = 60.0f;
    /// Centre of the map; a flight ends DetroyOD metres from it (3D distance).
    Ref<Transform> MapCenter;
    float DetroyOD = 5000.0f;
    /// Supply crate template.
    PrefabRef AirDrop;
    /// Cloud particles around the first flight; destroyed when it ends.
    Ref<GameObject> cloudPar;
    /// Found at start.
    Ref<MapController> Map;
    /// The aircraft's minimap marker.
    Ref<RectTransform> ownDot;
    /// Parent of the flight start points, and the start points (the parent itself at index 0).
    Ref<Transform> AirSpwningPoints;
    std::vector<Ref<Transform>> t;
    /// Flights finished.
    int Count = 0;
    /// The player (looked up by tag for supply flights).
    Ref<Transform> player;
    /// The crate of this flight has been dropped.
    bool droped = false;
    /// The supply flight's aim point and the current distance to it.
    Vector3 playerPos;
    float dist = 0.0f;
    /// The model that is hidden between flights (null: nothing to hide).
    Ref<GameObject> model;

    void Start() override;
    void Update() override;

    /// Starts the next supply flight (after the pause).
    void ReStart();
    /// Whether the aircraft is flying (false during the pause between flights).
    bool flying() const { return flying_; }

private:
    void CollectPoints(Transform* point);
    void PlaceAtRandomStart();
    bool flying_ = true;
};
