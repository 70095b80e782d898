/*
 * Fills whichever of the two name texts and the icon are assigned, then activates the row's object
 * and starts the coroutine that deactivates it.
 */
#include "match/KillFEED.h"

namespace {
constexpr float kRowSeconds = 4.0f;
constexpr int kZoneWeaponId = 100;
}  // namespace

void KillFEED::set(const std::string& n1, const std::string& n2, int weaponID, const Color& c1, const Color& c2,
                   bool useColor) {
    if (name1) {
        // Without useColor, a reused row keeps its earlier name colours.
        if (useColor) name1->color = c1;
        name1->SetText(n1);
    }
    if (name2) {
        if (useColor) name2->color = c2;
        name2->SetText(n2);
    }
    if (Gun) {
        // Tested before the range check, so 100 never indexes GunSprite; other out-of-range IDs,
        // such as -1, clear the previous icon.
        if (weaponID == kZoneWeaponId) Gun->sprite = ZoneICON;
        else if (weaponID >= 0 && weaponID < static_cast<int>(GunSprite.size())) Gun->sprite = GunSprite[weaponID];
        else Gun->sprite = nullptr;
    }
    gameObject()->SetActive(true);
    // A reused row keeps its earlier timer: it hides when the first one runs out.
    StartCoroutine(HideLater());
}

Routine KillFEED::HideLater() {
    co_await WaitForSeconds(kRowSeconds);
    gameObject()->SetActive(false);
}
