#pragma once
// ScrollRect: moves a content rectangle inside a viewport by dragging (with inertia and an elastic
// or hard stop at the edges) and by the mouse wheel. Put a RectMask2D on the viewport to cut the
// content to it.
#include "platform/core/Ref.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    /// Unrestricted lets the content go anywhere; Elastic lets it go past the edges and springs it
    /// back; Clamped stops it at the edges.
    enum class MovementType { Unrestricted, Elastic, Clamped };

    /// What scrolls; a child of the viewport.
    Ref<RectTransform> content;
    /// The visible area; this object's rectangle when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Seconds the content takes to spring back (Elastic).
    float elasticity = 0.1f;
    /// Keeps the content moving after a drag ends, slowing down.
    bool inertia = true;
    /// Share of the speed left after one second of coasting.
    float decelerationRate = 0.135f;
    /// Canvas units the content moves per wheel step.
    float scrollSensitivity = 30.0f;
    /// Current coasting speed in canvas units per second.
    Vector2 velocity;
    /// Called with the normalised position whenever the content moved.
    UiEvent<Vector2> onValueChanged;

    /// 0..1 on each axis: 0 shows the content's left / bottom edge, 1 its right / top edge.
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return NormalizedOn(0); }
    float verticalNormalizedPosition() const { return NormalizedOn(1); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedOn(0, value); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedOn(1, value); }
    /// Stops coasting.
    void StopMovement() { velocity = Vector2::zero(); }
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(const PointerEventData& eventData) override;
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;
    void OnScroll(const PointerEventData& eventData) override;
    /// Coasting and springing back, in real time.
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    RectTransform* ViewRect() const;
    /// Viewport and content boxes in the viewport's own space.
    bool Bounds(Box& view, Box& contentBox) const;
    /// How far the content, moved by `delta`, must move back to lie within the view.
    Vector2 Offset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    float NormalizedOn(int axis) const;
    void SetNormalizedOn(int axis, float value);
    /// A screen point in the viewport's space.
    bool ToView(Vector2 screen, Vector2& local) const;

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
    bool hasPrevious_ = false;
};
