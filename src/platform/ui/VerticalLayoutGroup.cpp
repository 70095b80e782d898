/*
 * Restacks the children on each LateUpdate, so changed heights show without a call. Inactive
 * children take no room.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

void VerticalLayoutGroup::LateUpdate() { Arrange(); }

void VerticalLayoutGroup::Arrange() {
    float y = -paddingTop;
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeSelf()) continue;
        RectTransform* rt = RectTransform::Ensure(go);
        // Top-left anchored rows, whatever they were before.
        rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rt->pivot = {0.0f, 1.0f};
        rt->anchoredPosition = {paddingLeft, y};
        // Offsets go down as negative y: 20-high rows with spacing 4 and no padding sit at 0, -24
        // and -48.
        y -= rt->sizeDelta.y + spacing;
    }
}
