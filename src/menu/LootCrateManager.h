#pragma once
// LootCrateManager: the crate inventory: counts per crate kind, the tiles, and opening a crate
// (a 7-second crate scene, then a random draw of its items granted through GiveReward).
#include <string>
#include <vector>

#include "menu/FreeItems.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

class ItemUiSample;

class LootCrateManager : public Behaviour {
public:
    std::vector<FreeItems> freeItems;
    FreeItems ExtraItems;
    PrefabRef crateUISample;
    Ref<Transform> ViewPanel;
    std::vector<Ref<ItemUiSample>> UICrate;
    std::vector<int> loot1;
    std::string crateKey = "CrateData";
    int Selected = -1;
    Ref<GameObject> MainScene;
    Ref<GameObject> CrateScene;
    Ref<GameObject> UseButton;
    Ref<GameObject> blankText;

    void Start() override;

    void addCrate(int i);
    void Select(int select);
    void Use();
    void UpdateUI();
    /// The items of kind `kind` drawn for one opening (at most the crate's own count, no repeats).
    std::vector<Ref<StoreItem>> Draw(int kind);
    /// The last opening's draw (for the crate scene and tests).
    const std::vector<Ref<StoreItem>>& lastDraw() const { return lastDraw_; }

private:
    Routine Open();
    void EnsureCounts();
    std::vector<Ref<StoreItem>> lastDraw_;
};
