/*
 * Builds the prize wheel screen of the menu and connects it to the prizes, the gate that limits
 * spins and the main page. One table of slices drives the painted disc, the labels and the
 * SpinItems, so their order agrees. A press on the spin button starts the SpinWheelManager; the
 * listeners on the slice's item then pay the prize and restart the gate. The panel is built in
 * full, then hidden until the main page's wheel button opens it.
 */
#include "content/ui/WheelLayout.h"

#include <cmath>
#include <functional>

#include "content/tables/Sounds.h"
#include "content/ui/CrateLayout.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/UiBuild.h"
#include "menu/LootCrateManager.h"
#include "menu/MainMenuV8.h"
#include "menu/SpinWheelManager.h"
#include "menu/StoreManager.h"
#include "menu/TimeUnlocker.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
constexpr int kWheelPixels = 512;
constexpr float kWheelSize = 440.0f;                // reference pixels
constexpr float kLabelRadius = kWheelSize * 0.34f;  // where a slice's label sits
// A 45 degree slice gets rim points at 0, 2, ... 44 and a last one at 45; a smaller step gives a
// rounder rim and more points.
constexpr float kArcStep = 2.0f;                    // degrees between the points of a slice's rim
const Color kBack(0.04f, 0.06f, 0.1f, 0.96f);
const Color kGold(1.0f, 0.82f, 0.25f, 1.0f);
const Color kDiamond(0.45f, 0.85f, 1.0f, 1.0f);
const Color kRim(0.95f, 0.75f, 0.2f, 1.0f);

enum class Prize { Gold, Diamonds, Crate };

/// One slice of the wheel: what it pays and how likely it is.
struct Slice {
    Prize prize;
    // For a crate this is passed to addCrate as the kind, so 0 is a valid value and not an empty
    // prize.
    int amount;  // gold, diamonds, or the crate kind
    // The table's chances add up to 100 (26 + 16 + 18 + 8 + 12 + 8 + 7 + 5). Keep that total when
    // changing one if they are to read as percentages.
    int chance;
    Color color;
};

// Slices run counter-clockwise from the top in this order. A row added or removed changes the
// slice angle everywhere, since it is worked out from the table's length.
const Slice kSlices[] = {
    {Prize::Gold, 20, 26, Color(0.85f, 0.3f, 0.3f, 1.0f)},      {Prize::Diamonds, 2, 16, Color(0.25f, 0.45f, 0.85f, 1.0f)},
    {Prize::Gold, 50, 18, Color(0.3f, 0.65f, 0.35f, 1.0f)},     {Prize::Crate, 0, 8, Color(0.8f, 0.5f, 0.2f, 1.0f)},
    {Prize::Gold, 100, 12, Color(0.6f, 0.3f, 0.75f, 1.0f)},     {Prize::Diamonds, 5, 8, Color(0.2f, 0.6f, 0.7f, 1.0f)},
    {Prize::Gold, 200, 7, Color(0.85f, 0.55f, 0.15f, 1.0f)},    {Prize::Diamonds, 10, 5, Color(0.35f, 0.35f, 0.75f, 1.0f)},
};

GameObject* Child(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}

SpritePtr CoinPicture(const Color& c, bool gem) {
    SpritePainter p(64, 64);
    p.Clear();
    if (gem) {
        p.FillPolygon({{32, 6}, {56, 26}, {32, 58}, {8, 26}}, c);
        p.FillPolygon({{32, 6}, {44, 26}, {32, 26}}, Color(1, 1, 1, 0.5f));
    } else {
        p.FillCircle({32, 32}, 28, c);
        p.Ring({32, 32}, 21, 4, Color(0.6f, 0.42f, 0.08f, 1.0f));
    }
    return p.ToSprite(gem ? "wheel_gem" : "wheel_coin");
}

SpritePtr PrizeIcon(Prize prize) {
    // Both pictures are painted once and shared by the disc's icons and the items.
    static const SpritePtr gold = CoinPicture(kGold, false), gem = CoinPicture(kDiamond, true);
    switch (prize) {
        case Prize::Gold: return gold;
        case Prize::Diamonds: return gem;
        case Prize::Crate: return CratePicture(0);
    }
    return gold;
}

