/*
 * Re-places the active children of its object in every late update, so showing or hiding a tile
 * reflows the grid without any outside call.
 */
#include "content/ui/StoreGrid.h"

#include "platform/ui/RectTransform.h"

namespace content {

void StoreGrid::LateUpdate() { Arrange(); }

void StoreGrid::Arrange() {
    auto* self = gameObject()->GetComponent<RectTransform>();
    if (!self) return;
    int shown = 0;
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeSelf()) continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect) continue;
        const int row = shown / columns, col = shown % columns;
        rect->anchorMin = rect->anchorMax = Vector2(0.0f, 1.0f);
        rect->pivot = Vector2(0.0f, 1.0f);
        rect->sizeDelta = cell;
        rect->anchoredPosition = Vector2(spacing.x + col * (cell.x + spacing.x), -spacing.y - row * (cell.y + spacing.y));
        ++shown;
    }
    // Rounds up: 7 tiles in 5 columns give (7 + 4) / 5 = 2 rows, and none shown leaves a height of
    // one spacing.
    const int rows = (shown + columns - 1) / columns;
    self->sizeDelta.y = spacing.y + rows * (cell.y + spacing.y);
}

}  // namespace content
