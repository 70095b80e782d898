/*
 * Runs the main menu: it loads the profile, keeps the labels current, raises the rank, shows the
 * first-start and rating panels and starts the match. Enabling the menu calls StartV, which looks
 * up the profile that much of the rest reads through playerData_. From then on CheckLevelUp
 * re-arms itself on a timer, Update refreshes labels and handles Escape, and longer sequences run
 * as coroutines, some polling whether their panel is still visible. The chosen mode passes from
 * the preferences through GameMode to the scene that StartRoutine loads.
 */
#include "menu/MainMenuV8.h"

#include "menu/MesaageBox.h"
#include "menu/MyControlLayout.h"
#include "menu/MyCustomTab.h"
#include "menu/Settings.h"
#include "menu/StoreItem.h"
#include "menu/StoreManager.h"
#include "platform/input/Controls.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/LinkOpener.h"
#include "profile/SaveAndLoadCloud.h"
#include "profile/SavePlayerData.h"

namespace {
constexpr float kFirstLevelCheckDelay = 6.0f;
constexpr float kLevelCheckPeriod = 2.0f;
constexpr int kMaxRank = 100;
constexpr int kLabelRefreshFrames = 50;
constexpr float kPrivacyDelay = 5.0f;
constexpr float kRateRequestDelay = 8.0f;
constexpr float kPanelPollSeconds = 1.0f;
constexpr float kStartDelay = 3.0f;
constexpr float kBackDelay = 0.2f;
constexpr int kLevelUpDiamonds = 5;
constexpr int kRateRewardDays = 10;
constexpr float kRateRewardDelay = 5.0f;

void SetLabel(const Ref<Text>& t, const std::string& s) {
    if (t) t->SetText(s);
}

bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }
}  // namespace

// Modes 0 to 4 map to scenes 2 to 6 and mode 5 to scene 7, so mode 3 loads scene 5. Other values
// fall back to scene 2.
int MainMenuV8::SceneForMode(int mode) {
    if (mode >= 0 && mode <= 4) return mode + 2;
    if (mode == 5) return 7;
    return 2;
}

void MainMenuV8::OnEnable() { StartV(); }

// Runs again each time the menu is enabled, so it has to cope with being repeated. With no profile
// it stops early and leaves playerData_ null, which the other methods test for.
void MainMenuV8::StartV() {
    m_Audio = GetComponent<AudioSource>();
    GameObject* holder = GameObject::Find("PlayerData");
    playerData_ = holder ? holder->GetComponentInChildren<SavePlayerData>(true) : nullptr;
    if (!playerData_) {
        Debug::LogError("MainMenuV8: no profile on \"PlayerData\"");
        return;
    }
    playerData_->START();
    playerData_->load();
    // Startup and Rate are read only after START and load have run. The rating request is
    // considered only when this is not the first start.
    if (playerData_->Startup == 0) {
        StartCoroutine(PrivacyRoutine());
        // The menu alone marks the first start done; from now on START keeps the store.
        PlayerPrefs::SetInt(SavePlayerData::InitString, 1);
        PlayerPrefs::Save();
    } else if (playerData_->Rate == 0) {
        StartCoroutine(RateRequestRoutine());
    }
    UpdateLevelAndScore();
    if (SettingMenu)
        if (Settings* settings = SettingMenu->GetComponent<Settings>()) settings->loadDefaultSetting();
    // A check left pending by an earlier enable is dropped, otherwise two self-renewing chains
    // would run side by side.
    CancelInvoke("CheckLevelUp");
    Invoke("CheckLevelUp", [this] { CheckLevelUp(); }, kFirstLevelCheckDelay);
    GetMode();
    if (DifficultyLevel) DifficultyLevel->clicked(playerData_->DifficultyLevel);
    updateName();
}

void MainMenuV8::Update() {
    // Polling picks up coins or rank changed elsewhere; at 50 frames per second that is about once
    // a second.
    if (Time::frameCount() % kLabelRefreshFrames == 0) UpdateLevelAndScore();
    if (addRank && playerData_) {
        playerData_->rank += 1;
        addRank = false;
    }
    if (Controls::GetKeyDown(KeyCode::Escape)) HandleEscape();
}

// One press closes one layer, tried in a fixed order: message box, privacy or rating panel,
// settings, level-up panel, a usable back button, then a side panel. Each branch returns, so
// layers further down wait for the next press.
void MainMenuV8::HandleEscape() {
    if (MesaageBox* box = MesaageBox::Instance(); box && box->CloseNewest()) return;
    if (Shown(PrivicyP) || Shown(RateReq)) {
        // Hiding a panel here also releases the coroutine that is polling it.
        if (Shown(PrivicyP)) PrivicyP->SetActive(false);
        else RateReq->SetActive(false);
        return;
    }
    if (Shown(SettingMenu)) {
        // The layout editor inside the settings closes first.
        for (MyControlLayout* editor : SettingMenu->GetComponentsInChildren<MyControlLayout>(true)) {
            if (editor->gameObject()->activeSelf()) {
                editor->gameObject()->SetActive(false);
                return;
            }
        }
        SettingMenu->SetActive(false);
        OnClickBack();
        return;
    }
    if (Shown(levelUPGUI)) {
        levelUPGUI->SetActive(false);
        return;
    }
    for (const Ref<Button>& back : backButtons) {
        if (back && back->gameObject()->activeInHierarchy() && back->interactable) {
            back->Click();
            return;
        }
    }
    // A side panel of the group goes back to the first one (the main screen).
    for (size_t k = 1; k < Objects.size(); ++k) {
        if (Shown(Objects[k])) {
            SetEnableObject(0);
            return;
        }
    }
}