// The full wording goes into the item; the disc itself shows only the number or the localized
// crate label.
std::string PrizeText(const Slice& s) {
    switch (s.prize) {
        case Prize::Gold: return std::to_string(s.amount) + " Gold";
        case Prize::Diamonds: return std::to_string(s.amount) + " Diamonds";
        case Prize::Crate: return "Crate";
    }
    return "";
}

/// The handle over the wheel's top: a pointer hanging from its pin, swinging about it.
SpritePtr HandlePicture() {
    SpritePainter p(64, 96);
    p.Clear();
    p.FillPolygon({{8, 20}, {56, 20}, {32, 92}}, kRim);
    p.FillCircle({32, 20}, 18, kRim);
    p.FillCircle({32, 20}, 8, Color(0.4f, 0.25f, 0.05f, 1.0f));
    return p.ToSprite("wheel_handle");
}

}  // namespace

SpritePtr WheelPicture(const std::vector<Color>& colors, int size) {
    SpritePainter p(size, size);
    p.Clear();
    const float r = size * 0.5f;
    const Vector2 c(r, r);
    const float rim = size * 0.035f;
    const float inner = r - rim;
    const int n = static_cast<int>(colors.size());
    // No colours gives a blank picture and avoids the division by zero below.
    if (n == 0) return p.ToSprite("wheel");
    const float slice = 360.0f / static_cast<float>(n);
    // A direction on the picture (y down) at `a` degrees counter-clockwise from the top.
    const auto dir = [](float a) {
        const float rad = a * Mathf::Deg2Rad;
        // Angle 0 gives (0, -1), the top, and 90 gives (-1, 0), the left side. Both signs are
        // negative because y grows downwards here.
        return Vector2(-std::sin(rad), -std::cos(rad));
    };
    for (int i = 0; i < n; ++i) {
        std::vector<Vector2> wedge = {c};
        const float from = i * slice, to = (i + 1) * slice;
        for (float a = from; a < to; a += kArcStep) wedge.push_back(c + dir(a) * inner);
        // The loop stops short of the end angle, so the exact end is added here. Neighbouring
        // slices then share an edge even when the slice is no multiple of the step.
        wedge.push_back(c + dir(to) * inner);
        p.FillPolygon(wedge, colors[i]);
    }
    // The dividers need their own pass: drawn inside the loop above, each could be partly covered
    // by the next wedge.
    for (int i = 0; i < n; ++i) p.Line(c, c + dir(i * slice) * inner, size * 0.008f, Color(1, 1, 1, 0.85f));
    p.Ring(c, r, rim, kRim);
    // A stud sits on the middle of the rim at each slice border, so this comes after the ring. At
    // 512 pixels the rim is about 18 wide and a stud's radius about 6.
    for (int i = 0; i < n; ++i) p.FillCircle(c + dir(i * slice) * (r - rim * 0.5f), rim * 0.35f, Color::white());
    p.FillCircle(c, size * 0.07f, kRim);
    p.FillCircle(c, size * 0.035f, Color(0.4f, 0.25f, 0.05f, 1.0f));
    return p.ToSprite("wheel");
}

