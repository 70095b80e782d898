#include "content/ui/MenuLayout.h"

#include "content/tables/Icons.h"
#include "content/tables/Sounds.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/UiBuild.h"
#include "menu/MainMenuV8.h"
#include "menu/MyCustomTab.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kRankBadges = 10;
const Color kBackdrop(0.1f, 0.15f, 0.23f, 1.0f);
const Color kStrip(0.04f, 0.06f, 0.1f, 0.85f);
const Color kGold(1.0f, 0.82f, 0.25f, 1.0f);
const Color kDiamond(0.45f, 0.85f, 1.0f, 1.0f);

/// A panel in the middle of the screen with a title line.
GameObject* MakeDialog(Transform* parent, const std::string& name, Vector2 size, const std::string& title) {
    GameObject* shade = MakePanel(parent, name, false, 0.0f, Color(0, 0, 0, 0.55f));
    GameObject* box = GameObject::Create("Box", shade->transform());
    box->SetLayer(5);
    RectTransform::Ensure(box)->Place({0.5f, 0.5f}, size);
    box->AddComponent<Image>()->color = MenuColors::Panel();
    MakeText(box->transform(), "Title", title, {0.5f, 1.0f}, {size.x - 40, 60}, {0, -40}, 34)->color = kGold;
    return shade;
}

Transform* BoxOf(GameObject* dialog) { return dialog->transform()->Find("Box"); }

Text* Label(Transform* parent, const std::string& name, const std::string& s, Vector2 anchor, Vector2 size,
            Vector2 pos, int fontSize, TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = MakeText(parent, name, s, anchor, size, pos, fontSize);
    t->alignment = align;
    return t;
}
}  // namespace

