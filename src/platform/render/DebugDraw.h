#pragma once
// DebugDraw: lines for debugging (rays, boxes) drawn by every camera for a frame or a while.
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Geometry.h"

struct DebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
    float expiresAt = 0.0f;  // game time; lines with no duration last their frame
    int frame = 0;
    bool depthTest = true;
};

class DebugDraw {
public:
    /// Whether cameras draw the lines (they are kept either way).
    static inline bool visible = true;

    /// A line for `duration` seconds of game time (0: this frame only).
    static void Line(const Vector3& from, const Vector3& to, const Color& color = Color::white(),
                     float duration = 0.0f, bool depthTest = true);
    /// A line from origin to origin + direction.
    static void Ray(const Vector3& origin, const Vector3& direction, const Color& color = Color::white(),
                    float duration = 0.0f, bool depthTest = true);
    /// The twelve edges of a box.
    static void Box(const Bounds& box, const Color& color = Color::white(), float duration = 0.0f,
                    bool depthTest = true);
    static void Clear();
    /// The lines still alive now.
    static const std::vector<DebugLine>& lines();
};