// Builds the screen under the menu's own transform and returns the wheel's manager. When the menu
// has no main page, the wheel is still built, but no button opens it.
SpinWheelManager* BuildWheelLayout(Scene& scene, MainMenuV8& menu) {
    Transform* root = menu.transform();
    GameObject* panel = MakePanel(root, "WheelPanel", true, 0.0f, kBack);
    Transform* p = panel->transform();
    MakeLocalizedText(p, "Title", "SPIN1", {0.0f, 1.0f}, {400, 60}, {40, -70}, 44)->color = kGold;

    // The wheel, its labels turning with it, and the handle on top.
    GameObject* wheelGo = Child(p, "LuckyWheel");
    // This holder stays still. Only its child disc is given to the manager as the wheel, so the
    // handle, a child of the holder, does not turn with it.
    RectTransform::Ensure(wheelGo)->Place({0.35f, 0.47f}, {kWheelSize + 40, kWheelSize + 40});
    auto* wheel = wheelGo->AddComponent<SpinWheelManager>();
    std::vector<Color> colors;
    for (const Slice& s : kSlices) colors.push_back(s.color);
    Image* disc = MakeImage(wheelGo->transform(), "Wheel", WheelPicture(colors, kWheelPixels), {0.5f, 0.5f},
                            {kWheelSize, kWheelSize});
    disc->raycastTarget = false;
    wheel->wheel = disc->transform();
    const float sliceDegrees = 360.0f / static_cast<float>(std::size(kSlices));
    int index = 0;
    for (const Slice& s : kSlices) {
        // The half step aims at the middle of the slice: slice 0 of eight lies at 22.5 degrees,
        // which puts its label at about (-57, 138) from the centre. The cosine is positive here,
        // unlike in WheelPicture, because y grows upwards in the layout.
        const float a = (static_cast<float>(index) + 0.5f) * sliceDegrees;
        const Vector2 out(-std::sin(a * Mathf::Deg2Rad), std::cos(a * Mathf::Deg2Rad));
        Text* label = MakeText(disc->transform(), "Label" + std::to_string(index),
                               s.prize == Prize::Crate ? "" : std::to_string(s.amount), {0.5f, 0.5f}, {110, 40},
                               out * kLabelRadius, 30);
        // Turning by the same angle points the top of the text outwards, so a label reads upright
        // when its slice is at the top.
        label->transform()->SetLocalEulerAngles({0, 0, a});
        if (s.prize == Prize::Crate) Localize(label, "CRATE");
        Image* icon = MakeImage(disc->transform(), "Icon" + std::to_string(index), PrizeIcon(s.prize), {0.5f, 0.5f},
                                {36, 36}, out * (kLabelRadius + 42.0f));
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        icon->transform()->SetLocalEulerAngles({0, 0, a});

        SpinItem item;
        item.text = PrizeText(s);
        item.icon = PrizeIcon(s.prize);
        item.chance = s.chance;
        item.color = s.color;
        // The listener keeps its own copy of the slice and needs nothing from this function once
        // it has returned.
        const Slice slice = s;
        item.action.AddListener([slice] {
            switch (slice.prize) {
                case Prize::Gold:
                    // The store is looked up when the prize is paid, not while building, so it may
                    // be created later. If there is none at that time, nothing is paid.
                    if (StoreManager* store = StoreManager::Instance) store->addGold(slice.amount);
                    break;
                case Prize::Diamonds:
                    if (StoreManager* store = StoreManager::Instance) store->addMoney(slice.amount);
                    break;
                case Prize::Crate:
                    // The argument true includes inactive objects, so the crate manager is found
                    // even while its screen is hidden.
                    if (auto* crates = Object::FindObjectOfType<LootCrateManager>(true)) crates->addCrate(slice.amount);
                    break;
            }
        });
        wheel->items.push_back(std::move(item));
        ++index;
    }
    GameObject* handle = Child(wheelGo->transform(), "Handle");
    // The handle turns about a point a quarter of its height from the top, which lies within its
    // painted pin. Placed 242 above the centre, its tip reaches about 25 inside the disc's edge at
    // 220.
    RectTransform::Ensure(handle)->Place({0.5f, 0.5f}, {44, 66}, {0, kWheelSize * 0.5f + 22.0f}, {0.5f, 0.75f});
    Image* handleImage = handle->AddComponent<Image>();
    handleImage->sprite = HandlePicture();
    handleImage->raycastTarget = false;
    wheel->handle = handle->transform();
    wheel->beepAudio = wheelGo->AddComponent<AudioSource>();
    wheel->beepAudio->clip = Sounds().uiClick;
    wheel->winAudio = wheelGo->AddComponent<AudioSource>();
    wheel->winAudio->clip = Sounds().uiClick;

    // The right-hand column: the spin button, and over it the daily advert gate.
    GameObject* side = Child(p, "WheelSide");
    RectTransform::Ensure(side)->Place({0.78f, 0.5f}, {420, 460});
    Transform* s = side->transform();
    // The listeners hold Refs and test them before use, because a press may come after an object
    // has been destroyed.
    Ref<SpinWheelManager> wheelRef(wheel);
    // No callback yet: the listener needs the gate as well, which is made further down.
    Button* spin = MakeLocalizedButton(s, "SpinButton", "SPIN", nullptr, {0.5f, 0.3f}, {280, 90});
    wheel->startButton = spin;
    Text* spinNow = MakeLocalizedText(s, "SpinNow", "SPIN_NOW", {0.5f, 0.6f}, {400, 60}, {0, 0}, 28);
    spinNow->color = kGold;

    GameObject* gateGo = Child(p, "WheelGate");
    auto* gate = gateGo->AddComponent<TimeUnlocker>();
    Ref<TimeUnlocker> gateRef(gate);
    Ref<GameObject> gateObj(gateGo);
    spin->AddListener([wheelRef, gateRef] {
        // A press during a spin is ignored. Otherwise the wheel is asked to start, and the gate's
        // Use is called only if it really turns, so a refused start uses nothing.
        if (!wheelRef || wheelRef->IsWheelSpinning()) return;
        wheelRef->OnSpinButtonClick();
        if (wheelRef->IsWheelSpinning() && gateRef) gateRef->Use();
    });
    // After a win the gate closes again, with the new cool-down.
    for (SpinItem& item : wheel->items)
        item.action.AddListener([gateObj] {
            if (!gateObj) return;
            // The gate has an object of its own, so switching it off and on leaves the lock and
            // loading panels as they are.
            gateObj->SetActive(false);
            gateObj->SetActive(true);
        });

    // Fills the side column and is added after the spin button, so while shown it covers the
    // button and takes its presses.
    GameObject* lock = MakePanel(s, "WheelLock", true, 0.0f, Color(0.06f, 0.08f, 0.13f, 0.97f));
    Transform* l = lock->transform();
    MakeLocalizedText(l, "Hint", "WHEEL_HINT", {0.5f, 0.82f}, {400, 90}, {0, 0}, 26);
    MakeLocalizedText(l, "ChancesLabel", "CHANCES", {0.5f, 0.62f}, {220, 40}, {-40, 0}, 26);
    gate->chanceText = MakeText(l, "Chances", "0", {0.5f, 0.62f}, {80, 40}, {110, 0}, 30);
    gate->chanceText->color = kGold;
    Button* unlock = MakeButton(l, "WheelUnlock", "SERVER6", [gateRef] {
        if (gateRef) gateRef->UnlockWheel();
    }, {0.5f, 0.38f}, {320, 80});
    gate->UnlockButton = unlock;
    // The gate gets the unlock button's own caption, the Text that MakeButton put under it, and
    // can rewrite it.
    gate->timerText = unlock->GetComponentInChildren<Text>(true);
    gate->timerCount = MakeText(l, "Countdown", "", {0.5f, 0.2f}, {300, 44}, {0, 0}, 30);
    gate->LockScreen = lock;
    // Relies on the name given to the hint above; renaming only one of the two would leave a null
    // here.
    gate->startupObj = l->Find("Hint")->gameObject();
    gate->endObj = spinNow->gameObject();
    // Added after the lock, so it covers the lock and the spin button while loading.
    GameObject* loading = MakePanel(s, "WheelLoading", false, 0.0f, Color(0.06f, 0.08f, 0.13f, 1.0f));
    Localize(MakeText(loading->transform(), "Text", "LOADING", {0.5f, 0.5f}, {400, 60}, {0, 0}, 30), "LOADING");
    gate->loadingScreen = loading;

    Ref<GameObject> panelRef(panel), mainRef(menu.Main);
    Button* back = MakeSideButton(p, "WheelBack", "BACK", [panelRef, mainRef, wheelRef] {
        if (wheelRef && wheelRef->IsWheelSpinning()) return;  // the prize is paid when the wheel stops
        if (panelRef) panelRef->SetActive(false);
        if (mainRef) mainRef->SetActive(true);
    }, {1.0f, 0.0f}, {200, 64}, {-240, 40});
    menu.backButtons.emplace_back(back);

    if (menu.Main) {
        Button* open = MakeLocalizedButton(menu.Main->transform(), "WheelButton", "WHEEL", [panelRef, mainRef] {
            if (panelRef) panelRef->SetActive(true);
            if (mainRef) mainRef->SetActive(false);
        }, {1.0f, 1.0f}, {180, 56}, {-95, -190});
        open->GetComponent<Image>()->color = kGold;
        // Moves the panel directly above the main page: with the page at index 2 the panel goes to
        // 3, and siblings that come later still draw over it.
        panel->transform()->SetSiblingIndex(menu.Main->transform()->GetSiblingIndex() + 1);
    }
    // Hidden last; the wheel button shows it and the back button hides it again.
    panel->SetActive(false);
    (void)scene;
    return wheel;
}

}  // namespace content
