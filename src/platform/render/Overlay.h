#pragma once
// Overlay: immediate 2D drawing for OnOverlay hooks (crosshair, hit markers), in screen pixels
// from the lower-left corner, after the 3D scene and the interface. Calls made outside the
// overlay pass are ignored.
#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/math/Vector2.h"

class SpriteBatch;
class Texture;

class Overlay {
public:
    static void DrawRect(const Rect& rect, const Color& color);
    /// Outline of a rectangle, `thickness` pixels wide, inside it.
    static void DrawFrame(const Rect& rect, const Color& color, float thickness = 1.0f);
    static void DrawLine(const Vector2& from, const Vector2& to, const Color& color, float width = 1.0f);
    /// The part `uv` (0..1) of the texture stretched over the rectangle; null draws the colour.
    static void DrawTexture(const Rect& rect, const Texture* texture, const Color& tint = Color::white(),
                            const Rect& uv = Rect(0, 0, 1, 1));

    /// Whether the overlay pass is running (drawing calls work).
    static bool active();
    /// Size of the surface being drawn on, in pixels.
    static int width();
    static int height();

    /// Engine side: begins `batch` at the given size and runs every OnOverlay hook into it; the
    /// caller ends the batch.
    static void Run(SpriteBatch& batch, int width, int height);
};
