/*
 * Builds the team-deathmatch screens of the match HUD in code and stores what it makes in the
 * match controller. BuildDeathmatchScreens is the way in: it fills the rank icons, then runs the
 * builders one after another, and each writes its objects into fields of GameController or, for
 * the result board, of a TDMResult that the controller receives. Fighters go by one index
 * throughout, 0 to 3 blue and 4 to 7 red. The lists are filled in that order, so position k in a
 * list belongs to entry or row k.
 */
#include "content/ui/DeathmatchLayout.h"

#include <string>

#include "content/tables/Icons.h"
#include "content/tables/Sounds.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/UiBuild.h"
#include "match/GameController.h"
#include "match/TDMResult.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kRankBadges = 10;
constexpr int kFighters = 8;  // rows 0..3 blue, 4..7 red
constexpr float kEntryWidth = 360.0f, kEntryHeight = 74.0f, kEntryGap = 10.0f;
constexpr float kRowHeight = 44.0f, kRowGap = 4.0f;
constexpr float kBoardWidth = 1000.0f;
const Color kBlue(0.25f, 0.5f, 0.95f, 1.0f);
const Color kRed(0.9f, 0.28f, 0.22f, 1.0f);
const Color kBlueStrip(0.1f, 0.22f, 0.5f, 0.85f);
const Color kRedStrip(0.5f, 0.12f, 0.1f, 0.85f);
const Color kBackdrop(0.03f, 0.04f, 0.07f, 0.9f);
const Color kGold(1.0f, 0.82f, 0.2f, 1.0f);
constexpr int kUiLayer = 5;

// The object comes back on the UI layer with a RectTransform but no place yet; the caller has to
// call Place on it.
GameObject* UiObj(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}

// A line-up entry: rank icon "Logo" and name "Text" on a team-coloured strip.
GameObject* LineUpEntry(Transform* parent, int k) {
    // The team comes from the half the index falls in and the row from the remainder, so k = 6 is
    // red, row 2.
    const bool blue = k < 4;
    const int row = k % 4;
    GameObject* e = UiObj("Entry" + std::to_string(k), parent);
    // The column centre lies 180 + 60 = 240 from the middle. Both columns therefore end 60 short
    // of it, which leaves a gap of 120 for the 100-wide "VS".
    const float x = blue ? -(kEntryWidth * 0.5f + 60.0f) : kEntryWidth * 0.5f + 60.0f;
    // Centres the four rows on the middle of the screen. With a step of 84 they lie at 126, 42,
    // -42 and -126.
    const float y = 1.5f * (kEntryHeight + kEntryGap) - row * (kEntryHeight + kEntryGap);
    RectTransform::Ensure(e)->Place({0.5f, 0.5f}, {kEntryWidth, kEntryHeight}, {x, y});
    Image* strip = e->AddComponent<Image>();
    strip->color = blue ? kBlueStrip : kRedStrip;
    strip->raycastTarget = false;
    Image* logo = MakeImage(e->transform(), "Logo", nullptr, {0.0f, 0.5f}, {60, 60}, {12, 0});
    logo->preserveAspect = true;
    logo->raycastTarget = false;
    Text* name = MakeText(e->transform(), "Text", "", {0.0f, 0.5f}, {270, kEntryHeight}, {84, 0}, 26);
    name->alignment = TextAnchor::MiddleLeft;
    if (k == 0) name->color = kGold;  // the player
    return e;
}

void BuildLineUp(Transform* hud, GameController* gc) {
    GameObject* vs = MakePanel(hud, "VsCanvas", false, 0.0f, kBackdrop);
    // The team titles sit at 2.5 * 84 = 210, one row step above the top entry at 126, and share
    // the entries' x offset. A change to the 60 here has to be made in LineUpEntry too.
    Text* blue = MakeText(vs->transform(), "BlueTitle", "BLUE TEAM", {0.5f, 0.5f}, {kEntryWidth, 50},
                          {-(kEntryWidth * 0.5f + 60.0f), 2.5f * (kEntryHeight + kEntryGap)}, 34);
    blue->color = kBlue;
    Text* red = MakeText(vs->transform(), "RedTitle", "RED TEAM", {0.5f, 0.5f}, {kEntryWidth, 50},
                         {kEntryWidth * 0.5f + 60.0f, 2.5f * (kEntryHeight + kEntryGap)}, 34);
    red->color = kRed;
    MakeText(vs->transform(), "Versus", "VS", {0.5f, 0.5f}, {100, 80}, {0, 0}, 56)->color = kGold;
    gc->vsCanvas = vs;
    // Emptied first so that a second build does not leave old entries ahead of the new ones, which
    // would shift every index.
    gc->vsNames.clear();
    for (int k = 0; k < kFighters; ++k) gc->vsNames.emplace_back(LineUpEntry(vs->transform(), k));
}