void MainMenuV8::SetLevelUPValue() { levelUp = SavePlayerData::LevelUpFor(playerData_ ? playerData_->rank : 0); }

void MainMenuV8::UpdateLevelAndScore() {
    if (!playerData_) return;
    SetLevelUPValue();
    // rank counts from 0 and the label from 1, so rank 0 reads as level 1.
    SetLabel(LevelText, std::to_string(playerData_->rank + 1));
    for (const auto& t : CoinText) SetLabel(t, std::to_string(playerData_->GoldCoin));
    SetLabel(CoinSliderText, std::to_string(playerData_->coin) + "/" + std::to_string(levelUp));
    if (LevelUpSlider) {
        LevelUpSlider->SetValueWithoutNotify(static_cast<float>(playerData_->coin));
        LevelUpSlider->maxValue = static_cast<float>(levelUp);
    }
    if (RankIcon && !LevelSprite.empty()) {
        const int last = static_cast<int>(LevelSprite.size()) - 1;
        // Ranks past the last picture reuse it: with 10 pictures, rank 25 shows index 9.
        RankIcon->sprite = LevelSprite[static_cast<size_t>(Mathf::Clamp(playerData_->rank, 0, last))];
    }
    SetLabel(AuraText, std::to_string(playerData_->getAura()));
}

// Raises the rank by one when coin reaches the current threshold, then books the next check. coin
// restarts at 0, so a surplus does not carry over. Both values are saved before the panel routine
// starts, so the new rank does not depend on that routine finishing.
void MainMenuV8::CheckLevelUp() {
    if (playerData_) {
        SetLevelUPValue();
        if (playerData_->coin >= levelUp) {
            playerData_->coin = 0;
            playerData_->rank = Mathf::Min(playerData_->rank + 1, kMaxRank);
            playerData_->SaveCoin();
            playerData_->SaveRank();
            SetLevelUPValue();
            StartCoroutine(LevelUpRoutine());
        }
    }
    Invoke("CheckLevelUp", [this] { CheckLevelUp(); }, kLevelCheckPeriod);
}

Routine MainMenuV8::LevelUpRoutine() {
    co_await WaitForSeconds(1.0f);
    if (levelUPGUI) levelUPGUI->SetActive(true);
    // The refresh has to precede the copy below, since it puts the new rank's picture into
    // RankIcon.
    UpdateLevelAndScore();
    if (levelSpriteImg && RankIcon) levelSpriteImg->sprite = RankIcon->sprite;
    co_await WaitForSeconds(5.0f);
    StoreManager* store = StoreManager::Instance;
    if (store) store->addMoney(kLevelUpDiamonds);
    else Debug::LogWarning("MainMenuV8: no store on the menu to pay the level-up diamonds");
    if (MesaageBox* box = MesaageBox::Instance())
        box->ShowMsg("MSG_2_TITLE", "MSG_2_TXT", store ? store->Diamond : nullptr, "");
}

// Waits until something hides the panel, checking once a second. A missing panel counts as not
// shown, so the message and the aura follow without that wait.
Routine MainMenuV8::PrivacyRoutine() {
    co_await WaitForSeconds(kPrivacyDelay);
    if (PrivicyP) PrivicyP->SetActive(true);
    while (Shown(PrivicyP)) co_await WaitForSeconds(kPanelPollSeconds);
    co_await WaitForSeconds(kPanelPollSeconds);
    if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("MSG_TITLE", "MSG_6_TXT", false, true, true);
    if (Aura1) Aura1->SetThis();
    else Debug::LogWarning("MainMenuV8: no welcome aura (Aura1) to equip");
}

Routine MainMenuV8::RateRequestRoutine() {
    co_await WaitForSeconds(kRateRequestDelay);
    // The request waits for the main screen: never over the store, a side panel or the settings.
    while (!MainScreenOnTop()) co_await WaitForSeconds(kPanelPollSeconds);
    if (RateReq) RateReq->SetActive(true);
    while (Shown(RateReq)) co_await WaitForSeconds(kPanelPollSeconds);
    co_await WaitForSeconds(kPanelPollSeconds);
    if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("MSG_TITLE", "MSG_4_TXT", false, true, true);
    co_await WaitForSeconds(4.0f);
}

void MainMenuV8::RateUs() { StartCoroutine(RateRewardRoutine()); }

