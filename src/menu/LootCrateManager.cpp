/*
 * Keeps the number of crates owned per kind, mirrors it in the preferences and opens crates. Index
 * k stands for the same kind in freeItems, loot1, UICrate and the saved keys, so these must stay
 * in step. A tile click goes to Select, then Use starts Open, which draws the items, plays the
 * crate scene, spends the crate and hands the draw to GiveReward.
 */
#include "menu/LootCrateManager.h"

#include <algorithm>

#include "menu/GiveReward.h"
#include "menu/ItemUiSample.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
constexpr double kOpenDelay = 0.5;
constexpr double kCrateSceneSeconds = 7.0;
constexpr int kExtraDrawRange = 5;  // r is 0 .. 4
}  // namespace

// Counts are read from the preferences only when the sizes differ, which lets addCrate work before
// Start has run. Start clears loot1 to force a fresh read.
void LootCrateManager::EnsureCounts() {
    if (loot1.size() == freeItems.size()) return;
    loot1.assign(freeItems.size(), 0);
    for (size_t k = 0; k < freeItems.size(); ++k) loot1[k] = PlayerPrefs::GetInt(crateKey + std::to_string(k));
}

void LootCrateManager::Start() {
    loot1.clear();
    EnsureCounts();
    UICrate.clear();
    for (size_t k = 0; k < freeItems.size(); ++k) {
        ItemUiSample* ui = nullptr;
        if (crateUISample && ViewPanel) {
            GameObject* tile = Object::Instantiate(crateUISample, ViewPanel.get());
            ui = tile->GetComponent<ItemUiSample>();
            if (ui && ui->icomn) ui->icomn->sprite = freeItems[k].icon;
            if (ui && ui->button) {
                Ref<LootCrateManager> self(this);
                const int kind = static_cast<int>(k);
                ui->button->AddListener([self, kind] {
                    if (self) self->Select(kind);
                });
            }
            tile->SetActive(false);
        }
        // A null is stored when no tile could be made, so later tiles keep their kind's index.
        UICrate.push_back(ui);
    }
    UpdateUI();
}

void LootCrateManager::UpdateUI() {
    EnsureCounts();
    bool anyShown = false;
    for (size_t k = 0; k < UICrate.size() && k < loot1.size(); ++k) {
        ItemUiSample* ui = UICrate[k].get();
        if (!ui) continue;
        if (loot1[k] <= 0) {
            ui->gameObject()->SetActive(false);
            continue;
        }
        ui->gameObject()->SetActive(true);
        anyShown = true;
        if (ui->priceText) ui->priceText->SetText(std::to_string(loot1[k]));
        if (ui->SFrame) ui->SFrame->SetActive(static_cast<int>(k) == Selected);
    }
    if (blankText) blankText->SetActive(!anyShown);
}

void LootCrateManager::addCrate(int i) {
    EnsureCounts();
    if (i < 0 || i >= static_cast<int>(loot1.size())) {
        Debug::LogWarning("LootCrateManager: no crate kind ", i);
        return;
    }
    loot1[i] += 1;
    PlayerPrefs::SetInt(crateKey + std::to_string(i), loot1[i]);
    UpdateUI();
}

void LootCrateManager::Select(int select) {
    Selected = select;
    UpdateUI();
    if (select >= 0 && UseButton && !UseButton->activeSelf()) UseButton->SetActive(true);
}

void LootCrateManager::Use() { StartCoroutine(Open()); }

// The caller must pass a valid kind, since there is no range check here; Open makes that check
// first.
std::vector<Ref<StoreItem>> LootCrateManager::Draw(int kind) {
    const FreeItems& crate = freeItems[kind];
    // With unlockCount 1 and 6 items of its own, a crate gives 1 to 5; with 3 items it gives at
    // most 3. ExtraItems widen the pool but do not raise this limit.
    const int n = std::min(static_cast<int>(crate.items.size()), crate.unlockCount + Random::Range(0, kExtraDrawRange));
    std::vector<Ref<StoreItem>> pool = crate.items;
    pool.insert(pool.end(), ExtraItems.items.begin(), ExtraItems.items.end());
    std::vector<Ref<StoreItem>> drawn;
    for (int i = 0; i < n && !pool.empty(); ++i) {
        const int at = Random::Range(0, static_cast<int>(pool.size()));
        drawn.push_back(pool[at]);
        // Taking the entry out of the pool keeps it from being drawn twice.
        pool.erase(pool.begin() + at);
    }
    return drawn;
}

Routine LootCrateManager::Open() {
    if (UseButton) UseButton->SetActive(false);
    co_await WaitForSecondsRealtime(kOpenDelay);
    EnsureCounts();
    // The selection is read after the delay and held in k, so another click during the crate scene
    // does not change which crate is spent.
    const int k = Selected;
    if (k < 0 || k >= static_cast<int>(loot1.size()) || loot1[k] <= 0) {
        Selected = -1;
        UpdateUI();
        co_return;
    }
    lastDraw_ = Draw(k);
    if (MainScene) MainScene->SetActive(false);
    if (CrateScene) CrateScene->SetActive(true);
    co_await WaitForSecondsRealtime(kCrateSceneSeconds);
    // The crate is spent after the scene, so a routine ended during it leaves the count as it was.
    loot1[k] -= 1;
    PlayerPrefs::SetInt(crateKey + std::to_string(k), loot1[k]);
    if (MainScene) MainScene->SetActive(true);
    if (CrateScene) CrateScene->SetActive(false);
    if (GiveReward* give = GiveReward::Instance) give->GiveCrate(lastDraw_, freeItems[k].unlockDay);
    else Debug::LogWarning("LootCrateManager: no reward panel in the scene; the crate's items are not granted");
    UpdateUI();
}
