/*
 * Builds the main menu's canvas and hands its parts to MainMenuV8, which runs the menu. The
 * component is created early so that button callbacks can hold a Ref to it, and its fields are
 * filled as the widgets appear. Name and language entry share the Objects list with the main
 * screen and are switched by index; other dialogs are separate objects that start hidden.
 * LinkMenuToStore is a second step, run once the menu character and its store items exist. Panels
 * are added after the main screen so that they draw over it.
 */
#include "content/ui/MenuLayout.h"

#include "content/tables/Icons.h"
#include "content/tables/Sounds.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/SettingsLayout.h"
#include "menu/Settings.h"
#include "content/ui/UiBuild.h"
#include "localization/FlagSelectLanguage.h"
#include "localization/LanguageManager.h"
#include "menu/MainMenuV8.h"
#include "menu/MyCustomTab.h"
#include "menu/StoreItem.h"
#include "menu/UIColorAnimator.h"
#include "platform/app/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/Json.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kRankBadges = 10;
constexpr int kNameLimit = 16;
// The aura worn from the first start, and the kind of item rating the game lends for 10 days.
constexpr int kWelcomeAuraSaveId = 1;
constexpr StoreItemType kRateRewardType = StoreItemType::Character;
// The side column on the left; the mode, difficulty and start controls centred to its right.
constexpr float kSideX = 24.0f;  // left edge
constexpr float kSideWidth = 180.0f;
// The side column ends at 24 + 180 = 204, so the middle controls move right by 110 to stay centred
// in the space that is left.
constexpr float kCenterShift = 110.0f;
const Color kShade(0.04f, 0.06f, 0.1f, 0.55f);
const Color kStrip(0.04f, 0.06f, 0.1f, 0.85f);
const Color kGold(1.0f, 0.82f, 0.25f, 1.0f);
const Color kDiamond(0.45f, 0.85f, 1.0f, 1.0f);

// Layer 5 is the UI layer the other HUD builders use as well.
GameObject* Child(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(5);
    return go;
}

/// The game's app-market page from the settings file ("endpoints": {"market": ...}); "" when unset.
std::string MarketUrl() {
    JsonValue settings;
    std::string error;
    const std::string file = Application::settingsFile();
    // A missing settings file or one that cannot be read counts as no market page, and the parse
    // error is not reported.
    if (file.empty() || !Json::LoadFile(file, settings, error)) return "";
    return std::string(settings["endpoints"]["market"].AsString(""));
}

/// A shaded panel over the screen with a box in the middle and a title line (a language key).
GameObject* MakeDialog(Transform* parent, const std::string& name, Vector2 size, const std::string& titleKey) {
    // Returns the full-screen shade, not the box: hiding the shade hides the whole dialog.
    // Contents belong in the box, which BoxOf finds by the name "Box", so that name must not
    // change.
    GameObject* shade = MakePanel(parent, name, false, 0.0f, Color(0, 0, 0, 0.55f));
    GameObject* box = Child(shade->transform(), "Box");
    RectTransform::Ensure(box)->Place({0.5f, 0.5f}, size);
    box->AddComponent<Image>()->color = MenuColors::Panel();
    MakeLocalizedText(box->transform(), "Title", titleKey, {0.5f, 1.0f}, {size.x - 40, 60}, {0, -40}, 34)->color =
        kGold;
    return shade;
}

// Only for objects made by MakeDialog; the callers use the result without checking for null.
Transform* BoxOf(GameObject* dialog) { return dialog->transform()->Find("Box"); }

Text* Label(Transform* parent, const std::string& name, const std::string& s, Vector2 anchor, Vector2 size,
            Vector2 pos, int fontSize, TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = MakeText(parent, name, s, anchor, size, pos, fontSize);
    t->alignment = align;
    return t;
}

/// A button that hides `panel`.
void CloseButton(Transform* parent, const std::string& name, const std::string& key, GameObject* panel,
                 Vector2 anchor, Vector2 size, Vector2 pos) {
    // Hides the panel directly, without going through the menu component. This suits panels
    // outside the Objects list; those inside it go back with SetEnableObject(0).
    Ref<GameObject> ref(panel);
    MakeLocalizedButton(parent, name, key, [ref] {
        if (ref) ref->SetActive(false);
    }, anchor, size, pos);
}

