/*
 * Mirrors the player's profile between fields and the preferences store, one key per value.
 * START() lays down first-start defaults, load() refreshes the fields from the store, and small
 * save methods each write one group of keys, so a changed field is lost at the next load() unless
 * its own save method ran. Some savers flush with PlayerPrefs::Save() and others only set the key,
 * leaving the flush to a later call.
 */
#include "profile/SavePlayerData.h"

#include "platform/prefs/PlayerPrefs.h"

SavePlayerData* SavePlayerData::instance = nullptr;

namespace {
// The equipped-item keys of the default outfit, group "0" of each type, in this order.
constexpr const char* kDefaultOutfitTypes[] = {"Cap", "Character", "Mask", "Pants", "Shirts", "Shoes"};
}  // namespace

// The newest component takes over the static pointer.
SavePlayerData::SavePlayerData() { instance = this; }

SavePlayerData::~SavePlayerData() {
    // An older component destroyed after a newer one was created must leave the newer one's
    // pointer alone.
    if (instance == this) instance = nullptr;
}

void SavePlayerData::START() {
    Startup = PlayerPrefs::GetInt(InitString, 0);
    if (Startup != 0) return;
    // Has to come before the writes below, or it would wipe the defaults too.
    PlayerPrefs::DeleteAll();
    rank = 0;
    Bloom = 0;
    GraphicsQuility = 2;
    ColorGrading = 1;
    FPS = 2;
    Cam = 0.4f;
    Brightness = 0.5f;
    AimIron = 0.3f;
    AimHD = 0.25f;
    Aim2X = 0.2f;
    Aim4X = 0.1f;
    AimAsist = 0.5f;
    SFX = 1.0f;
    MUSIC = 1.0f;
    DifficultyLevel = 0;
    saveName("Robot");
    // Stores the fields assigned above, so it must follow them.
    SaveSetting();
    Debug::Log("Intialized...........................................................");
    // Builds keys such as C_Cap0 and C_Shoes0 and marks each as equipped with 1.
    for (const char* type : kDefaultOutfitTypes) PlayerPrefs::SetInt(std::string("C_") + type + "0", 1);
    PlayerPrefs::SetString("LANG", "English");
    // Besides the rank, this flushes the outfit and language keys, which were set without a flush
    // of their own.
    SaveRank();
}

void SavePlayerData::load() {
    // Lets SaveAndLoadCloud tell a profile that was read from one still holding its initial zeros.
    loaded = true;
    head = PlayerPrefs::GetInt("Head");
    jacket = PlayerPrefs::GetInt("Jacket");
    shoes = PlayerPrefs::GetInt("Shoes");
    pant = PlayerPrefs::GetInt("Pant");
    hat = PlayerPrefs::GetInt("hat");
    Rate = PlayerPrefs::GetInt("Rate");
    maskON = PlayerPrefs::GetInt("MaskON");
    coin = PlayerPrefs::GetInt("Coin");
    rank = PlayerPrefs::GetInt("Rank");
    GoldCoin = PlayerPrefs::GetInt("GoldCoin");
    GraphicsQuility = PlayerPrefs::GetInt("GQ");
    SFX = PlayerPrefs::GetFloat("SFX");
    MUSIC = PlayerPrefs::GetFloat("MUSIC");
    Cam = PlayerPrefs::GetFloat("Cam");
    AimIron = PlayerPrefs::GetFloat("AimIron");
    AimHD = PlayerPrefs::GetFloat("AimHD");
    Aim2X = PlayerPrefs::GetFloat("Aim2X");
    Aim4X = PlayerPrefs::GetFloat("Aim4X");
    AimAsist = PlayerPrefs::GetFloat("AimAsist");
    ColorGrading = PlayerPrefs::GetInt("CG");
    Startup = PlayerPrefs::GetInt(InitString);
    Brightness = PlayerPrefs::GetFloat("Bright");
    FPS = PlayerPrefs::GetInt("FPS");
    Bloom = PlayerPrefs::GetInt("Bloom");
    DifficultyLevel = PlayerPrefs::GetInt("HardMode");
    loadName();
}

