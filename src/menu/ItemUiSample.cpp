/*
 * Drives a tile's lock picture and click flash; running keeps a second flash from overlapping the
 * first.
 */
#include "menu/ItemUiSample.h"

namespace {
constexpr float kFadeStepSeconds = 0.01f;
constexpr float kFadeStep = 0.02f;
}  // namespace

void ItemUiSample::SetLock() {
    if (icomn) icomn->sprite = LockSprite;
}

void ItemUiSample::FadeOut() {
    if (running || !ClickFrame) return;
    cc = ClickFrame->color;
    if (gameObject()->activeInHierarchy()) StartCoroutine(Fade());
}

Routine ItemUiSample::Fade() {
    running = true;
    float alpha = 1.0f;
    while (true) {
        if (ClickFrame) ClickFrame->color = Color(cc.r, cc.g, cc.b, alpha);
        co_await WaitForSeconds(kFadeStepSeconds);
        // Opacity falls from 1 by 0.02 per step, so a flash takes about 50 steps, or at least half
        // a second.
        alpha -= kFadeStep;
        if (!(alpha > 0.0f)) break;
    }
    running = false;
}