// The count-down: a square that fills from left to right each second, the number over it.
void BuildCountDown(Transform* hud, GameController* gc) {
    GameObject* obj = UiObj("CountDown", hud);
    RectTransform::Ensure(obj)->Place({0.5f, 0.5f}, {170, 170}, {0, 60});
    Image* ring = obj->AddComponent<Image>();
    ring->color = Color(0.95f, 0.55f, 0.1f, 0.85f);
    // A filled image shows only the share given by fillAmount, so the square starts out empty and
    // grows from its left edge as that value goes from 0 to 1.
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Horizontal;
    ring->fillOrigin = Image::kOriginLeft;
    ring->fillAmount = 0.0f;
    ring->raycastTarget = false;
    // A dark veil over the whole square keeps the number readable before the fill reaches it.
    MakeImage(obj->transform(), "Veil", nullptr, {0.5f, 0.5f}, {170, 170}, {0, 0}, Color(0.03f, 0.04f, 0.07f, 0.45f));
    // Added after the veil, so the number is drawn over both the veil and the fill.
    MakeText(obj->transform(), "Number", "10", {0.5f, 0.5f}, {170, 120}, {0, 0}, 64);
    obj->SetActive(false);
    gc->CountDownObj = obj;
    // Voices: "GO" at 0, the last three numbers spoken higher, a tick for the others.
    const SoundSet& sounds = Sounds();
    // The index is the number being counted: 0 to 3 have clips of their own here, and the loop
    // below adds seven clicks for 4 to 10. That makes 11 entries, enough for the "10" the label
    // starts with; a longer count-down needs a higher limit.
    gc->NumClip = {sounds.countdownGo, sounds.countdown1, sounds.countdown2, sounds.countdown3};
    while (gc->NumClip.size() <= 10) gc->NumClip.push_back(sounds.uiClick);
}

// Both banners get the same place, 80 above the centre, so they would cover each other if shown
// together. They start hidden, and the caller keeps the returned object.
GameObject* Banner(Transform* hud, const std::string& name, const std::string& caption, const Color& c) {
    GameObject* b = UiObj(name, hud);
    RectTransform::Ensure(b)->Place({0.5f, 0.5f}, {900, 140}, {0, 80});
    Image* strip = b->AddComponent<Image>();
    strip->color = Color(0.03f, 0.04f, 0.07f, 0.75f);
    strip->raycastTarget = false;
    MakeText(b->transform(), "Title", caption, {0.5f, 0.5f}, {900, 140}, {0, 0}, 72)->color = c;
    b->SetActive(false);
    return b;
}

// One board row: icon, name, kills and K/D on a team-coloured strip.
void BoardRow(Transform* board, TDMResult* r, int k) {
    const bool blue = k < 4;
    // Rows step by 44 + 4 = 48. Blue lies at 170, 122, 74 and 26; red is moved down by a further 4
    // * 48 + 40 = 232, to -62, -110, -158 and -206, which leaves an extra 40 between the teams.
    const float y = 170.0f - (k % 4) * (kRowHeight + kRowGap) - (blue ? 0.0f : 4 * (kRowHeight + kRowGap) + 40.0f);
    GameObject* row = UiObj("Row" + std::to_string(k), board);
    RectTransform::Ensure(row)->Place({0.5f, 0.5f}, {kBoardWidth - 80, kRowHeight}, {0, y});
    Image* strip = row->AddComponent<Image>();
    strip->color = blue ? kBlueStrip : kRedStrip;
    strip->raycastTarget = false;
    Image* pic = MakeImage(row->transform(), "Pic", nullptr, {0.0f, 0.5f}, {38, 38}, {16, 0});
    pic->preserveAspect = true;
    pic->raycastTarget = false;
    Text* name = MakeText(row->transform(), "Name", "", {0.0f, 0.5f}, {460, kRowHeight}, {70, 0}, 24);
    name->alignment = TextAnchor::MiddleLeft;
    Text* kills = MakeText(row->transform(), "Kills", "", {1.0f, 0.5f}, {120, kRowHeight}, {-250, 0}, 24);
    Text* kd = MakeText(row->transform(), "KD", "", {1.0f, 0.5f}, {120, kRowHeight}, {-90, 0}, 24);
    // The four lists grow together, one item per row, so the same index finds the icon, name,
    // kills and K/D of one row. This holds only while the rows are built in order from 0.
    r->pics.emplace_back(pic);
    r->Names.emplace_back(name);
    r->Kills.emplace_back(kills);
    r->KD.emplace_back(kd);
}

