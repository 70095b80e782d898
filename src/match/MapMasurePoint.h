#pragma once
// MapMasurePoint: a world object with a marker on the minimap that follows it.
#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"

class MapMasurePoint : public Behaviour {
public:
    /// Reference point used only while laying the scene out.
    Ref<Transform> Zon;
    /// Scale of the marker on the map.
    float scale = 1.0f;
    /// The marker taken from the minimap.
    Ref<RectTransform> dot;

    void Start() override;
    void Update() override;
};
