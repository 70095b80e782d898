#include "match/MatchCursor.h"

#include "match/MapController.h"
#include "platform/input/Controls.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace {
const char* const kTouchSetting = "TouchControls";
// Buttons under these stay up while playing and do not need a free pointer.
const char* const kPlayingRoots[] = {"MiniMap", "EditableControl", "PerachuteRIG"};

bool UnderPlayingRoot(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        for (const char* name : kPlayingRoots)
            if (t->gameObject()->name() == name) return true;
    return false;
}
}  // namespace

void MatchCursor::CollectButtons(bool wholeScene) {
    std::vector<Button*> found;
    if (wholeScene || !hud_) found = Object::FindObjectsOfType<Button>(true);
    else found = hud_->GetComponentsInChildren<Button>(true);
    if (wholeScene || !hud_) {
        buttons_.clear();
        for (Button* b : found)
            if (!UnderPlayingRoot(b->gameObject())) buttons_.emplace_back(b);
        return;
    }
    for (Button* b : found) {
        if (UnderPlayingRoot(b->gameObject())) continue;
        bool known = false;
        for (const auto& k : buttons_) known = known || k.get() == b;
        if (!known) buttons_.emplace_back(b);
    }
}

bool MatchCursor::CachedInterfaceOpen() const {
    for (const auto& b : buttons_)
        if (b && b->isActiveAndEnabled()) return true;
    return false;
}

void MatchCursor::Start() {
    map_ = Object::FindObjectOfType<MapController>();
    if (GameObject* hud = GameObject::Find("ScreenHUD")) hud_ = hud;
}

void MatchCursor::Update() {
    // Interfaces made later (the inventory, adverts) join the list on the next scan.
    if (frame_ % sceneScanEvery == 0) CollectButtons(true);
    else if (frame_ % rescanEvery == 0) CollectButtons(false);
    if (frame_++ % checkEvery == 0) interfaceOpen_ = CachedInterfaceOpen();
    const bool touch = Controls::touchUsed() || PlayerPrefs::GetInt(kTouchSetting) == 1;
    for (const auto& group : touchControls) {
        if (!group) continue;
        group->alpha = touch ? 1.0f : 0.0f;
        group->blocksRaycasts = touch;
        group->interactable = touch;
    }
    const bool bigMap = map_ && map_->BigMap;
    const bool capture = !touch && !interfaceOpen_ && !bigMap && Time::timeScale() > 0.0f;
    if (capture != Controls::mouseCaptured() || frame_ == 1) Controls::SetMouseCaptured(capture);
    if (mapTapArea) mapTapArea->raycastTarget = !capture;
}

void MatchCursor::OnDisable() { Controls::SetMouseCaptured(false); }
