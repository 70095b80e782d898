/*
 * Polls on a timer whether the player or a listed bot is close and switches the group to match.
 * The group starts off, so it stays hidden until the first check finds someone.
 */
#include "loot/TriggetItem.h"

#include "bots/AIController.h"
#include "combat/PlayerHealthManager.h"
#include "match/GameController.h"

namespace {
constexpr float kCheckPeriod = 1.0f;  // seconds
}

void TriggetItem::Start() {
    if (GM) GM->SetActive(false);
    if (!game) {
        if (GameObject* gcGo = GameObject::Find("GameController")) game = gcGo->GetComponent<GameController>();
    }
    if (!player && game && game->player) player = game->player->transform();
    InvokeRepeating("Check", [this] { Check(); }, kCheckPeriod, kCheckPeriod);
}

bool TriggetItem::SomeoneNear() const {
    const Vector3 here = transform()->position();
    // Compared as squares to spare a square root per bot: with ShowDist 80 the limit is 6400, and
    // someone exactly 80 away still counts.
    const float limit = ShowDist * ShowDist;
    if (player && (player->position() - here).sqrMagnitude() <= limit) return true;
    if (!game) return false;
    for (const Ref<AIController>& bot : game->enemy)
        if (bot && (bot->transform()->position() - here).sqrMagnitude() <= limit) return true;
    return false;
}

void TriggetItem::Check() {
    if (!GM) return;
    const bool show = SomeoneNear();
    if (GM->activeSelf() != show) GM->SetActive(show);
}