MainMenuV8* BuildMenuLayout(Scene& scene) {
    GameObject* canvas = MakeCanvas(scene, "MenuCanvas");
    Transform* root = canvas->transform();
    MakePanel(root, "Backdrop", true, 0.0f, kBackdrop);
    canvas->AddComponent<AudioSource>();
    auto* menu = canvas->AddComponent<MainMenuV8>();
    menu->StartGame_clip = Sounds().uiClick;
    menu->clickItem = Sounds().uiClick;
    menu->equipItem = Sounds().uiClick;
    for (int r = 1; r <= kRankBadges; ++r) menu->LevelSprite.push_back(Icons::RankBadge(r));

    GameObject* main = MakePanel(root, "Main", true);
    Transform* m = main->transform();
    menu->Main = main;
    MakeText(m, "Title", "ISLAND STRIKE", {0.5f, 0.74f}, {900, 100}, {0, 0}, 72);

    // Profile strip along the top.
    GameObject* strip = GameObject::Create("Profile", m);
    strip->SetLayer(5);
    RectTransform::Ensure(strip)->Place({0.5f, 1.0f}, {1280, 90}, {0, -45});
    strip->AddComponent<Image>()->color = kStrip;
    Transform* s = strip->transform();
    menu->RankIcon = MakeImage(s, "RankIcon", menu->LevelSprite.front(), {0.0f, 0.5f}, {70, 70}, {50, 0});
    menu->LevelText = Label(s, "Level", "1", {0.0f, 0.5f}, {70, 30}, {50, -2}, 24);
    menu->LevelText->color = Color(0.1f, 0.08f, 0.05f, 1.0f);
    menu->PlayerNameText = Label(s, "PlayerName", "", {0.0f, 0.5f}, {260, 36}, {230, 18}, 28, TextAnchor::MiddleLeft);
    menu->LevelUpSlider = MakeSlider(s, "LevelUpSlider", {0.0f, 0.5f}, {200, 14}, {200, -18}, false);
    menu->LevelUpSlider->interactable = false;
    menu->CoinSliderText = Label(s, "Progress", "0/100", {0.0f, 0.5f}, {120, 30}, {370, -18}, 20);
    MakeImage(s, "GoldIcon", nullptr, {1.0f, 0.5f}, {26, 26}, {-420, 0}, kGold);
    menu->CoinText.push_back(Label(s, "Gold", "0", {1.0f, 0.5f}, {110, 36}, {-340, 0}, 28, TextAnchor::MiddleLeft));
    MakeImage(s, "DiamondIcon", nullptr, {1.0f, 0.5f}, {22, 22}, {-260, 0}, kDiamond);
    menu->moneyText.push_back(Label(s, "Diamonds", "0", {1.0f, 0.5f}, {90, 36}, {-190, 0}, 28, TextAnchor::MiddleLeft));
    MakeImage(s, "AuraIcon", Icons::Aura(), {1.0f, 0.5f}, {34, 34}, {-110, 0}, Color(0.8f, 0.5f, 1.0f, 1.0f));
    menu->AuraText = Label(s, "Auras", "0", {1.0f, 0.5f}, {70, 36}, {-50, 0}, 28, TextAnchor::MiddleLeft);

    // Mode and difficulty.
    Ref<MainMenuV8> ref(menu);
    Label(m, "ModeLabel", "MODE", {0.5f, 0.6f}, {400, 34}, {0, 0}, 24);
    menu->BtFrame = MakeTabRow(m, "Modes",
                               {"BATTLE ROYALE", "TEAM DEATHMATCH", "CUSTOM WEAPON", "NIGHT ARENA", "SMALL ISLAND",
                                "WIDE ZONE"},
                               [ref](int i) {
                                   if (!ref) return;
                                   ref->SetGameMode(i);
                                   ref->BtFrame->clicked(i);
                               },
                               {0.5f, 0.52f}, {190, 56});
    Label(m, "DifficultyLabel", "DIFFICULTY", {0.5f, 0.42f}, {400, 34}, {0, 0}, 24);
    menu->DifficultyLevel = MakeTabRow(m, "Difficulty", {"EASY", "NORMAL", "HARD"},
                                       [ref](int i) {
                                           if (ref) ref->setHardMode(i);
                                       },
                                       {0.5f, 0.34f}, {170, 52});

    Button* play = MakeButton(m, "PlayButton", "START", [ref] {
        if (ref) ref->StartGame();
    }, {0.5f, 0.17f}, {320, 90});
    menu->StartButton = play->GetComponent<Image>();

    Button* quit = MakeButton(m, "QuitButton", "QUIT", [ref] {
        if (ref) ref->exit();
    }, {1.0f, 0.0f}, {150, 56}, {-95, 48});
    quit->GetComponent<Image>()->color = Color(0.75f, 0.2f, 0.2f, 1.0f);

    // Privacy notice, shown once on the very first start.
    GameObject* privacy = MakeDialog(root, "PrivacyPanel", {760, 420}, "PRIVACY");
    Label(BoxOf(privacy), "Body",
          "This game keeps your profile, progress and settings on this device only. Nothing is sent anywhere.",
          {0.5f, 0.55f}, {680, 200}, {0, 0}, 26);
    Ref<GameObject> privacyRef(privacy);
    MakeButton(BoxOf(privacy), "PrivacyOk", "OK", [privacyRef] {
        if (privacyRef) privacyRef->SetActive(false);
    }, {0.5f, 0.0f}, {200, 64}, {0, 60});
    menu->PrivicyP = privacy;

    // Rate request.
    GameObject* rate = MakeDialog(root, "RatePanel", {700, 380}, "ENJOYING THE GAME?");
    Label(BoxOf(rate), "Body", "Rate the game and get a reward.", {0.5f, 0.58f}, {620, 120}, {0, 0}, 26);
    Ref<GameObject> rateRef(rate);
    MakeButton(BoxOf(rate), "RateYes", "RATE", [rateRef, ref] {
        if (rateRef) rateRef->SetActive(false);
        if (ref) ref->RateUs();
    }, {0.5f, 0.0f}, {200, 64}, {-120, 60});
    MakeButton(BoxOf(rate), "RateLater", "LATER", [rateRef] {
        if (rateRef) rateRef->SetActive(false);
    }, {0.5f, 0.0f}, {200, 64}, {120, 60});
    menu->RateReq = rate;

    // Level-up celebration.
    GameObject* levelUp = MakeDialog(root, "LevelUpPanel", {560, 420}, "LEVEL UP!");
    menu->levelSpriteImg = MakeImage(BoxOf(levelUp), "Badge", menu->LevelSprite.front(), {0.5f, 0.55f}, {160, 160});
    Ref<GameObject> levelRef(levelUp);
    MakeButton(BoxOf(levelUp), "LevelUpOk", "OK", [levelRef] {
        if (levelRef) levelRef->SetActive(false);
    }, {0.5f, 0.0f}, {200, 64}, {0, 60});
    menu->levelUPGUI = levelUp;

    // Loading screen.
    GameObject* loading = MakePanel(root, "LoadingScreen", false, 0.0f, Color(0.03f, 0.04f, 0.07f, 1.0f));
    MakeText(loading->transform(), "Title", "ISLAND STRIKE", {0.5f, 0.6f}, {900, 100}, {0, 0}, 64);
    Label(loading->transform(), "Loading", "LOADING", {0.5f, 0.32f}, {400, 40}, {0, 0}, 28);
    menu->LoadingBar = MakeSlider(loading->transform(), "LoadingBar", {0.5f, 0.25f}, {700, 18}, {0, 0}, false);
    menu->LoadingBar->interactable = false;
    menu->LoadingScreen = loading;

    menu->Objects.emplace_back(main);
    return menu;
}

}  // namespace content
