/*
 * Decides each frame between touch and mouse play, and sets the controls' visibility and the
 * pointer capture to match. Start finds the map, the HUD and its panels; Update looks again for
 * panels that did not exist yet. Capture is worked out afresh from the current state, so closing a
 * panel or the map takes the pointer back without any event.
 */
#include "match/MatchCursor.h"

#include "match/MapController.h"
#include "platform/input/Controls.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchLookPad.h"
#include "platform/ui/TouchStick.h"

namespace {
const char* const kTouchSetting = "TouchControls";
}  // namespace

void MatchCursor::Start() {
    map_ = Object::FindObjectOfType<MapController>();
    if (GameObject* hud = GameObject::Find("ScreenHUD")) hud_ = hud;
    FindPanels();
}

void MatchCursor::FindPanels() {
    // Rebuilt from nothing, so a repeated search adds no duplicates.
    found_.clear();
    if (!hud_) return;
    for (const std::string& name : panels)
        if (Transform* t = hud_->transform()->FindDeep(name)) found_.emplace_back(t->gameObject());
}

bool MatchCursor::PanelOpen() const {
    for (const auto& panel : found_)
        if (panel && panel->activeInHierarchy()) return true;
    return false;
}

void MatchCursor::ShowControls(bool show) {
    if (!controlsRoot) return;
    std::vector<GameObject*> controls;
    for (auto* b : controlsRoot->GetComponentsInChildren<TouchButton>(true)) controls.push_back(b->gameObject());
    for (auto* s : controlsRoot->GetComponentsInChildren<TouchStick>(true)) controls.push_back(s->gameObject());
    for (auto* p : controlsRoot->GetComponentsInChildren<TouchLookPad>(true)) controls.push_back(p->gameObject());
    for (GameObject* go : controls) {
        // The weapon slots and the aid kit tell the mouse player what he carries: they stay in
        // sight, only out of the pointer's way.
        bool keep = false;
        for (const std::string& name : shownToMouse) keep = keep || go->name() == name;
        if (keep) {
            // Only the pointer response changes here; the picture stays visible.
            for (Graphic* g : go->GetComponents<Graphic>()) g->raycastTarget = show;
            continue;
        }
        // Everything drawn on a hidden control goes with it (its icon, the stick's handle, the aura's
        // ring and count), or it floats where the control was.
        for (Graphic* g : go->GetComponentsInChildren<Graphic>(true)) g->SetEnabled(show);
    }
}

void MatchCursor::Update() {
    // The search repeats every rescanEvery frames until each listed panel is found. rescanEvery
    // must not be 0, as it is a divisor.
    if (++frame_ % rescanEvery == 0 && found_.size() < panels.size()) FindPanels();
    const bool touch = Controls::touchUsed() || PlayerPrefs::GetInt(kTouchSetting) == 1;
    for (const auto& group : touchControls) {
        if (!group) continue;
        group->alpha = touch ? 1.0f : 0.0f;
        group->blocksRaycasts = touch;
        group->interactable = touch;
    }
    // shown_ starts at -1, which matches neither 0 nor 1, so the first frame always applies the
    // state. Later the child search runs only on a change.
    if (static_cast<int>(touch) != shown_) {
        ShowControls(touch);
        shown_ = touch ? 1 : 0;
    }
    const bool bigMap = map_ && map_->BigMap;
    // A time scale of 0 means the game is paused, which frees the pointer even if no listed panel
    // is open.
    const bool capture = !touch && !PanelOpen() && !bigMap && Time::timeScale() > 0.0f;
    if (capture != Controls::mouseCaptured() || frame_ == 1) Controls::SetMouseCaptured(capture);
    if (mapTapArea) mapTapArea->raycastTarget = !capture;
}

// Releases the pointer, since Update no longer runs to do it.
void MatchCursor::OnDisable() { Controls::SetMouseCaptured(false); }
