/*
 * Both setters only schedule their work, so Unlocked and the toggle keep their old state until the
 * delay has passed.
 */
#include "loot/ItemID.h"

#include "platform/ui/Toggle.h"

namespace {
constexpr float kSettleDelay = 0.2f;  // seconds, so the menu has built its toggles first
}

void ItemID::Start() {
    if (!t) t = GetComponent<Toggle>();
}

void ItemID::setPlayerLevel(int rank) {
    Invoke([this, rank] {
        Unlocked = rank >= unlockLevel;
        if (!t) t = GetComponent<Toggle>();
        if (t) t->interactable = Unlocked;
    }, kSettleDelay);
}

void ItemID::Select() {
    Invoke([this] {
        if (!t) t = GetComponent<Toggle>();
        if (t) t->SetIsOn(true);
    }, kSettleDelay);
}

// False as well while no toggle has been found.
bool ItemID::isOn() const { return t && t->isOn(); }
