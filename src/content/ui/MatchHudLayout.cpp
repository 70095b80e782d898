/*
 * Lays out the match HUD in reference units: counters, deathmatch scores and clock, kill feed, and
 * pause panel. The builders create the objects and return the texts or objects that the match code
 * later updates, so no state is kept here beyond the shared kill-row template. ArrangeHud works
 * differently: it finds panels built elsewhere by their object names and moves them, so it has to
 * run after those panels exist. The positions depend on each other through the constants of the
 * hud namespace, and changing a row height shifts the counters and the buttons below them.
 */
#include "content/ui/MatchHudLayout.h"

#include "content/ui/MenuWidgets.h"

#include "content/tables/Icons.h"
#include "content/tables/WeaponTable.h"
#include "content/ui/UiBuild.h"
#include "match/KillFEED.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
constexpr int kStatsFont = 22;
constexpr int kLabelFont = 15;
constexpr int kFeedFont = 18;
const Color kStrip(0.03f, 0.04f, 0.06f, 0.55f);  // readable on the sky and at night
const Color kLabel(0.75f, 0.85f, 0.95f, 1.0f);
const Color kBlue(0.35f, 0.65f, 1.0f, 1.0f);
const Color kRed(1.0f, 0.38f, 0.32f, 1.0f);
// The other HUDs' panels (see ArrangeHud): reference units.
constexpr float kPickupListX = 420.0f;       // centre, from the left edge
constexpr float kPickupListTop = 340.0f;     // below the zone clock and the kill feed (both modes)
constexpr float kPickupListHeight = 200.0f;  // above the health bar
constexpr float kHealthBarY = 160.0f;        // above the weapon slots (their centres at 100)
const char* const kQualityNames[] = {"LOW", "MEDIUM", "HIGH", "VERY HIGH", "ULTRA"};

// Puts the object on the UI layer and makes sure it has a RectTransform, which the callers use for
// placing it straight away.
GameObject* UiObject(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}

// Strips are only backgrounds, so they are taken out of raycasts and touches on them reach the
// view.
Image* Strip(GameObject* go, const Color& c = kStrip) {
    Image* img = go->AddComponent<Image>();
    img->color = c;
    img->raycastTarget = false;
    return img;
}

// One labelled counter of the top-right panel: a dark strip with the label (and icon) on the left
// and the value on the right; returns the value's text.
Text* StatRow(Transform* hud, const std::string& name, const std::string& label, const std::string& icon, int row) {
    using namespace hud;
    // The strip is called name + "Row" because the value text inside takes the plain name; a
    // search by name then finds the text and not its background.
    GameObject* strip = UiObject(hud, name + "Row");
    // Rows go down from the top margin in steps of 34 units (30 high plus a gap of 4): row 0 sits
    // at -16 and row 2 at -16 - 2 * 34 = -84.
    const float y = -kMargin - row * (kStatsRow + kStatsGap);
    RectTransform::Ensure(strip)->Place({1.0f, 1.0f}, {kStatsWidth, kStatsRow}, {-kMargin, y}, {1.0f, 1.0f});
    Strip(strip);
    float labelX = 8.0f;
    if (!icon.empty()) {
        GameObject* iconGo = UiObject(strip->transform(), "Icon");
        RectTransform::Ensure(iconGo)->Place({0.0f, 0.5f}, {kStatsRow - 6, kStatsRow - 6}, {5.0f, 0.0f}, {0.0f, 0.5f});
        Image* img = iconGo->AddComponent<Image>();
        img->sprite = Icons::Get(icon);
        img->preserveAspect = true;
        img->raycastTarget = false;
        // The icon is 24 units wide and starts at 5, so it ends at 29; the label moves from 8 to
        // 34 to clear it.
        labelX = kStatsRow + 4.0f;
    }
    Text* l = MakeText(strip->transform(), "Label", label, {0.0f, 0.5f}, {110, kStatsRow}, {labelX, 0}, kLabelFont);
    l->alignment = TextAnchor::MiddleLeft;
    l->color = kLabel;
    Text* v = MakeText(strip->transform(), name, "", {1.0f, 0.5f}, {110, kStatsRow}, {-8, 0}, kStatsFont);
    v->alignment = TextAnchor::MiddleRight;
    return v;
}