/// A side-menu entry whose screen is not in the game yet: shown, greyed, not pressable, with a
/// note under it.
void UnavailableEntry(Transform* parent, const std::string& name, const std::string& key, Vector2 anchor,
                      Vector2 pos) {
    // The object names matter: the entry keeps the given name and its note adds "Note", so a
    // screen's builder can find both when it makes the entry usable.
    Button* b = MakeLocalizedButton(parent, name, key, nullptr, anchor, {kSideWidth, 56}, pos);
    b->interactable = false;
    b->GetComponent<Image>()->color = MenuColors::Disabled();
    Text* note = MakeLocalizedText(parent, name + "Note", "SOON", anchor, {kSideWidth, 24}, pos + Vector2(0, -30), 15);
    note->color = Color(0.8f, 0.8f, 0.85f, 0.9f);
}
}  // namespace

MainMenuV8* BuildMenuLayout(Scene& scene) {
    GameObject* canvas = MakeCanvas(scene, "MenuCanvas");
    // The whole reference area stays on screen whatever its shape, as on the match HUD: the mode
    // row is nearly as wide as the reference screen.
    canvas->GetComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::MatchMode::Expand;
    Transform* root = canvas->transform();
    // The 3D scenery shows through, dimmed; a darker shade on the left keeps the side column readable.
    MakePanel(root, "Dim", true, 0.0f, Color(0.02f, 0.04f, 0.08f, 0.3f))->GetComponent<Image>()->raycastTarget = false;
    GameObject* shade = GameObject::Create("Shade", root);
    shade->SetLayer(5);
    RectTransform* shadeRect = RectTransform::Ensure(shade);
    // Anchored to the left edge over the full height, with a fixed width of 240 units. The side
    // column ends at 204, so it lies within the shade.
    shadeRect->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    shadeRect->SetOffsetMin({0.0f, 0.0f});
    shadeRect->SetOffsetMax({240.0f, 0.0f});
    Image* shadeImage = shade->AddComponent<Image>();
    shadeImage->color = kShade;
    shadeImage->raycastTarget = false;
    canvas->AddComponent<AudioSource>();
    auto* menu = canvas->AddComponent<MainMenuV8>();
    // Callbacks capture this Ref and test it first, so a press after the menu component is
    // destroyed has no effect.
    Ref<MainMenuV8> ref(menu);
    menu->StartGame_clip = Sounds().uiClick;
    menu->clickItem = Sounds().uiClick;
    menu->equipItem = Sounds().uiClick;
    menu->marketUrl = MarketUrl();
    // Badges are numbered from 1 but stored from 0, so badge 1 is LevelSprite[0]. This has to be
    // filled before the widgets below call front(), which is undefined on an empty list.
    for (int r = 1; r <= kRankBadges; ++r) menu->LevelSprite.push_back(Icons::RankBadge(r));

    GameObject* main = MakePanel(root, "Main", true);
    Transform* m = main->transform();
    menu->Main = main;
    MakeText(m, "Title", "ISLAND STRIKE", {0.5f, 0.76f}, {900, 100}, {0, 0}, 72);
    MakeLocalizedText(m, "Tagline", "TAGLINE", {0.5f, 0.68f}, {900, 40}, {0, 0}, 24)->color = kGold;

    // Profile strip along the top: rank badge and level, name, progress, gold, diamonds, auras.
    GameObject* strip = Child(m, "Profile");
    RectTransform::Ensure(strip)->Place({0.5f, 1.0f}, {1280, 90}, {0, -45});
    strip->AddComponent<Image>()->color = kStrip;
    Transform* s = strip->transform();
    // The first badge and the level "1" are starting values; the menu component replaces them
    // through RankIcon and LevelText.
    menu->RankIcon = MakeImage(s, "RankIcon", menu->LevelSprite.front(), {0.0f, 0.5f}, {70, 70}, {50, 0});
    menu->LevelText = Label(s, "Level", "1", {0.0f, 0.5f}, {70, 30}, {50, -2}, 24);
    menu->LevelText->color = Color(0.1f, 0.08f, 0.05f, 1.0f);
    menu->PlayerNameText = Label(s, "PlayerName", "", {0.0f, 0.5f}, {240, 36}, {220, 18}, 28, TextAnchor::MiddleLeft);
    menu->LevelUpSlider = MakeSlider(s, "LevelUpSlider", {0.0f, 0.5f}, {200, 14}, {200, -18}, false);
    // The slider only displays progress, so the player must not be able to drag it.
    menu->LevelUpSlider->interactable = false;
    menu->CoinSliderText = Label(s, "Progress", "0/100", {0.0f, 0.5f}, {120, 30}, {370, -18}, 20);
    MakeLocalizedButton(s, "EditName", "EDIT", [ref] {
        // 1 is the name panel's index in Objects, which is filled at the end of this function.
        if (ref) ref->SetEnableObject(1);
    }, {0.0f, 0.5f}, {110, 44}, {510, 0});
    // Each counter: its icon, then the number left-aligned just after it (labels are placed by
    // their right edge).
    MakeImage(s, "GoldIcon", nullptr, {1.0f, 0.5f}, {26, 26}, {-480, 0}, kGold);
    // With its right edge at -350 and a width of 110, the text starts at -460, just right of the
    // icon at -480. A wider number box would run back into the icon. CoinText and moneyText are
    // lists, so further labels can show the same amounts.
    menu->CoinText.push_back(Label(s, "Gold", "0", {1.0f, 0.5f}, {110, 36}, {-350, 0}, 28, TextAnchor::MiddleLeft));
    MakeImage(s, "DiamondIcon", nullptr, {1.0f, 0.5f}, {22, 22}, {-320, 0}, kDiamond);
    menu->moneyText.push_back(Label(s, "Diamonds", "0", {1.0f, 0.5f}, {90, 36}, {-210, 0}, 28, TextAnchor::MiddleLeft));
    MakeImage(s, "AuraIcon", Icons::Aura(), {1.0f, 0.5f}, {34, 34}, {-175, 0}, Color(0.8f, 0.5f, 1.0f, 1.0f));
    menu->AuraText = Label(s, "Auras", "0", {1.0f, 0.5f}, {80, 36}, {-60, 0}, 28, TextAnchor::MiddleLeft);

    // Mode and difficulty.
    MakeLocalizedText(m, "ModeLabel", "MODE", {0.5f, 0.6f}, {400, 34}, {kCenterShift, 0}, 24);
    // A tab's position is the mode number given to SetGameMode: BATTLE ROYALE is 0, NIGHT ARENA is
    // 3 and WIDE ZONE is 5. New modes belong at the end, since inserting one would renumber those
    // after it.
    menu->BtFrame = MakeTabRow(m, "Modes",
                               {"BATTLE ROYALE", "TEAM DEATHMATCH", "CUSTOM WEAPON", "NIGHT ARENA", "SMALL ISLAND",
                                "WIDE ZONE"},
                               [ref](int i) {
                                   if (!ref) return;
                                   ref->SetGameMode(i);
                                   // BtFrame is assigned only when MakeTabRow returns, so a call
                                   // made while the row is still being built finds it null and
                                   // skips this step.
                                   if (ref->BtFrame) ref->BtFrame->clicked(i);
                               },
                               {0.5f, 0.53f}, {152, 56}, {kCenterShift, 0});
    MakeLocalizedText(m, "DifficultyLabel", "DIFFICULTY", {0.5f, 0.43f}, {400, 34}, {kCenterShift, 0}, 24);
    // As with the modes, the position is the value passed on: EASY is 0, NORMAL 1 and HARD 2.
    menu->DifficultyLevel = MakeTabRow(m, "Difficulty", {"EASY", "NORMAL", "HARD"},
                                       [ref](int i) {
                                           if (ref) ref->setHardMode(i);
                                       },
                                       {0.5f, 0.36f}, {170, 52}, {kCenterShift, 0});

    Button* play = MakeLocalizedButton(m, "PlayButton", "START", [ref] {
        if (ref) ref->StartGame();
    }, {0.5f, 0.18f}, {320, 90}, {kCenterShift, 0});
    menu->StartButton = play->GetComponent<Image>();
    // The two orange shades alternate on the start button to draw the eye to it.
    auto* pulse = play->gameObject()->AddComponent<UIColorAnimator>();
    pulse->color1 = Color(1.0f, 0.75f, 0.3f, 1.0f);
    pulse->color2 = Color(0.95f, 0.62f, 0.1f, 1.0f);
    pulse->delaySec = 0.6f;

    // Side entries: settings (added with its panel), store and crates (their screens' builders make
    // them usable), language, quit.
    Button* settingsButton = MakeLocalizedButton(m, "SettingsButton", "SETTINGS", [ref] {
        if (ref) ref->OnClickSetting();
    }, {0.0f, 0.0f}, {kSideWidth, 56}, {kSideX, 400});
    settingsButton->GetComponent<Image>()->color = MenuColors::Side();
    if (Text* t = settingsButton->GetComponentInChildren<Text>(true)) t->color = Color::white();
    // These names are what the store and crate builders look for, so renaming an entry would leave
    // it greyed out.
    UnavailableEntry(m, "StoreButton", "Store", {0.0f, 0.0f}, {kSideX, 300});
    UnavailableEntry(m, "CratesButton", "CRATES", {0.0f, 0.0f}, {kSideX, 200});
    Button* language = MakeLocalizedButton(m, "LanguageButton", "LANGUAGE", [ref] {
        if (ref) ref->SetEnableObject(2);
    }, {0.0f, 0.0f}, {kSideWidth, 56}, {kSideX, 100});
    language->GetComponent<Image>()->color = MenuColors::Side();
    if (Text* t = language->GetComponentInChildren<Text>(true)) t->color = Color::white();
    Button* quit = MakeLocalizedButton(m, "QuitButton", "QUIT", [ref] {
        if (ref) ref->exit();
    }, {1.0f, 0.0f}, {150, 56}, {-95, 48});
    quit->GetComponent<Image>()->color = Color(0.75f, 0.2f, 0.2f, 1.0f);

    // Name entry (Objects[1]).
    GameObject* namePanel = MakeDialog(root, "NamePanel", {640, 340}, "PLAYER NAME");
    InputField* field = MakeInputField(BoxOf(namePanel), "NameField", "", {0.5f, 0.55f}, {440, 60});
    // The placeholder is held as a general graphic and needs the cast to Text. If the field has
    // none, null is passed on.
    Localize(field->placeholder.get() ? static_cast<Text*>(field->placeholder.get()) : nullptr, "ENTER NAME");
    // Limits typing to 16 characters.
    field->characterLimit = kNameLimit;
    menu->playerName = field;
    MakeLocalizedButton(BoxOf(namePanel), "NameSave", "SAVE", [ref] {
        if (!ref) return;
        // Saves before switching, so the main screen opens with the new name already stored.
        ref->SavePlayerName();
        ref->SetEnableObject(0);
    }, {0.5f, 0.0f}, {200, 64}, {-120, 56});
    MakeLocalizedButton(BoxOf(namePanel), "NameBack", "BACK", [ref] {
        if (!ref) return;
        // BACK goes through LoadPlayerName instead of SavePlayerName, so the text typed so far is
        // not stored.
        ref->LoadPlayerName();
        ref->SetEnableObject(0);
    }, {0.5f, 0.0f}, {200, 64}, {120, 56});

    // Language choice (Objects[2]): one button per language, each written in its own language.
    GameObject* langPanel = MakeDialog(root, "LanguagePanel", {700, 520}, "LANGUAGE");
    // Runs parallel to LanguageManager::Languages(): entry i names language i, in the same order.
    // A language added there needs its own name at the same position here, or the loop below would
    // read past the end.
    static const char* kOwnNames[] = {"English", "Français", "हिन्दी", "Español", "Bahasa Indonesia", "العربية",
                                      "Português"};
    const auto& languages = LanguageManager::Languages();
    for (size_t i = 0; i < languages.size(); ++i) {
        // Two columns, filled row by row. Index 5 lands in the right column of row 2, at y = 125 -
        // 2 * 78 = -31. Index 6 starts row 3 on the left, at -109, and BACK sits lower down in the
        // right column.
        const float x = i % 2 == 0 ? -150.0f : 150.0f;
        const float y = 125.0f - static_cast<float>(i / 2) * 78.0f;
        // No callback is given here, because the language component and the listener below are
        // attached separately.
        Button* b = MakeButton(BoxOf(langPanel), "Lang" + languages[i], kOwnNames[i], nullptr, {0.5f, 0.5f},
                               {270, 60}, {x, y});
        b->GetComponent<Image>()->color = MenuColors::Side();
        if (Text* t = b->GetComponentInChildren<Text>(true)) t->color = Color::white();
        b->gameObject()->AddComponent<FlagSelectLanguage>()->language = languages[i];
        // The menu's choice is kept for the next start, as the settings' list keeps it.
        const std::string name = languages[i];
        // Captures its own copy of the name, so each button stores its own language rather than
        // the loop's last one.
        b->AddListener([name] { PlayerPrefs::SetString("LANG", name); });
    }
    MakeLocalizedButton(BoxOf(langPanel), "LanguageBack", "BACK", [ref] {
        if (ref) ref->SetEnableObject(0);
    }, {0.5f, 0.0f}, {200, 60}, {150, 50});

    // The settings panel gets its way back as a callback and so needs no knowledge of the menu.
    // The menu keeps the object itself, to show and hide it.
    menu->SettingMenu = BuildSettingsPanel(root, [ref] {
                            if (ref) ref->OnClickBack();
                        })->gameObject();

    // Privacy notice, shown once on the very first start.
    GameObject* privacy = MakeDialog(root, "PrivacyPanel", {760, 420}, "PRIVACY");
    MakeLocalizedText(BoxOf(privacy), "Body", "PRIVACY_TXT", {0.5f, 0.55f}, {680, 200}, {0, 0}, 26);
    CloseButton(BoxOf(privacy), "PrivacyOk", "OK", privacy, {0.5f, 0.0f}, {200, 64}, {0, 60});
    // Starts hidden like the other dialogs; the menu component decides when to show it.
    menu->PrivicyP = privacy;

    // Rate request.
    GameObject* rate = MakeDialog(root, "RatePanel", {700, 380}, "RATE_TITLE");
    MakeLocalizedText(BoxOf(rate), "Body", "RATE_TXT", {0.5f, 0.58f}, {620, 120}, {0, 0}, 26);
    Ref<GameObject> rateRef(rate);
    MakeLocalizedButton(BoxOf(rate), "RateYes", "RATE", [rateRef, ref] {
        // The request is closed before RateUs runs, so it is already gone when the player returns
        // from the market page.
        if (rateRef) rateRef->SetActive(false);
        if (ref) ref->RateUs();
    }, {0.5f, 0.0f}, {200, 64}, {-120, 60});
    CloseButton(BoxOf(rate), "RateLater", "LATER", rate, {0.5f, 0.0f}, {200, 64}, {120, 60});
    menu->RateReq = rate;

    // Level-up celebration.
    GameObject* levelUp = MakeDialog(root, "LevelUpPanel", {560, 420}, "LEVEL UP");
    // Shows the first badge until the menu puts in the one for the level reached.
    menu->levelSpriteImg = MakeImage(BoxOf(levelUp), "Badge", menu->LevelSprite.front(), {0.5f, 0.55f}, {160, 160});
    CloseButton(BoxOf(levelUp), "LevelUpOk", "OK", levelUp, {0.5f, 0.0f}, {200, 64}, {0, 60});
    menu->levelUPGUI = levelUp;

    // Loading screen.
    GameObject* loading = MakePanel(root, "LoadingScreen", false, 0.0f, Color(0.03f, 0.04f, 0.07f, 1.0f));
    MakeText(loading->transform(), "Title", "ISLAND STRIKE", {0.5f, 0.6f}, {900, 100}, {0, 0}, 64);
    MakeLocalizedText(loading->transform(), "Loading", "LOADING", {0.5f, 0.32f}, {400, 40}, {0, 0}, 28);
    menu->LoadingBar = MakeSlider(loading->transform(), "LoadingBar", {0.5f, 0.25f}, {700, 18}, {0, 0}, false);
    // Display only, like the level progress bar.
    menu->LoadingBar->interactable = false;
    menu->LoadingScreen = loading;

    // The order is fixed by the SetEnableObject calls above: 0 is the main screen, 1 the name
    // panel and 2 the language panel.
    menu->Objects = {Ref<GameObject>(main), Ref<GameObject>(namePanel), Ref<GameObject>(langPanel)};
    return menu;
}

