/*
 * Moves the player's progress between the profile, the preferences store and the cloud record.
 * Saving reloads the profile, fills _data, turns it into JSON and hands it to
 * PlayCloudDataManager; loading, from the cloud or the local file, ends in Loaded(), which checks
 * the text, merges it and then reports wins and kills still pending in the preferences. An
 * accepted report clears its pending count and saves again. Money and VC live in this component
 * between loads, so they reach the cloud only through SaveData().
 */
#include "profile/SaveAndLoadCloud.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "menu/MainMenuV8.h"
#include "menu/StoreItem.h"
#include "menu/StoreMSG.h"
#include "platform/app/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/PlayCloudDataManager.h"
#include "profile/SavePlayerData.h"

SaveAndLoadCloud* SaveAndLoadCloud::instance_ = nullptr;

namespace {
constexpr int kSignInWaits = 10;
constexpr float kFirstWait = 0.1f;
// With the first wait, the longest delay is 0.1 + 10 * 0.5 = 5.1 seconds.
constexpr float kSignInWait = 0.5f;
constexpr int kLabelFrames = 10;
}  // namespace

SaveAndLoadCloud* SaveAndLoadCloud::Instance() {
    if (instance_) return instance_;
    // Unlike PlayCloudDataManager::Instance(), this creates nothing, so callers must expect null.
    return instance_ = Object::FindObjectOfType<SaveAndLoadCloud>();
}

void SaveAndLoadCloud::Awake() {
    if (!instance_) instance_ = this;
}

void SaveAndLoadCloud::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void SaveAndLoadCloud::Start() {
    if (!player) player = Object::FindObjectOfType<SavePlayerData>();
    // Gives each character a slot before any purchase, because UnlockItems refuses an index beyond
    // the vector's size.
    _data.Character.assign(CloudData::kCharacterCount, false);
}

SavePlayerData* SaveAndLoadCloud::Profile() {
    if (!player) player = Object::FindObjectOfType<SavePlayerData>();
    return player.get();
}

void SaveAndLoadCloud::Update() {
    // Runs on frames 0, 10, 20 and so on, which spares the lookups and label updates on the frames
    // between.
    if (Time::frameCount() % kLabelFrames != 0) return;
    PlayCloudDataManager* cloud = PlayCloudDataManager::Instance();
    if (StartButton) StartButton->interactable = !cloud->isProcessing;
    if (!menu) menu = Object::FindObjectOfType<MainMenuV8>();
    // The old values start at -10, so even a zero balance counts as a change on the first pass and
    // fills the labels when a menu is found.
    if ((Money != OldMoney || VC != oldVC) && menu) menu->SetMoneyText(Money, VC);
    if (SavePlayerData* p = Profile()) GoldCoin = p->GoldCoin;
    OldMoney = Money;
    oldVC = VC;
}

void SaveAndLoadCloud::StartSaving() { StartCoroutine(CheckLogin()); }

Routine SaveAndLoadCloud::CheckLogin() {
    SEC = kSignInWaits;
    co_await WaitForSeconds(kFirstWait);
    Debug::Log("CheckLogIN");
    PlayCloudDataManager* cloud = PlayCloudDataManager::Instance();
    if (!cloud->isAuthenticated()) cloud->Login();
    // Sign-in is answered by callback, so the state is polled; the loop ends early once signed in,
    // or after ten waits.
    while (SEC > 0 && !PlayCloudDataManager::Instance()->isAuthenticated()) {
        SEC -= 1;
        Debug::Log("SEC ", SEC);
        co_await WaitForSeconds(kSignInWait);
    }
    if (PlayCloudDataManager::Instance()->isAuthenticated()) {
        SaveData();
        Debug::Log("LOGIN OK");
    } else {
        Debug::Log("LOGIN Failed");
        if (StoreMSG* notice = StoreMSG::Instance()) notice->ShadowMsg("Saving Problem \n login failed");
    }
}