Text* Score(Transform* hud, const std::string& name, const std::string& label, float x, const Color& c) {
    GameObject* strip = UiObject(hud, name + "Box");
    // The parameter is also called hud, but a name before :: is looked up among namespaces and
    // types only, so hud::kMargin still reaches the layout constant. Each box is 110 wide and
    // centred 110 from the middle, which leaves the span from -55 to 55 free between the two
    // scores.
    RectTransform::Ensure(strip)->Place({0.5f, 1.0f}, {110, 62}, {x, -hud::kMargin}, {0.5f, 1.0f});
    Strip(strip);
    Text* l = MakeText(strip->transform(), "Label", label, {0.5f, 1.0f}, {110, 20}, {0, -2}, kLabelFont);
    l->color = c;
    Text* v = MakeText(strip->transform(), name, "0", {0.5f, 0.0f}, {110, 40}, {0, 2}, 32);
    v->color = c;
    return v;
}
}  // namespace

// Fields of the other mode stay null: EnemyCounter in team deathmatch, and the two scores, the
// clock and tdmKill in battle royale. Callers must check these before writing. Kill, level and
// coin are set in both modes.
HudTexts BuildHudStats(Transform* hud, bool teamDeathmatch) {
    HudTexts t;
    // The running row number closes the gaps between modes: battle royale fills rows 0 to 3, while
    // the deathmatch has its rank in row 1 and its points in row 2.
    int row = 0;
    if (!teamDeathmatch) {
        t.EnemyCounter = StatRow(hud, "EnemyCounter", "ALIVE", "", row++);
        t.Kill = StatRow(hud, "Kill", "KILLS", "fire", row++);
    } else {
        // The deathmatch shows the player's kills in its own counter; the other stays hidden.
        t.tdmKill = StatRow(hud, "tdmKill", "KILLS", "fire", row++);
        t.tdmKill->SetText("0");
        // Kill is still created here so that code writing to it finds a text. It takes row 0, the
        // same place as tdmKill, without advancing the counter, which is why its strip has to be
        // hidden.
        t.Kill = StatRow(hud, "Kill", "KILLS", "fire", 0);
        // The text's parent is the strip, so hiding it removes the background, label and icon
        // along with the value.
        t.Kill->transform()->parent()->gameObject()->SetActive(false);
    }
    t.Kill->SetText("0");
    t.level = StatRow(hud, "Level", "RANK", "rank1", row++);
    t.coin = StatRow(hud, "Coin", "RANK POINTS", "", row++);
    if (teamDeathmatch) {
        t.BlueText = Score(hud, "BlueText", "BLUE", -110.0f, kBlue);
        t.RedText = Score(hud, "RedText", "RED", 110.0f, kRed);
        GameObject* clock = UiObject(hud, "TimerBox");
        // The clock covers 92 to 126 units from the top, below the scores that end at 78 and above
        // the deathmatch feed that starts at 136.
        RectTransform::Ensure(clock)->Place({0.5f, 1.0f}, {120, 34}, {0, -92}, {0.5f, 1.0f});
        Strip(clock);
        t.TimerText = MakeText(clock->transform(), "TimerText", "15:00", {0.5f, 0.5f}, {120, 34}, {0, 0}, 24);
    }
    return t;
}

GameObject* BuildKillFeedArea(Transform* hudRoot, bool teamDeathmatch) {
    using namespace hud;
    GameObject* feed = UiObject(hudRoot, "KillFeed");
    const float top = teamDeathmatch ? kFeedTopTdm : kFeedTop;
    // Room for seven rows, 7 * 28 = 196 units. In team deathmatch the area ends at 136 + 196 =
    // 332, just above the pickup list at 340.
    RectTransform::Ensure(feed)->Place({0.5f, 1.0f}, {kFeedWidth, kFeedRow * 7}, {0, -top}, {0.5f, 1.0f});
    return feed;
}

