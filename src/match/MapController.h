#pragma once
// MapController: the minimap and its full-map view: follows the player, turns with the camera, zooms,
// and hands out markers for bots, world points and the aircraft (map x = world x, map y = world z).
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class GameController;

class MapController : public Behaviour {
public:
    /// Found at start by the object name "GameController".
    Ref<GameController> game;
    /// World point shown at the centre of the full map.
    Ref<Transform> worldCenter;
    /// The scaled group holding the picture and every marker; its scale is the zoom.
    Ref<RectTransform> MainGroup;
    /// The map picture; moved so that the player is at the centre of the small map.
    Ref<RectTransform> Map;
    /// The rotating pivot of the small map.
    Ref<RectTransform> center;
    /// Marker templates (inactive) and the player's marker.
    Ref<RectTransform> EnemyDot;
    Ref<RectTransform> playerDot;
    Ref<RectTransform> AirIcon;
    /// Zone clock and warning, shown only on the small map, and the clock's text.
    Ref<GameObject> ZoneWarning;
    Ref<Text> time;
    /// The next safe circle and the current wall (placed by the zone).
    Ref<RectTransform> ZoneCircle;
    Ref<RectTransform> RedCircle;
    /// The chain of target circles of the safe zone, outermost first.
    std::vector<Ref<RectTransform>> RedZones;
    /// Scale of MainGroup on the small map and on the full map.
    Vector3 defaultSize{0.3f, 0.3f, 0.0f};
    Vector3 maximizeSize{0.63f, 0.63f, 0.0f};
    /// Pivot rotation (Euler degrees) when the map does not turn and on the full map.
    Vector3 defaultRotation;
    /// The small map turns with the camera.
    bool CanRotate = true;
    /// Size factor of the player's marker that stays constant on screen.
    float playerDotSize = 2.0f;
    double minZoom = 0.4;
    double maxZoom = 1.3;
    /// The full map is shown.
    bool BigMap = false;
    /// The aircraft marker once made.
    Ref<RectTransform> Air;
    /// Zoom of the small map, restored when leaving the full map.
    Vector3 lastScale;
    /// Size of the view on the small and the full map (canvas units).
    Vector2 smallViewSize{380.0f, 240.0f};
    Vector2 bigViewSize{1000.0f, 1000.0f};

    void Start() override;
    void Update() override;

    /// A new marker copied from EnemyDot under the same parent, active.
    RectTransform* getNewDot();
    /// A new aircraft marker copied from AirIcon, also kept in Air.
    RectTransform* getNewAir();
    /// Toggles between the small and the full map.
    void FullSize();
    /// One zoom step (ignored on the full map); a step may end slightly beyond a limit.
    void SetSize(float v);
    RectTransform* GetMain() const { return MainGroup.get(); }

private:
    Ref<Transform> camera_;
    Ref<Transform> player_;
    // Where the small view sits (its anchors, pivot and position), restored after the full map.
    Vector2 smallAnchor_, smallPivot_, smallPosition_;
    bool placed_ = false;
    bool warningShown_ = true;
    int sibling_ = -1;
};
