#include "match/MatchCursor.h"

#include "match/MapController.h"
#include "platform/input/Controls.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Graphic.h"

namespace {
const char* const kTouchSetting = "TouchControls";
}  // namespace

void MatchCursor::Start() {
    map_ = Object::FindObjectOfType<MapController>();
    if (GameObject* hud = GameObject::Find("ScreenHUD")) hud_ = hud;
    FindPanels();
}

void MatchCursor::FindPanels() {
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

void MatchCursor::Update() {
    if (++frame_ % rescanEvery == 0 && found_.size() < panels.size()) FindPanels();
    const bool touch = Controls::touchUsed() || PlayerPrefs::GetInt(kTouchSetting) == 1;
    for (const auto& group : touchControls) {
        if (!group) continue;
        group->alpha = touch ? 1.0f : 0.0f;
        group->blocksRaycasts = touch;
        group->interactable = touch;
    }
    const bool bigMap = map_ && map_->BigMap;
    const bool capture = !touch && !PanelOpen() && !bigMap && Time::timeScale() > 0.0f;
    if (capture != Controls::mouseCaptured() || frame_ == 1) Controls::SetMouseCaptured(capture);
    if (mapTapArea) mapTapArea->raycastTarget = !capture;
}

void MatchCursor::OnDisable() { Controls::SetMouseCaptured(false); }
