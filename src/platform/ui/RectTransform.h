#pragma once
// RectTransform: the rectangle of an interface object, placed relative to its parent's rectangle
// by anchors, pivot, position and size. Rotation and scale come from the object's Transform; its
// Transform position is not used. Coordinates are screen pixels with the origin at the lower-left
// corner of the screen, x right and y up; inside a canvas, units are canvas units (pixels divided by
// the canvas scale factor). An interface object without a RectTransform fills its parent.
#include "platform/core/Behaviour.h"
#include "platform/math/Geometry.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"

/// Where an interface object lies: its rectangle in its own space (origin at the pivot) and the
/// mapping from that space to screen pixels.
struct RectFrame {
    Rect rect;
    Matrix4x4 toScreen;

    /// A point of the object's own space in screen pixels.
    Vector2 ToScreen(Vector2 local) const;
    /// A screen point in the object's own space; false when the mapping cannot be inverted.
    bool ToLocal(Vector2 screen, Vector2& local) const;
    /// Screen corners in the order lower-left, upper-left, upper-right, lower-right.
    void Corners(Vector2 out[4]) const;
    /// The screen-aligned box around the corners.
    Rect ScreenBounds() const;
    /// Screen pixels per local unit along x (the canvas scale times the objects' scales).
    float ScaleX() const;
};

enum class RectAxis { Horizontal, Vertical };

class RectTransform : public Behaviour {
public:
    /// Lower-left and upper-right anchors as fractions of the parent rectangle (0..1).
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// The point the rectangle is placed and rotated around, as a fraction of its own size.
    Vector2 pivot{0.5f, 0.5f};
    /// Position of the pivot relative to the anchors' reference point (the point between the
    /// anchors at the pivot's fraction), in parent units.
    Vector2 anchoredPosition;
    /// Size minus the distance between the anchors, in parent units (the size when both anchors
    /// meet).
    Vector2 sizeDelta{100.0f, 100.0f};

    /// Lower-left corner relative to the lower-left anchor.
    Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
    /// Upper-right corner relative to the upper-right anchor.
    Vector2 offsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one() - pivot); }
    /// Moves the lower-left corner, keeping the upper-right one.
    void SetOffsetMin(Vector2 value);
    /// Moves the upper-right corner, keeping the lower-left one.
    void SetOffsetMax(Vector2 value);

    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    /// Fills the parent, `inset` units in from every edge.
    void Stretch(float inset = 0.0f);
    /// Anchors and pivot at one point of the parent (fractions), with a fixed size and an offset
    /// from that point.
    void Place(Vector2 anchor, Vector2 size, Vector2 position = Vector2::zero(), Vector2 pivotAt = Vector2(0.5f, 0.5f));
    /// Changes sizeDelta so that the size along the axis becomes `size` with the current anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    /// The rectangle in the object's own space (origin at the pivot), in its units.
    Rect rect() const { return frame().rect; }
    /// Screen corners in pixels: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    /// Screen-aligned box around the corners, in pixels.
    Rect screenRect() const { return frame().ScreenBounds(); }
    /// The screen point in the rectangle's own space; false when it cannot be mapped.
    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const { return frame().ToLocal(screen, local); }
    bool ContainsScreenPoint(Vector2 screen) const;
    /// Where the object lies now (worked out from the chain of parents up to the canvas).
    RectFrame frame() const;

    /// The frame of any object: canvases give theirs, objects under them follow their RectTransform
    /// (or fill their parent without one), objects outside any canvas are placed in the screen.
    static RectFrame FrameOf(const GameObject* go);
    /// The frame of `child` given its parent's.
    static RectFrame ChildFrame(const GameObject* child, const RectFrame& parent);
    /// The object's RectTransform, added when missing.
    static RectTransform* Ensure(GameObject* go);
};
