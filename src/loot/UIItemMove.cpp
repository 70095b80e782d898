/*
 * Carries an inventory entry through a drag. The start moves it from the list to the canvas and
 * takes off a fitted scope; the end waits briefly, then remove sends it home unless OK has set
 * OkDrop. Installed and W_ID remember which weapon holds the scope, so that it can be taken off
 * later.
 */
#include "loot/UIItemMove.h"

#include "combat/ShootBehaviour.h"
#include "loot/WeaponAccess.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr float kDragAlpha = 0.5f;
constexpr float kReturnDelay = 0.2f;  // seconds after a drag ends before a refused entry goes home
const Vector2 kListEntrySize(200.0f, 100.0f);
}  // namespace

int UIItemMove::ScopeIdOf(const std::string& name) {
    if (name == "HD_Scope") return 1;
    if (name == "2X") return 2;
    if (name == "4X") return 3;
    return 0;
}

void UIItemMove::Find() {
    if (!rect) rect = GetComponent<RectTransform>();
    if (!group) group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
    if (!canvas) canvas = GetComponentInParent<Canvas>();
    if (!player) player = Object::FindObjectOfType<ShootBehaviour>();
}

void UIItemMove::Start() {
    Find();
    if (rect && defaultPos) rect->anchoredPosition = defaultPos->anchoredPosition;
}

void UIItemMove::TakeScopeOff() {
    if (!Installed || !player || player->activeWeapon == 0) return;
    WeaponAccess::TakeScopeOff(player.get(), W_ID);
}

void UIItemMove::OnBeginDrag(const PointerEventData&) {
    Find();
    // Lets the pointer's raycast pass through the entry to the slot beneath, which could not
    // receive the drop otherwise.
    if (group) group->blocksRaycasts = false;
    OkDrop = false;
    if (rect) StoreRect = rect->anchoredPosition;
    if (canvas) transform()->SetParent(canvas->transform(), true);
    TakeScopeOff();
}

void UIItemMove::OnDrag(const PointerEventData& eventData) {
    if (group) group->alpha = kDragAlpha;
    if (!rect) return;
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    // The delta is in screen pixels: at scale factor 2, a 10 pixel move shifts the entry by 5
    // units.
    rect->anchoredPosition = rect->anchoredPosition + eventData.delta / scale;
}

void UIItemMove::OnEndDrag(const PointerEventData&) {
    if (group) {
        group->alpha = 1.0f;
        group->blocksRaycasts = true;
    }
    // OkDrop is read when the delay ends, not now, so an OK that arrives in between still counts.
    Invoke([this] {
        if (!OkDrop) remove();
    }, kReturnDelay);
}

void UIItemMove::remove() {
    Find();
    if (defaultPos) transform()->SetParent(defaultPos->transform(), false);
    if (rect) {
        rect->anchoredPosition = StoreRect;
        rect->sizeDelta = kListEntrySize;
    }
    // Must come before Installed is cleared, because TakeScopeOff does nothing for an entry that
    // is not installed.
    TakeScopeOff();
    Installed = false;
}

void UIItemMove::OK(int slot) {
    // Set even if the fit fails below: remove then runs at once, and the delayed check does not
    // repeat it.
    OkDrop = true;
    Find();
    if (!player || !WeaponAccess::FitScope(player.get(), slot, ScopeIdOf(gameObject()->name()))) {
        remove();
        return;
    }
    W_ID = slot;
    Installed = true;
}
