/*
 * Dresses a model by switching ready-made objects on and off. The setters hand their list to
 * ShowOnly, or to WearOrBare where a bare body part must fill in, while SetHead has its own loop.
 * RandCloth goes through the same setters.
 */
#include "menu/ClothManager.h"

// An index that matches no entry, such as -1, hides the whole list.
void ClothManager::ShowOnly(std::vector<Ref<GameObject>>& list, int i) {
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k]) list[k]->SetActive(static_cast<int>(k) == i);
}

// The bare part is shown first and hidden again only if a piece matches, so an index outside the
// list leaves the body bare and id unchanged.
void ClothManager::WearOrBare(std::vector<Ref<GameObject>>& list, const Ref<GameObject>& bare, int i, int& id) {
    if (bare) bare->SetActive(true);
    for (size_t k = 0; k < list.size(); ++k) {
        if (!list[k]) continue;
        const bool on = static_cast<int>(k) == i;
        list[k]->SetActive(on);
        if (on) {
            if (bare) bare->SetActive(false);
            id = i;
        }
    }
}

void ClothManager::Start() {
    Bag = -1;
    if (RandomCloth) RandCloth();
}

void ClothManager::SetHead(int i) {
    if (M_Head) M_Head->SetActive(true);
    // Entry 0 is the model's own head and is never switched.
    for (size_t k = 1; k < Head.size(); ++k) {
        if (!Head[k]) continue;
        const bool on = static_cast<int>(k) == i;
        Head[k]->SetActive(on);
        if (on) {
            if (M_Head) M_Head->SetActive(false);
            HeadID = i;
        }
    }
}

void ClothManager::SetJackets(int i) { WearOrBare(Jackets, M_Body, i, JacketID); }
void ClothManager::SetPants(int i) { WearOrBare(Pants, M_Lags, i, PantID); }
void ClothManager::SetShoes(int i) { WearOrBare(Shoes, M_Foot, i, ShoesID); }

void ClothManager::SetHatsHelment(int i) {
    HELMET = i;
    // Entries from 3 up are remembered for RemoveHelmet. After SetHatsHelment(5) and then
    // SetHatsHelment(1), RemoveHelmet shows entry 5.
    if (i > 2) OldHair = i;
    ShowOnly(HatsHelmet, i);
}

void ClothManager::RemoveHelmet() { ShowOnly(HatsHelmet, OldHair); }

void ClothManager::SetBag(int i) {
    if (BagButton) BagButton->interactable = true;
    Bag = i;
    ShowOnly(Bags, i);
}

void ClothManager::SetMask(int i) { ShowOnly(Mask, i); }

void ClothManager::RandCloth() {
    auto count = [](const std::vector<Ref<GameObject>>& v) { return static_cast<int>(v.size()); };
    SetHead(Random::Range(1, count(Head) + 1));
    // With 4 jackets this gives 1 to 4; 4 matches no entry, so the bare body shows.
    SetJackets(Random::Range(0, count(Jackets)) + 1);
    SetPants(Random::Range(0, count(Pants)) + 1);
    SetShoes(Random::Range(0, count(Shoes)) + 1);
    SetHatsHelment(Random::Range(0, count(HatsHelmet)));
    SetBag(Random::Range(0, count(Bags)));
    // Must follow the setters, because being inactive is what marks a piece for removal.
    // Afterwards the model can no longer change into the removed pieces.
    for (auto* list : {&Head, &Jackets, &Pants, &HatsHelmet, &Bags, &Shoes})
        for (auto& piece : *list)
            if (piece && !piece->activeSelf()) Object::Destroy(piece.get());
}