// The template is made on the first call and reused, so the weapon table is read only that once;
// later changes to it would not reach the icons.
const PrefabRef& KillFeedRow() {
    static const PrefabRef prefab = Prefab::Make("KillRow", [](GameObject& root) {
        using namespace hud;
        root.SetLayer(kUiLayer);
        RectTransform::Ensure(&root)->sizeDelta = {kFeedWidth, kFeedRow - 2};
        Strip(&root);
        auto* row = root.AddComponent<KillFEED>();
        // Half of what remains beside the icon: (400 - 64) / 2 = 168 units for each name. The
        // names are aligned towards the icon, so short ones stay close to it.
        const float nameWidth = (kFeedWidth - 64.0f) * 0.5f;
        row->name1 = MakeText(root.transform(), "Name1", "", {0.0f, 0.5f}, {nameWidth, kFeedRow}, {4, 0}, kFeedFont);
        row->name1->alignment = TextAnchor::MiddleRight;
        GameObject* gun = UiObject(root.transform(), "Gun");
        RectTransform::Ensure(gun)->Place({0.5f, 0.5f}, {52, kFeedRow - 4});
        row->Gun = gun->AddComponent<Image>();
        row->Gun->preserveAspect = true;
        row->Gun->raycastTarget = false;
        row->name2 = MakeText(root.transform(), "Name2", "", {1.0f, 0.5f}, {nameWidth, kFeedRow}, {-4, 0}, kFeedFont);
        row->name2->alignment = TextAnchor::MiddleLeft;
        // Weapon icons by weapon number, by the weapon's kind.
        for (const WeaponSpec& w : Weapons()) {
            // Only numbers from 0 up to, but not including, kZoneWeaponId become indices; the zone
            // has its own picture in ZoneICON.
            if (w.WeaponID < 0 || w.WeaponID >= kZoneWeaponId) continue;
            // The table need not be sorted by number. If weapon 3 comes first the list grows to
            // four entries, and slots 0 to 2 stay empty until their weapons are met or the
            // fallback below fills them.
            if (static_cast<int>(row->GunSprite.size()) <= w.WeaponID) row->GunSprite.resize(w.WeaponID + 1);
            const char* icon = "fire";
            switch (w.sound) {
                case ShotSound::Pistol: icon = "pistol"; break;
                case ShotSound::Smg: icon = "smg"; break;
                case ShotSound::Rifle: icon = "rifle"; break;
                case ShotSound::Sniper: icon = "sniper"; break;
                case ShotSound::Shotgun: icon = "shotgun"; break;
                case ShotSound::Grenade: icon = "fire"; break;
            }
            row->GunSprite[static_cast<size_t>(w.WeaponID)] = Icons::Get(icon);
        }
        // Runs after the table loop, since only then is it known which slots no weapon has filled.
        for (auto& s : row->GunSprite)
            if (!s) s = Icons::Get("fire");  // fists and anything without a picture
        row->ZoneICON = Icons::Get("zone");
        root.SetActive(false);
    });
    return prefab;
}