// Call it after menu.player is set and its store items are attached. Fields that already hold an
// item are kept, and otherwise the first match in the hierarchy is taken, so a second call cannot
// replace an earlier choice.
void LinkMenuToStore(MainMenuV8& menu) {
    // Without a character there is nothing to search, so both fields keep their values and only
    // the error tells of it.
    if (!menu.player) {
        Debug::LogError("MenuLayout: no menu character to find the store items on");
        return;
    }
    // The argument true includes inactive objects, since items that are not worn may be switched
    // off on the character.
    for (StoreItem* item : menu.player->GetComponentsInChildren<StoreItem>(true)) {
        if (!menu.Aura1 && item->type == StoreItemType::Aura && item->SaveID == kWelcomeAuraSaveId) menu.Aura1 = item;
        // The reward is an advert item: one that is otherwise lent for a while, never sold.
        if (!menu.rateUnlockItem && item->type == kRateRewardType && item->AD) menu.rateUnlockItem = item;
    }
    // A missing item is logged but does not stop the menu. The field stays null, so code that uses
    // Aura1 or rateUnlockItem has to allow for that.
    if (!menu.Aura1) Debug::LogError("MenuLayout: the store has no welcome aura");
    if (!menu.rateUnlockItem) Debug::LogError("MenuLayout: the store has no rating reward");
}

}  // namespace content
