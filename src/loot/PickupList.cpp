/*
 * Polls the list content on a timer and shows or hides the panel and its button together; folding
 * is independent of this and changes only the height.
 */
#include "loot/PickupList.h"

#include "platform/ui/RectTransform.h"

namespace {
constexpr float kCheckPeriod = 1.0f;  // seconds
constexpr float kFoldedHeight = 20.0f;
constexpr float kOpenHeight = 500.0f;
}  // namespace

void PickupList::Start() {
    if (!thisRect) thisRect = GetComponent<RectTransform>();
    InvokeRepeating("Refresh", [this] { Refresh(); }, kCheckPeriod, kCheckPeriod);
}

void PickupList::Refresh() {
    if (!containt) return;
    // The content itself counts as one: anything more is a pickup button.
    const size_t active = containt->GetComponentsInChildren<Transform>(false).size();
    // An empty content counts 1 and hides the list; one active button makes it at least 2.
    const bool show = active >= 2;
    if (show && !containt->activeSelf()) containt->SetActive(true);
    if (!show && containt->activeSelf()) containt->SetActive(false);
    if (button && button->activeSelf() != show) button->SetActive(show);
}

void PickupList::Maximize() {
    const bool wasSet = S;
    S = !S;
    if (!thisRect) thisRect = GetComponent<RectTransform>();
    // The flag from before the flip decides: false on the first press gives 20, true on the second
    // gives 500.
    if (thisRect) thisRect->sizeDelta.y = wasSet ? kOpenHeight : kFoldedHeight;
}