Routine MainMenuV8::RateRewardRoutine() {
    if (LinkOpener::IsAllowed(marketUrl)) LinkOpener::Open(marketUrl);
    else Debug::LogWarning("MainMenuV8: no usable market page address in the settings (endpoints.market)");
    co_await WaitForSeconds(kRateRewardDelay);
    if (playerData_) {
        // Stored as 1, this keeps StartV from asking for a rating again.
        playerData_->Rate = 1;
        playerData_->save();
    }
    if (rateUnlockItem) {
        rateUnlockItem->UnlockByAd(kRateRewardDays, true);
        // Trying it on alone would be undone by the next re-apply: the reward is stored as worn.
        rateUnlockItem->SetThis();
        if (MesaageBox* box = MesaageBox::Instance())
            box->ShowMsg("MSG_1_TITLE", "MSG_1_TXT", rateUnlockItem->icon, "");
    } else {
        Debug::LogError("MainMenuV8: no rating reward item (rateUnlockItem) to unlock");
    }
    // Started last, once the profile and the unlocked item have both been changed.
    if (SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance()) cloud->StartSaving();
}

// A missing Main does not hold the request back; an open settings panel does.
bool MainMenuV8::MainScreenOnTop() const {
    if (Main && !Main->activeSelf()) return false;
    return !Shown(SettingMenu);
}

void MainMenuV8::GetMode() {
    GameMode = PlayerPrefs::GetInt("GameMode", 0);
    if (BtFrame) BtFrame->clicked(GameMode);
    Debug::Log("GameMode :", GameMode);
}

void MainMenuV8::SetGameMode(int ModeG) {
    GameMode = ModeG;
    PlayerPrefs::SetInt("GameMode", GameMode);
    PlayerPrefs::Save();
    Debug::Log("GameMode :", GameMode);
}

void MainMenuV8::setHardMode(int vm) {
    if (playerData_) {
        playerData_->DifficultyLevel = vm;
        playerData_->SaveDiffL();
    }
    // The highlight follows the choice even when there is no profile to store it in.
    if (DifficultyLevel) DifficultyLevel->clicked(vm);
}

void MainMenuV8::StartGame() {
    // One match at a time: further presses while it starts or loads do nothing.
    if (starting_) return;
    // Stays set while the scene loads and is cleared only when the load could not begin.
    starting_ = true;
    playClip(StartGame_clip);
    StartCoroutine(StartRoutine());
}

Routine MainMenuV8::StartRoutine() {
    co_await WaitForSeconds(kStartDelay);
    if (LoadingScreen) LoadingScreen->SetActive(true);
    // Loading in the background lets this routine move the bar once per frame until the scene is
    // ready.
    loading_ = SceneManager::LoadSceneAsync(SceneForMode(GameMode));
    if (!loading_) {
        starting_ = false;  // nothing loads: the button works again
        co_return;
    }
    while (!loading_->isDone()) {
        if (LoadingBar) LoadingBar->SetValueWithoutNotify(loading_->progress());
        co_await NextFrame();
    }
}

void MainMenuV8::updateName() {
    if (!playerData_) return;
    const std::string name = playerData_->loadName();
    SetLabel(PlayerNameText, name);
    // Set without notifying, so filling the field does not fire its change listeners as typing
    // would.
    if (playerName) playerName->SetTextWithoutNotify(name);
}

void MainMenuV8::SavePlayerName() {
    if (!playerData_ || !playerName) return;
    playerData_->saveName(playerName->text());
    SetLabel(PlayerNameText, playerName->text());
    PlayerPrefs::Save();
    if (SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance()) cloud->StartSaving();
}

void MainMenuV8::LoadPlayerName() {
    if (playerData_ && playerName) playerName->SetTextWithoutNotify(playerData_->loadName());
}

void MainMenuV8::LoadMyData() {
    if (SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance()) cloud->LoadOffline();
    else Debug::LogWarning("MainMenuV8: no cloud save to load from");
}

void MainMenuV8::OnClickSetting() {
    if (SettingMenu) SettingMenu->SetActive(true);
}

void MainMenuV8::OnClickBack() { Invoke([this] { reEnable(); }, kBackDelay); }

void MainMenuV8::reEnable() {
    // Store items answer by re-applying what is equipped, the character included.
    if (player) player->Broadcast<StoreItem>([](StoreItem& item) { item.reload(true); });
}

void MainMenuV8::playClip(const AudioClipPtr& clip) {
    if (m_Audio && clip) m_Audio->PlayOneShot(clip);
}

void MainMenuV8::SetMoneyText(int Mn, int _VC) {
    for (const auto& t : moneyText) SetLabel(t, std::to_string(Mn));
    for (const auto& t : VLCoinText) SetLabel(t, std::to_string(_VC));
}

// Leaves the panel at id as the one active in the group; an id outside the list, such as -1, hides
// them all.
void MainMenuV8::SetEnableObject(int id) {
    for (size_t k = 0; k < Objects.size(); ++k)
        if (Objects[k]) Objects[k]->SetActive(static_cast<int>(k) == id);
}

void MainMenuV8::exit() {
    if (Engine* e = Engine::TryCurrent()) e->Quit();
}
