/*
 * Lights one random variant per enable, then deactivates its own object, so that the next
 * activation gives a new flash.
 */
#include "combat/GunShotFlash.h"

void GunShotFlash::OnEnable() {
    if (!flash.empty()) {
        const int pick = Random::Range(0, static_cast<int>(flash.size()));
        for (int k = 0; k < static_cast<int>(flash.size()); ++k)
            if (flash[static_cast<size_t>(k)]) flash[static_cast<size_t>(k)]->SetActive(k == pick);
    }
    CancelInvoke();
    Invoke([this] { gameObject()->SetActive(false); }, kFlashTime);
}