void BuildResultBoard(Transform* hud, GameController* gc) {
    GameObject* board = MakePanel(hud, "TDMResult", false, 0.0f, kBackdrop);
    auto* r = board->AddComponent<TDMResult>();
    // The two titles share one spot, so only one of them can be readable at a time. The fields
    // hold the objects rather than the texts, which is why the colour is set through GetComponent.
    r->Victory = MakeText(board->transform(), "Victory", "VICTORY", {0.5f, 1.0f}, {500, 70}, {0, -50}, 56)->gameObject();
    r->Victory->GetComponent<Text>()->color = kGold;
    r->Defeat = MakeText(board->transform(), "Defeat", "DEFEAT", {0.5f, 1.0f}, {500, 70}, {0, -50}, 56)->gameObject();
    r->Defeat->GetComponent<Text>()->color = kRed;
    // The counts are centred 330 to each side and are 160 wide, so their inner edges meet the
    // 500-wide title at 250.
    r->BlueCount = MakeText(board->transform(), "BlueCount", "0", {0.5f, 1.0f}, {160, 70}, {-330, -50}, 56);
    r->BlueCount->color = kBlue;
    r->RedCount = MakeText(board->transform(), "RedCount", "0", {0.5f, 1.0f}, {160, 70}, {330, -50}, 56);
    r->RedCount->color = kRed;
    // Column heads above the blue rows.
    GameObject* head = UiObj("Heads", board->transform());
    // Uses the width of a board row, and the heads use the same column offsets as BoardRow, so
    // both must change together to stay in line. At 210 it is 40 above the first blue row.
    RectTransform::Ensure(head)->Place({0.5f, 0.5f}, {kBoardWidth - 80, 30}, {0, 210});
    MakeText(head->transform(), "Player", "PLAYER", {0.0f, 0.5f}, {460, 30}, {70, 0}, 18)->alignment =
        TextAnchor::MiddleLeft;
    MakeText(head->transform(), "Kills", "KILLS", {1.0f, 0.5f}, {120, 30}, {-250, 0}, 18);
    MakeText(head->transform(), "KD", "K/D", {1.0f, 0.5f}, {120, 30}, {-90, 0}, 18);
    for (int k = 0; k < kFighters; ++k) BoardRow(board->transform(), r, k);
    // The button may outlive the controller, so the handler keeps a Ref and tests it at each click
    // instead of holding the bare pointer.
    Ref<GameController> ref(gc);
    MakeButton(board->transform(), "LobbyButton", "LOBBY", [ref] {
        if (ref) ref->ClickLobby();
    }, {0.5f, 0.0f}, {220, 60}, {0, 50});
    gc->resultsView = r;
}
}  // namespace

// Without a HUD or a controller nothing is built and the controller's fields stay as they were.
void BuildDeathmatchScreens(Transform* hud, GameController* gc) {
    if (!hud || !gc) return;
    // A list that already has icons is kept, so a second call does not add the badges twice.
    // Badges count from 1 and the list from 0: LevelSprite[0] holds badge 1, LevelSprite[9] badge
    // 10.
    if (gc->LevelSprite.empty())
        for (int r = 1; r <= kRankBadges; ++r) gc->LevelSprite.push_back(Icons::RankBadge(r));
    BuildLineUp(hud, gc);
    BuildCountDown(hud, gc);
    gc->TDM_Vitory = Banner(hud, "TDM_Vitory", "VICTORY", kGold);
    gc->TDM_Lose = Banner(hud, "TDM_Lose", "DEFEAT", kRed);
    BuildResultBoard(hud, gc);
}

}  // namespace content
