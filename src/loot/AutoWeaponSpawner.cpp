/*
 * Keeps one copy of an item as a child of this point, so having no children means it was taken.
 * Update then schedules ReSpwnObj, and timerStarted blocks further timers until that call runs.
 */
#include "loot/AutoWeaponSpawner.h"

#include "loot/WeaponAccess.h"

namespace {
constexpr int kCheckEveryFrames = 10;
}

void AutoWeaponSpawner::Start() { ReSpwnObj(); }

void AutoWeaponSpawner::ReSpwnObj() {
    timerStarted = false;
    if (!Item) {
        Debug::LogWarning("AutoWeaponSpawner ", gameObject()->name(), ": no item to hold");
        return;
    }
    Transform* t = transform();
    GameObject* copy = Object::Instantiate(Item, t->position(), t->rotation(), t);
    if (!copy) return;
    copy->SetName(Item->name);
    copy->transform()->SetRotation(t->rotation());
    if (isWeapon) WeaponAccess::SetReserve(copy, bullets);
}

void AutoWeaponSpawner::Update() {
    // Looks only on frames divisible by 10, so the wait of `time` seconds can begin a few frames
    // after the item left.
    if (Time::frameCount() % kCheckEveryFrames != 0) return;
    if (transform()->childCount() > 0 || timerStarted) return;
    timerStarted = true;
    Invoke("ReSpwnObj", [this] { ReSpwnObj(); }, time);
}