// A panel that is not found is skipped, so the function works on a HUD lacking some of them. One
// that is found must already have a RectTransform, as the pointer is used without a check.
void ArrangeHud(Transform* hudRoot) {
    using namespace hud;
    if (Transform* bag = hudRoot->FindDeep("BagButton")) {
        auto* rt = bag->GetComponent<RectTransform>();
        // Below four counter rows, the battle royale number: 16 + 4 * 34 + 4 = 156. The deathmatch
        // shows fewer rows but keeps the button in the same place.
        const float top = kMargin + 4 * (kStatsRow + kStatsGap) + 4.0f;
        rt->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
        rt->pivot = {1.0f, 1.0f};
        rt->anchoredPosition = {-kMargin, -top};
        rt->sizeDelta = {110.0f, 44.0f};
    }
    // The emote toggle sits under the bag button, out of the middle of the view.
    if (Transform* emote = hudRoot->FindDeep("EmoteToggle")) {
        auto* rt = emote->GetComponent<RectTransform>();
        // Starts from the bag button's top at 156, then adds its height of 44 and a gap of 8,
        // giving 208. A change to the bag button's height must be repeated here.
        const float top = kMargin + 4 * (kStatsRow + kStatsGap) + 4.0f + 44.0f + kStatsGap + 4.0f;
        rt->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
        rt->pivot = {1.0f, 1.0f};
        rt->anchoredPosition = {-kMargin, -top};
        rt->sizeDelta = {110.0f, 44.0f};
    }
    if (Transform* list = hudRoot->FindDeep("PickupList")) {
        auto* rt = list->GetComponent<RectTransform>();
        rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rt->pivot = {0.5f, 1.0f};
        rt->anchoredPosition = {kPickupListX, -kPickupListTop};
        // Only the height is replaced; the width chosen by the list's builder is kept.
        rt->sizeDelta = {rt->sizeDelta.x, kPickupListHeight};
    }
    if (Transform* health = hudRoot->FindDeep("HealthBar")) {
        auto* rt = health->GetComponent<RectTransform>();
        // The bar's own anchors and size stay as built; only its offset changes.
        rt->anchoredPosition = {0.0f, kHealthBarY};
    }
}

PausePanel BuildPausePanel(Transform* hudRoot, std::function<void()> onResume, std::function<void()> onExit,
                           std::function<void(int)> onQuality, std::function<void()> onSettings,
                           std::function<void()> onHelp) {
    PausePanel out;
    GameObject* panel = MakePanel(hudRoot, "PausePanel", true, 0.0f, Color(0.02f, 0.03f, 0.05f, 0.78f));
    MakeText(panel->transform(), "Title", "PAUSED", {0.5f, 0.78f}, {600, 80}, {0, 0}, 56);
    out.resume = MakeButton(panel->transform(), "ResumeButton", "RESUME", std::move(onResume), {0.5f, 0.58f},
                            {280, 70})->gameObject();
    out.exit = MakeButton(panel->transform(), "ExitButton", "EXIT MATCH", std::move(onExit), {0.5f, 0.45f},
                          {280, 70})->gameObject();
    // SETTINGS and HELP side by side under EXIT.
    const bool both = onSettings && onHelp;
    // Whether both buttons exist is settled before these calls, because std::move leaves the
    // callbacks in an unspecified state. With both, the centres at -105 and 105 leave 10 units
    // between the 200-wide buttons; a single one is centred.
    if (onSettings)
        MakeLocalizedButton(panel->transform(), "SettingsButton", "SETTINGS", std::move(onSettings), {0.5f, 0.36f},
                            {200, 56}, {both ? -105.0f : 0.0f, 0});
    if (onHelp)
        MakeLocalizedButton(panel->transform(), "HelpButton", "HELP", std::move(onHelp), {0.5f, 0.36f}, {200, 56},
                            {both ? 105.0f : 0.0f, 0});
    Text* q = MakeText(panel->transform(), "QualityLabel", "GRAPHICS", {0.5f, 0.3f}, {600, 36}, {0, 0}, 22);
    q->color = kLabel;
    out.qualityLabel = q;
    for (int k = 0; k < 5; ++k) {
        // Centres run from -340 to 340 in steps of 170, so the 160-wide buttons have gaps of 10
        // and level 2 (HIGH) sits in the middle.
        const float x = (k - 2) * 170.0f;
        MakeButton(panel->transform(), std::string("Quality") + std::to_string(k), kQualityNames[k],
                   [onQuality, k, q] {
                       // onQuality is copied into each of the five buttons and may be empty; the
                       // label changes either way. The captured label pointer relies on the label
                       // and buttons living under the same panel.
                       if (onQuality) onQuality(k);
                       q->SetText(std::string("GRAPHICS: ") + kQualityNames[k]);
                   },
                   {0.5f, 0.22f}, {160, 52}, {x, 0});
    }
    // Hidden last, once its contents are complete; the caller shows it through the returned panel.
    panel->SetActive(false);
    out.panel = panel;
    return out;
}

}  // namespace content
