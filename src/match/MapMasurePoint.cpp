/*
 * Takes a marker from the minimap at start, then copies this object's position, heading and scale
 * to it each frame; without a map it stays idle.
 */
#include "match/MapMasurePoint.h"

#include "match/MapController.h"

void MapMasurePoint::Start() {
    if (MapController* map = Object::FindObjectOfType<MapController>()) dot = map->getNewDot();
}

void MapMasurePoint::Update() {
    if (!dot) return;
    const Vector3 p = transform()->position();
    dot->anchoredPosition = Vector2(p.x, p.z);
    dot->transform()->SetLocalRotation(Quaternion::Euler(0, 0, -transform()->eulerAngles().y));
    dot->transform()->SetLocalScale(Vector3(scale, scale, 1.0f));
}
