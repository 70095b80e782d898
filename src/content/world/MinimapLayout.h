#pragma once
// MinimapLayout: the parts of the in-match minimap as the scene lays them out, for the minimap
// and the safe zone to pick up: one map unit is one metre, map x = world x, map y = world z.
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class MinimapLayout : public Behaviour {
public:
    /// World point shown at the centre of the full map.
    Ref<Transform> worldCenter;
    /// The scaled group holding the picture and every marker (its scale is the zoom).
    Ref<RectTransform> MainGroup;
    /// The map picture; its children are the markers, placed at (world x, world z).
    Ref<RectTransform> Map;
    /// The rotating pivot of the small map.
    Ref<RectTransform> center;
    /// Marker templates (inactive) and the player's marker.
    Ref<RectTransform> EnemyDot;
    Ref<RectTransform> playerDot;
    Ref<RectTransform> AirIcon;
    /// Zone clock and warning of the small map, and the clock's text.
    Ref<GameObject> ZoneWarning;
    Ref<Text> time;
    /// The next safe circle and the current wall.
    Ref<RectTransform> ZoneCircle;
    Ref<RectTransform> RedCircle;
    /// The chain of target circles, outermost first: width = diameter in metres, position = centre.
    std::vector<Ref<RectTransform>> RedZones;
    /// Metres the picture covers along each side.
    float mapSize = 1600.0f;
};
