#pragma once
// The match HUD's layout on the 1280x720 reference canvas (kept whole on every screen shape): the
// minimap with the zone clock top left, the labelled counters top right, the pause button and the
// kill feed top centre (the deathmatch scores beside the pause button), and the pause panel.
#include <functional>

#include "platform/core/Core.h"
#include "platform/ui/Text.h"

namespace content {

/// Where the HUD's parts sit (reference units; anchors at the screen's corners and edges).
namespace hud {
constexpr float kMargin = 16.0f;
constexpr float kMinimapWidth = 380.0f, kMinimapHeight = 240.0f;
constexpr float kStatsWidth = 220.0f, kStatsRow = 30.0f, kStatsGap = 4.0f;
constexpr float kFeedWidth = 400.0f, kFeedRow = 28.0f;
constexpr float kFeedTop = 95.0f;      // below the pause button
constexpr float kFeedTopTdm = 136.0f;  // below the deathmatch clock
}  // namespace hud

struct HudTexts {
    Text* EnemyCounter = nullptr;
    Text* Kill = nullptr;
    Text* level = nullptr;
    Text* coin = nullptr;
    // Team deathmatch.
    Text* BlueText = nullptr;
    Text* RedText = nullptr;
    Text* TimerText = nullptr;
    Text* tdmKill = nullptr;
};

/// The counters top right, each with its label: "ALIVE" and "KILLS" (battle royale; the deathmatch
/// shows its own kill counter), "RANK" and the rank points; in team deathmatch the two scores beside
/// the pause button and the clock below it.
HudTexts BuildHudStats(Transform* hud, bool teamDeathmatch);

/// The kill feed's parent top centre (rows stack downwards); returns it.
GameObject* BuildKillFeedArea(Transform* hud, bool teamDeathmatch);
/// One row of the kill feed (inactive): killer, weapon icon, victim on a dark strip.
const PrefabRef& KillFeedRow();

/// Puts the panels of the weapon and loot HUDs in their places: the bag button under the counters,
/// the pickup list left of the view's centre below the kill feed's height, the health bar above the
/// weapon slots.
void ArrangeHud(Transform* hud);

/// The pause panel (hidden): RESUME and EXIT, and the graphics quality (LOW .. ULTRA) applied on
/// resume. `onQuality` receives the chosen level.
struct PausePanel {
    GameObject* panel = nullptr;
    GameObject* resume = nullptr;
    GameObject* exit = nullptr;
    Text* qualityLabel = nullptr;  // "GRAPHICS: HIGH"
};
/// With `onSettings` / `onHelp` it also has SETTINGS and HELP buttons.
PausePanel BuildPausePanel(Transform* hud, std::function<void()> onResume, std::function<void()> onExit,
                           std::function<void(int)> onQuality, std::function<void()> onSettings = nullptr,
                           std::function<void()> onHelp = nullptr);

}  // namespace content
