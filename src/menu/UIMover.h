#pragma once
// UIMover: a handle of the touch-control layout editor: pressing selects it, dragging moves it.
#include "platform/core/Core.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Button.h"

class Canvas;
class MyControlLayout;

class UIMover : public Behaviour,
                public IPointerDownHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
public:
    Ref<Canvas> canvas;
    Ref<RectTransform> rect;
    Ref<Image> img;
    /// The anchored position when the drag began.
    Vector2 StoreRect;
    Ref<Button> button;
    Ref<MyControlLayout> myControl;

    void Awake() override;
    void Set(MyControlLayout* cc);
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;
};
