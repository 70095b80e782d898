#pragma once
// MatchCursor: who owns the pointer during a match. A mouse player's cursor is captured for looking
// while playing and let go whenever a menu-like panel is open (pause, rewards, adverts, inventory,
// layout editor) or the full map shows; the touch controls appear once the screen is touched (or when
// the "TouchControls" setting asks for them).
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/CanvasGroup.h"

class MapController;
class Graphic;

class MatchCursor : public Behaviour {
public:
    /// Touch-only groups (hidden whole for mouse players), and the touch controls' root, whose
    /// buttons, stick and look pad hide their own pictures for mouse players while what hangs on
    /// them (weapon panels, counts, the health bar) stays.
    std::vector<Ref<CanvasGroup>> touchControls;
    Ref<GameObject> controlsRoot;
    /// Touch buttons that stay in sight for mouse players (what they show matters to everybody).
    std::vector<std::string> shownToMouse = {"Weapon0", "Weapon1", "Weapon2", "Aidkit"};
    /// The minimap's own tap area (the full map for fingers and a free pointer).
    Ref<Graphic> mapTapArea;
    /// Panels under the HUD that need a free pointer while they show.
    std::vector<std::string> panels = {"PausePanel",      "RewardPanel",   "AdPanel",   "InventoryScreen",
                                       "LevelFinished",   "LevelLose",     "SettingMenu", "ControlLayoutEditor"};
    /// Frames between looks for panels made later.
    int rescanEvery = 120;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    /// Whether one of the panels shows now.
    bool PanelOpen() const;

private:
    void FindPanels();
    void ShowControls(bool show);
    int shown_ = -1;  // -1 not yet decided
    std::vector<Ref<GameObject>> found_;
    Ref<MapController> map_;
    Ref<GameObject> hud_;
    int frame_ = 0;
};
