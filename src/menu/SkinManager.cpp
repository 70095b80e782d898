/*
 * Switches outfit pieces on and off so that a group never shows two different pieces.
 */
#include "menu/SkinManager.h"

void SkinManager::Proccess(GameObject* gm, std::vector<Ref<GameObject>>& OBJ) {
    bool matched = false;
    for (auto& piece : OBJ) {
        if (!piece) continue;
        const bool on = gm && piece.get() == gm;
        matched = matched || on;
        piece->SetActive(on);
    }
    // A null or foreign piece would otherwise leave the group with nothing visible.
    if (!OBJ.empty() && !matched && OBJ.front()) OBJ.front()->SetActive(true);
}

void SkinManager::SetMask(int ID) {
    for (size_t k = 0; k < Mask.size(); ++k)
        if (Mask[k]) Mask[k]->SetActive(static_cast<int>(k) == ID);
}

void SkinManager::Start1() {
    for (auto* group : {&Shirts, &Pants, &Shoes, &Head, &Cap}) {
        // An empty group has no valid index to draw.
        if (group->empty()) continue;
        const int pick = Random::Range(0, static_cast<int>(group->size()));
        Proccess((*group)[static_cast<size_t>(pick)].get(), *group);
    }
}
