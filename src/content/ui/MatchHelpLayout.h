#pragma once
// The match's helpers for the player: the hint panel and its trigger areas, the help pages, the name
// labels over bots and the landmarks marked on the minimap.
#include <string>
#include <vector>

#include "platform/core/Core.h"

class HintManagement;
class MapMasurePoint;
class NameTagBoard;
class Tutorial;

namespace content {
/// Every language key the hints and help pages use.
const std::vector<std::string>& MatchHelpKeys();
/// The hidden hint panel "HintPanel" (a strip with a text) under the HUD.
GameObject* BuildHintPanel(Transform* hud);
/// A trigger sphere at `at` showing the text of `key` in `panel` while the player stands in it.
HintManagement* AddHintArea(Scene& scene, GameObject* panel, const Vector3& at, float radius, const std::string& key);
/// The help pages over the HUD ("HelpPages": pages that fade in turn, with a NEXT button).
Tutorial* BuildHelpPages(Transform* hud);
/// The name labels over bots ("NameTags", drawn under the rest of the HUD).
NameTagBoard* BuildNameTags(Transform* hud);
/// A landmark "name" at `at` with its marker on the minimap.
MapMasurePoint* AddMapMeasurePoint(Scene& scene, const std::string& name, const Vector3& at);
}  // namespace content