// Coins, rank, gold, name and settings are left out; each has its own save method.
void SavePlayerData::save() {
    PlayerPrefs::SetInt("Head", head);
    PlayerPrefs::SetInt("Jacket", jacket);
    PlayerPrefs::SetInt("Shoes", shoes);
    PlayerPrefs::SetInt("Pant", pant);
    PlayerPrefs::SetInt("hat", hat);
    PlayerPrefs::SetInt("Rate", Rate);
    PlayerPrefs::SetInt("MaskON", maskON);
    PlayerPrefs::Save();
}

// DifficultyLevel is not among these keys; SaveDiffL() stores it.
void SavePlayerData::SaveSetting() {
    PlayerPrefs::SetInt("GQ", GraphicsQuility);
    PlayerPrefs::SetFloat("SFX", SFX);
    PlayerPrefs::SetFloat("MUSIC", MUSIC);
    PlayerPrefs::SetFloat("Cam", Cam);
    PlayerPrefs::SetFloat("AimIron", AimIron);
    PlayerPrefs::SetFloat("AimHD", AimHD);
    PlayerPrefs::SetFloat("Aim2X", Aim2X);
    PlayerPrefs::SetFloat("Aim4X", Aim4X);
    PlayerPrefs::SetFloat("AimAsist", AimAsist);
    PlayerPrefs::SetInt("CG", ColorGrading);
    PlayerPrefs::SetInt("FPS", FPS);
    PlayerPrefs::SetFloat("Bright", Brightness);
    PlayerPrefs::SetInt("Bloom", Bloom);
    PlayerPrefs::Save();
}

void SavePlayerData::SaveCoin() {
    PlayerPrefs::SetInt("Coin", coin);
    PlayerPrefs::Save();
}

void SavePlayerData::SaveRank() {
    PlayerPrefs::SetInt("Rank", rank);
    PlayerPrefs::Save();
}

void SavePlayerData::SaveGold() {
    PlayerPrefs::SetInt("GoldCoin", GoldCoin);
    PlayerPrefs::Save();
}

void SavePlayerData::SaveDiffL() { PlayerPrefs::SetInt("HardMode", DifficultyLevel); }

// The new name is held in the field at once, but a flush must follow from elsewhere, as
// SaveSetting() provides in START().
void SavePlayerData::saveName(const std::string& NAME) {
    Name = NAME;
    PlayerPrefs::SetString("NAME", Name);
}

std::string SavePlayerData::loadName() {
    Name = PlayerPrefs::GetString("NAME", "");
    return Name;
}

void SavePlayerData::addCoin(int a) {
    coin += a;
    SaveCoin();
}

int SavePlayerData::getAura() { return PlayerPrefs::GetInt("Aura1", 0); }

// Reads and rewrites the stored count, as no field mirrors it; load() therefore has no effect on
// it.
void SavePlayerData::AddAura(int v) { PlayerPrefs::SetInt("Aura1", getAura() + v); }

// A stored 3 becomes 2 and 2 is returned; a stored 0 becomes -1, so check getAura() before
// spending.
int SavePlayerData::useAura() {
    const int left = getAura() - 1;
    PlayerPrefs::SetInt("Aura1", left);
    return left;
}

// Writes under _LangId while GetLanguage() reads the fixed key LANG, so the two agree only while
// _LangId keeps its default.
void SavePlayerData::SaveLanguage(const std::string& s) { PlayerPrefs::SetString(_LangId, s); }

std::string SavePlayerData::GetLanguage() { return PlayerPrefs::GetString("LANG", "English"); }

// The steps are uneven: rank 0 or below needs 100, rank 3 needs 300, ranks 8 and 9 both need 800,
// and 10 upwards needs 1000.
int SavePlayerData::LevelUpFor(int rank) {
    if (rank <= 0) return 100;
    switch (rank) {
        case 1: return 150;
        case 2: return 200;
        case 3: return 300;
        case 4: return 400;
        case 5: return 500;
        case 6: return 600;
        case 7: return 700;
        case 8: return 800;
        case 9: return 800;
        default: return 1000;
    }
}
