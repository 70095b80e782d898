#pragma once
// StoreGrid: lays the shown tiles under its object out in rows from the top-left corner and grows
// its height to fit them (the content of a vertical scroll view).
#include "platform/core/Core.h"

namespace content {
class StoreGrid : public Behaviour {
public:
    Vector2 cell{118.0f, 118.0f};
    Vector2 spacing{12.0f, 12.0f};
    int columns = 5;

    void LateUpdate() override;
    /// Places the tiles now.
    void Arrange();
};
}  // namespace content