void SaveAndLoadCloud::DirectSave() { SaveData(); }

void SaveAndLoadCloud::SaveData() {
    SavePlayerData* p = Profile();
    if (p) {
        // Refreshes the profile from the preferences first, so the record carries stored values;
        // profile fields changed but not yet saved are overwritten.
        p->load();
        _data.Name = p->Name;
        _data.rank1 = p->rank;
        _data.Rate = p->Rate;
        _data.GoldCoin = p->GoldCoin;
    }
    _data.Money = Money;
    _data.VC = VC;
    _data.TotalWin = TotalWin;
    _data.TotalKill = TotalKill;
    str = _data.ToJson();
    PlayCloudDataManager::Instance()->SaveToCloud(str);
}

void SaveAndLoadCloud::loadData() {
    Ref<SaveAndLoadCloud> self(this);
    PlayCloudDataManager::Instance()->LoadFromCloud([self](const std::string& text) {
        if (self) self->Loaded(text);
    });
}

void SaveAndLoadCloud::LoadOffline() {
    const std::string path = Application::dataFolder() + "/" + OfflineFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::filesystem::create_directories(Application::dataFolder(), ec);
        // Opening the stream creates an empty file, which Loaded() then ignores as too short.
        std::ofstream(path, std::ios::binary);
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        // Read no more than a record may hold plus one byte, so a huge file is refused without loading it.
        text.resize(CloudData::kMaxTextBytes + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A short file ends the read early, but gcount() still gives the bytes received, so the
        // padding is cut off.
        text.resize(static_cast<size_t>(in.gcount()));
    }
    Loaded(text);
}

void SaveAndLoadCloud::Loaded(const std::string& str1) {
    // The smallest JSON object, {}, has two characters; an empty save or file stops here without a
    // warning.
    if (str1.size() < 2) return;
    CloudData loaded;
    std::string error;
    // Parsing goes into a local record, so a refused text leaves _data as it was.
    if (!CloudData::FromJson(str1, loaded, error)) {
        // A damaged record must never overwrite a good profile.
        Debug::LogWarning("cloud record refused: ", error);
        return;
    }
    _data.rank1 = loaded.rank1;
    _data.Name = loaded.Name;
    _data.Rate = loaded.Rate;
    _data.Money = loaded.Money;
    _data.VC = loaded.VC;
    _data.GoldCoin = loaded.GoldCoin;
    _data.TotalKill = loaded.TotalKill;
    _data.TotalWin = loaded.TotalWin;
    // Starts from all false at full size: a record with fewer characters leaves the rest locked,
    // and surplus entries are ignored.
    _data.Character.assign(CloudData::kCharacterCount, false);
    for (size_t k = 0; k < loaded.Character.size() && k < _data.Character.size(); ++k)
        _data.Character[k] = loaded.Character[k];

    SavePlayerData* p = Profile();
    // The comparisons below need stored values. An unloaded profile has rank 0, so a cloud rank of
    // 5 would replace a stored 7.
    if (p && !p->isLoaded()) p->load();
    PlayerPrefs::SetString("NAME", _data.Name);
    // The store is only raised: local 3 against cloud 5 writes 5, while local 7 stays.
    if (p && p->rank < _data.rank1) PlayerPrefs::SetInt("Rank", _data.rank1);
    if (p && p->Rate < _data.Rate) PlayerPrefs::SetInt("Rate", _data.Rate);
    if (p && p->GoldCoin < _data.GoldCoin) {
        p->GoldCoin = _data.GoldCoin;
        p->SaveGold();
    }
    // Owned characters are added and none is removed, so purchases known only to this device
    // survive in the preferences.
    for (size_t k = 0; k < _data.Character.size(); ++k)
        if (_data.Character[k]) PlayerPrefs::SetInt("Character" + std::to_string(k), 1);
    PlayerPrefs::Save();
    if (StartButton) StartButton->interactable = true;
    // Brings the keys written above into the profile's fields; it has to follow those writes.
    if (p) p->load();

    Money = _data.Money;
    VC = _data.VC;
    GoldCoin = _data.GoldCoin;
    TotalWin = _data.TotalWin;
    TotalKill = _data.TotalKill;

    if (menuC) menuC->updateName();
    if (playerObject) playerObject->Broadcast<StoreItem>([](StoreItem& item) { item.CheckLockUnlock(); }, true);

    const int a = PlayerPrefs::GetInt("TotalWin");
    const int b = PlayerPrefs::GetInt("TotalKill");
    // The labels must be set before AddWin and AddKill raise the totals. With 40 reported and 3
    // pending the label shows 43; after AddWin(3) the same sum would give 46.
    RefreshTotals(a, b);
    if (a > 0) AddWin(a);
    if (b > 0) AddKill(b);
}

