#pragma once
// UIItemMove: an inventory list entry that can be dragged onto a scope slot (fits the scope to
// that weapon) or onto the remover (throws the item out); anywhere else it returns to the list.
#include "platform/core/Core.h"
#include "platform/ui/EventHandlers.h"

class Canvas;
class CanvasGroup;
class RectTransform;
class ShootBehaviour;

class UIItemMove : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    /// The screen canvas (its scale factor turns pointer pixels into layout units).
    Ref<Canvas> canvas;
    /// The entry's home in the list.
    Ref<RectTransform> defaultPos;
    Ref<RectTransform> rect;
    Ref<CanvasGroup> group;
    /// The last drag ended on a scope slot that took it.
    bool OkDrop = false;
    /// The scope is fitted to a weapon.
    bool Installed = false;
    /// Position remembered at drag start.
    Vector2 StoreRect;
    Ref<ShootBehaviour> player;
    /// Weapon slot the scope is fitted to.
    int W_ID = 0;

    void Start() override;
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;

    /// A scope slot serving weapon slot `slot` took the entry: fit the scope on that weapon.
    void OK(int slot);
    /// Back into the list; a fitted scope comes off its weapon.
    void remove();
    bool isInstalled() const { return Installed; }
    /// Scope id of an entry name: "HD_Scope" 1, "2X" 2, "4X" 3, anything else 0.
    static int ScopeIdOf(const std::string& name);

private:
    void Find();
    void TakeScopeOff();
};
