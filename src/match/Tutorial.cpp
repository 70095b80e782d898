/*
 * Plays the help pages one after another in a single coroutine, which StartV starts and next()
 * moves on through the Next flag. The waits use real time, so pages keep moving while game time is
 * paused.
 */
#include "match/Tutorial.h"

namespace {
constexpr float kFadeStep = 0.1f;
constexpr float kFadeWait = 0.05f;
constexpr float kPoll = 0.5f;
}  // namespace

void Tutorial::StartV() { StartCoroutine(Pages()); }

Routine Tutorial::Pages() {
    co_await WaitForSecondsRealtime(1);
    if (nextButton) nextButton->SetActive(true);
    for (size_t k = 0; k < help.size(); ++k) {
        CanvasGroup* page = help[k].get();
        if (!page) continue;
        page->gameObject()->SetActive(true);
        page->alpha = 0.0f;
        while (page->alpha < 1.0f) {
            page->alpha = Mathf::Min(1.0f, page->alpha + kFadeStep);
            co_await WaitForSecondsRealtime(kFadeWait);
        }
        co_await WaitForSecondsRealtime(0.5);
        while (!Next) co_await WaitForSecondsRealtime(kPoll);
        page->alpha = 1.0f;
        while (page->alpha > 0.0f) {
            page->alpha -= kFadeStep;
            co_await WaitForSecondsRealtime(kFadeWait);
        }
        page->gameObject()->SetActive(false);
        // Cleared after the fade-out, so a press during the fade-in still counts and one during
        // the fade-out is dropped.
        Next = false;
    }
    if (nextButton) nextButton->SetActive(false);
    co_await WaitForSecondsRealtime(1);
}
