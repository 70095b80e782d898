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

bool MatchCursor::InterfaceOpen() {
    for (Button* b : Object::FindObjectsOfType<Button>())
        if (b->isActiveAndEnabled() && !UnderPlayingRoot(b->gameObject())) return true;
    return false;
}

void MatchCursor::Start() { map_ = Object::FindObjectOfType<MapController>(); }

void MatchCursor::Update() {
    if (frame_++ % checkEvery == 0) interfaceOpen_ = InterfaceOpen();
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
