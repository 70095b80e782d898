/*
 * Unlocks a list of store items for a number of days and then reveals them as tiles.
 * GiveFreeReward and GiveCrate both end in Grant, which unlocks everything and starts the cloud
 * save before the first tile appears. GetAll clears the tiles and closes the panel.
 */
#include "menu/GiveReward.h"

#include "menu/ItemUiSample.h"
#include "menu/MesaageBox.h"
#include "menu/StoreItem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/SaveAndLoadCloud.h"

namespace {
constexpr double kTileInterval = 1.0;
constexpr float kWeaponIconTurn = 40.0f;
}  // namespace

void GiveReward::Awake() { Instance = this; }

void GiveReward::OnDestroy() {
    // A newer instance may have taken the slot, so only the current holder clears it.
    if (Instance == this) Instance = nullptr;
}

void GiveReward::GiveFreeReward(int days) {
    if (PlayerPrefs::GetInt(id) == 1) {
        if (obj) obj->SetActive(false);
        return;
    }
    Days = days;
    if (unlockButton) unlockButton->SetActive(false);
    StartCoroutine(Grant(items));
}

void GiveReward::GiveCrate(const std::vector<Ref<StoreItem>>& crateItems, int days) {
    if (obj) obj->SetActive(true);
    items = crateItems;
    Days = days;
    StartCoroutine(Grant(items));
}

// The list is taken by value, so the coroutine keeps its own copy while items is replaced during a
// wait.
Routine GiveReward::Grant(std::vector<Ref<StoreItem>> list) {
    if (unlockButton) unlockButton->SetActive(false);
    for (const Ref<StoreItem>& item : list)
        if (item) item->UnlockByAd(Days, true);
    if (SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance()) cloud->StartSaving();
    co_await WaitForSeconds(kTileInterval);
    if (obj) obj->SetActive(true);
    // The collect button stays hidden until the loop ends. With three items, tiles come about 2, 3
    // and 4 seconds after the unlock; an empty entry still uses up its second.
    for (const Ref<StoreItem>& item : list) {
        co_await WaitForSeconds(kTileInterval);
        if (!item || !UiSample || !View) continue;
        GameObject* tile = Object::Instantiate(UiSample, View->transform());
        tile->SetActive(true);
        auto* ui = tile->GetComponent<ItemUiSample>();
        if (!ui) continue;
        if (ui->icomn) {
            ui->icomn->sprite = item->icon;
            if (item->catagery == ItemCatagery::Weapon)
                ui->icomn->transform()->SetLocalEulerAngles({0.0f, 0.0f, kWeaponIconTurn});
        }
        if (ui->priceText) {
            ui->priceText->SetText(std::to_string(item->Price));
            if (item->type == StoreItemType::Gold || item->type == StoreItemType::Diamond)
                ui->priceText->gameObject()->SetActive(true);
        }
    }
    if (unlockButton) unlockButton->SetActive(true);
}

void GiveReward::GetAll() {
    if (View) {
        // The children are gathered first so that destroying tiles cannot disturb the walk over
        // them.
        std::vector<GameObject*> tiles;
        for (Transform* child : View->transform()->children()) tiles.push_back(child->gameObject());
        for (GameObject* tile : tiles) Object::Destroy(tile);
    }
    if (obj) obj->SetActive(false);
    PlayerPrefs::SetInt(id, 1);
    if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("REWARD1", "MSG_REWARD_TXT", false, true, true);
}
