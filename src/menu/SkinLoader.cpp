/*
 * Chooses which prepared variant is visible when the object starts: the player's comes from the
 * saved store choice, a bot's from a dice roll. SetSkin can change it later.
 */
#include "menu/SkinLoader.h"

#include "platform/prefs/PlayerPrefs.h"

namespace {
constexpr int kEnemyOdds = 10;  // one bot in ten wears a random variant
constexpr int kEnemyLuckyRoll = 5;
}  // namespace

void SkinLoader::Start() {
    if (Skins.empty()) return;
    if (!forEnemy) {
        const int equipped = PlayerPrefs::GetInt(std::string("C_") + StoreItemTypeName(itemType), 0);
        // With nothing saved, or 0, the objects stay as set up and Value keeps its old number.
        if (equipped < 1) return;
        if (Skins[0]) Skins[0]->SetActive(false);
        Value = equipped;
        if (equipped < static_cast<int>(Skins.size()) && Skins[static_cast<size_t>(equipped)])
            Skins[static_cast<size_t>(equipped)]->SetActive(true);
        return;
    }
    if (Random::Range(0, kEnemyOdds) != kEnemyLuckyRoll) return;
    if (Skins[0]) Skins[0]->SetActive(false);
    // The draw covers the whole list, so index 0 can come up and show the first variant again.
    const int pick = Random::Range(0, static_cast<int>(Skins.size()));
    if (Skins[static_cast<size_t>(pick)]) Skins[static_cast<size_t>(pick)]->SetActive(true);
}

void SkinLoader::SetSkin(int ID) {
    for (size_t k = 0; k < Skins.size(); ++k)
        if (Skins[k]) Skins[k]->SetActive(static_cast<int>(k) == ID);
    Value = ID;
}
