/*
 * Runs an endless loop of fade, pause, fade back, pause, which ends once the image is gone.
 */
#include "menu/UIColorAnimator.h"

void UIColorAnimator::OnEnable() {
    img = GetComponentInChildren<Image>();
    StartCoroutine(Pulse());
}

Routine UIColorAnimator::FadeTo(Color target) {
    if (!img) co_return;
    const Color from = img->color;
    // Keeps the present alpha, so only the colour channels move.
    if (!UseAlpha) target.a = from.a;
    const float start = Time::realtimeSinceStartup();
    while (img) {
        // A zero or negative delay jumps straight to the target instead of dividing by it. With
        // 0.5 seconds, t is 0.5 after 0.25 seconds.
        const float t = delaySec > 0.0f ? (Time::realtimeSinceStartup() - start) / delaySec : 1.0f;
        img->color = Color::Lerp(from, target, t);
        if (t >= 1.0f) break;
        co_await NextFrame();
    }
}

Routine UIColorAnimator::Pulse() {
    while (img) {
        co_await FadeTo(color1);
        co_await WaitForSecondsRealtime(delaySec);
        co_await FadeTo(color2);
        co_await WaitForSecondsRealtime(delaySec);
    }
}