void SaveAndLoadCloud::RefreshTotals(int pendingWins, int pendingKills) {
    if (totalKill) totalKill->SetText(std::to_string(pendingKills + TotalKill));
    if (totalWin) totalWin->SetText(std::to_string(pendingWins + TotalWin));
}

void SaveAndLoadCloud::UnlockItems(StoreItem* item) {
    if (!item) return;
    Debug::Log(item->SaveID, "  ", _data.Character.size());
    if (item->type != StoreItemType::Character) return;
    // SaveID is signed, so both ends are checked before it is cast to an index.
    if (item->SaveID < 0 || item->SaveID >= static_cast<int>(_data.Character.size())) {
        Debug::LogWarning("character ", item->SaveID, " is not one of the ", _data.Character.size(), " characters");
        return;
    }
    _data.Character[static_cast<size_t>(item->SaveID)] = true;
    PlayerPrefs::SetInt("Character" + std::to_string(item->SaveID), 1);
    PlayerPrefs::Save();
}

// The leaderboard receives the running total, not the increase: 40 plus 3 reports 43. The pending
// count is zeroed only once the report is accepted, and the new total is then saved.
void SaveAndLoadCloud::AddWin(int C) {
    TotalWin += C;
    Ref<SaveAndLoadCloud> self(this);
    PlayCloudDataManager::Instance()->uploadWin(TotalWin, [self](bool reported) {
        if (!self || !reported) return;
        PlayerPrefs::SetInt("TotalWin", 0);
        self->SaveData();
    });
}

// Works as AddWin does, with its own pending key, so one report can fail without affecting the
// other.
void SaveAndLoadCloud::AddKill(int C) {
    TotalKill += C;
    Ref<SaveAndLoadCloud> self(this);
    PlayCloudDataManager::Instance()->uploadKill(TotalKill, [self](bool reported) {
        if (!self || !reported) return;
        PlayerPrefs::SetInt("TotalKill", 0);
        self->SaveData();
    });
}

void SaveAndLoadCloud::CunsumeGoldCoin(int Coin) {
    if (SavePlayerData* p = Profile()) {
        // Gold belongs to the profile and is stored at once; this component's GoldCoin catches up
        // in Update().
        p->GoldCoin -= Coin;
        p->SaveGold();
    }
}

// Changes memory only; the new amount reaches the record at the next SaveData(), and a load before
// that replaces it.
void SaveAndLoadCloud::CunsumeVCCoin(int Coin) { VC -= Coin; }

void SaveAndLoadCloud::CunsumeDiamond(int Coin) { Money -= Coin; }

void SaveAndLoadCloud::ShowLeaderboard() { PlayCloudDataManager::Instance()->ShowLoaderAll(); }
void SaveAndLoadCloud::ShowWINLeaderboard() { PlayCloudDataManager::Instance()->ShowWin(); }
void SaveAndLoadCloud::ShowKillLeaderboard() { PlayCloudDataManager::Instance()->ShowKill(); }
