#pragma once
// Outline: draws a coloured rim around every renderer under its object, of a width in pixels,
// either only where the outlined object is seen or also where something hides it (then the hidden
// part shows as a flat silhouette in the outline's colour).
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

enum class OutlineMode { VisibleOnly, Always };

class Outline : public Behaviour {
public:
    Color OutlineColor = Color::white();
    /// Rim width in pixels (at most 32).
    float OutlineWidth = 2.0f;
    OutlineMode mode = OutlineMode::VisibleOnly;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The enabled outlines, in no particular order.
    static const std::vector<Outline*>& Active();
};
