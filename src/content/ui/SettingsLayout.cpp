/*
 * Builds the settings panel: four pages of rows, a tab group that switches between them, and the
 * save and back buttons. Each row's control is stored in a field of Settings, and its callback
 * goes back to that Settings through a checked reference, so the component holds the logic and
 * this code the wiring. The layout editor is attached last through a shared slot, either the
 * match's live one or a new one. A match also gets a separate object that applies the saved
 * settings.
 */
#include "content/ui/SettingsLayout.h"

#include "content/tables/Sounds.h"
#include "content/ui/ControlLayoutEditor.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/UiBuild.h"
#include "localization/LanguageManager.h"
#include "menu/ApplySavedSettings.h"
#include "menu/MyControlLayout.h"
#include "menu/MyCustomTab.h"
#include "menu/Settings.h"
#include "platform/ui/RectTransform.h"

#include <memory>

namespace content {

namespace {
constexpr float kRowHeight = 62.0f;
constexpr float kLabelX = -250.0f;
constexpr float kControlX = 150.0f;
constexpr float kSliderWidth = 360.0f;
constexpr float kTabGap = 8.0f;
const Color kGold(1.0f, 0.82f, 0.25f, 1.0f);

GameObject* Page(Transform* parent, const std::string& name) {
    GameObject* page = MakePanel(parent, name, false);
    return page;
}

// Row 0 is at 135 and each further row 62 lower, so the sixth, row 5, is at -175.
float RowY(int row) { return 135.0f - static_cast<float>(row) * kRowHeight; }

void RowLabel(Transform* page, const std::string& key, int row) {
    Text* t = MakeLocalizedText(page, key + "Label", key, {0.5f, 0.5f}, {330, 44}, {kLabelX, RowY(row)}, 24);
    t->alignment = TextAnchor::MiddleLeft;
}

Slider* RowSlider(Transform* page, const std::string& name, const std::string& key, int row,
                  std::function<void(float)> changed) {
    RowLabel(page, key, row);
    Slider* s = MakeSlider(page, name, {0.5f, 0.5f}, {kSliderWidth, 18}, {kControlX, RowY(row)});
    // An empty callback is not registered, since calling it would throw.
    if (changed) s->onValueChanged.AddListener(std::move(changed));
    return s;
}

MyCustomTab* RowTabs(Transform* page, const std::string& name, const std::string& key, int row,
                     const std::vector<std::string>& captions, std::function<void(int)> pressed, bool localized = true) {
    RowLabel(page, key, row);
    const float width = captions.size() > 3 ? 100.0f : 130.0f;
    // Example with five captions: the width is 100, the total 5 * 108 - 8 = 532 and the centre 150
    // - 180 + 266 = 236. The left edge is then 236 - 266 = -30, the same as a slider's, 150 - 180.
    const float total = static_cast<float>(captions.size()) * (width + kTabGap) - kTabGap;
    // Left-aligned with the sliders of the other rows.
    const float x = kControlX - kSliderWidth * 0.5f + total * 0.5f;
    return MakeTabRow(page, name, captions, std::move(pressed), {0.5f, 0.5f}, {width, 46}, {x, RowY(row)}, kTabGap,
                      localized);
}
}  // namespace

Settings* BuildSettingsPanel(Transform* parent, std::function<void()> onBack, MyControlLayout* liveEditor) {
    GameObject* panel = MakePanel(parent, "SettingMenu", false, 0.0f, Color(0.03f, 0.05f, 0.09f, 0.97f));
    Transform* p = panel->transform();
    // This one source is also handed to Settings as SFXTest below, so it has to be added before
    // that lookup.
    panel->AddComponent<AudioSource>()->clip = Sounds().uiClick;
    auto* settings = panel->AddComponent<Settings>();
    Ref<Settings> ref(settings);
    settings->Select = Sounds().uiClick;
    settings->OK = Sounds().uiClick;
    MakeLocalizedText(p, "Title", "SETTINGS", {0.5f, 1.0f}, {600, 60}, {0, -45}, 40)->color = kGold;

    GameObject* display = Page(p, "Display");
    GameObject* audio = Page(p, "Audio");
    GameObject* aim = Page(p, "Aim");
    GameObject* controls = Page(p, "Controls");
    Transform* d = display->transform();
    // The callback gets the tab's index, not its caption: it passes it to Settings and then to the
    // tab group. It may read GFQ because it runs on a press, after this assignment is done.
    settings->GFQ = RowTabs(d, "Quality", "GRAPHICS", 0, {"LOW", "MEDIUM", "HIGH", "VERY HIGH", "ULTRA"}, [ref](int i) {
        if (!ref) return;
        ref->OnGraphicsChanged(i);
        ref->GFQ->clicked(i);
    });
    settings->ColorG = RowTabs(d, "ColorGrading", "COLOR GRADING", 1, {"OFF", "ON"}, [ref](int i) {
        if (!ref) return;
        ref->OnColorGChange(i);
        ref->ColorG->clicked(i);
    });
    // The numbers are shown as they are, so this row is built without translation. OnFPS receives
    // the position, for example 1 for "40".
    settings->FPS = RowTabs(d, "FrameRate", "FPS", 2, {"30", "40", "60", "MAX"}, [ref](int i) {
        if (!ref) return;
        ref->OnFPS(i);
        ref->FPS->clicked(i);
    }, false);
    // "MAX" is the one word in the row, at index 3, so its label alone is given a translation
    // afterwards.
    if (Transform* last = settings->FPS->transform()->Find("Tab3"))
        Localize(last->gameObject()->GetComponentInChildren<Text>(true), "MAX");
    settings->KBloom = RowTabs(d, "Bloom", "BLOOM", 3, {"OFF", "ON"}, [ref](int i) {
        if (!ref) return;
        ref->ChangeBloom(i);
        ref->KBloom->clicked(i);
    });
    settings->Bright = RowSlider(d, "Bright", "BRIGHTNESS", 4, [ref](float v) {
        if (!ref) return;
        ref->ChangeBrightness();
        ref->SetExposure(v);
    });
    RowLabel(d, "LANGUAGE", 5);
    settings->lagList = MakeDropdown(d, "Language", LanguageManager::Languages(), {0.5f, 0.5f}, {360, 46},
                                     {kControlX, RowY(5)});
    // Added once the options are in, so filling the list cannot reach it. The chosen index is
    // dropped here, and OnChangeLanguage has to get the choice by itself.
    settings->lagList->onValueChanged.AddListener([ref](int) {
        if (ref) ref->OnChangeLanguage();
    });

    Transform* a = audio->transform();
    // The slider's value is not passed on; the number tells SfxAndMusic which slider moved, 1 for
    // sound and 2 for music.
    settings->SFX = RowSlider(a, "SFX", "SOUND", 0, [ref](float) {
        if (ref) ref->SfxAndMusic(1);
    });
    settings->MUSIC = RowSlider(a, "MUSIC", "MUSIC", 1, [ref](float) {
        if (ref) ref->SfxAndMusic(2);
    });
    settings->SFXTest = panel->GetComponent<AudioSource>();

    Transform* m = aim->transform();
    const std::pair<const char*, int> sensitivities[] = {{"CAMERA", 1}, {"AIM IRON", 2}, {"AIM HD", 3},
                                                         {"AIM 2X", 4}, {"AIM 4X", 5},   {"AIM ASSIST", 6}};
    // Paired by position with the table above, so both must keep the same order. Index 2, for
    // instance, stores the "AIM HD" slider in AimHD, on row 2, and reports type 3.
    Ref<Slider>* targets[] = {&settings->Cam,   &settings->AimIron, &settings->AimHD,
                              &settings->Aim2X, &settings->Aim4X,   &settings->Asist};
    for (int i = 0; i < 6; ++i) {
        // Copied to a local so that the callback can hold it by value; the table is gone when the
        // slider is moved.
        const int type = sensitivities[i].second;
        *targets[i] = RowSlider(m, std::string("Sensitivity") + std::to_string(type), sensitivities[i].first, i,
                                [ref, type](float) {
                                    if (ref) ref->CamSensivity(type);
                                });
    }

    // Controls: a note and the button that opens the layout editor over the whole screen.
    Transform* c = controls->transform();
    MakeLocalizedText(c, "Hint", "CONTROLS_TXT", {0.5f, 0.5f}, {760, 100}, {0, 90}, 24);
    // The editor is drawn over everything else of the panel, so it is built last (below).
    auto editorRef = std::make_shared<Ref<GameObject>>();
    // The callback shares the slot, which is still empty here and is filled at the end of the
    // function. A plain copy of the reference would stay empty.
    MakeLocalizedButton(c, "EditLayout", "CONTROLS", [editorRef, ref] {
        Ref<GameObject>& editor = *editorRef;
        if (!editor || !ref) return;
        editor->transform()->SetAsLastSibling();  // over the panel
        editor->SetActive(true);
        // The first opening runs the editor's set-up, which hides it; show it again after that.
        ref->Invoke([editor] {
            if (editor) editor->SetActive(true);
        }, 0.0f);
    }, {0.5f, 0.5f}, {260, 64}, {0, -20});

    // The group made by MakeTabRow knows the frames but no pages, so a second one on the panel
    // takes over its frames and adds the pages. The row gets no click handler, because the group
    // to call is complete only after that.
    auto* pages = panel->AddComponent<MyCustomTab>();
    MyCustomTab* tabs = MakeTabRow(p, "Pages", {"DISPLAY", "AUDIO", "AIM", "CONTROLS"}, nullptr, {0.5f, 1.0f},
                                   {200, 52}, {0, -115});
    pages->TabFrame = tabs->TabFrame;
    // The order must match the captions, since tab i shows entry i.
    pages->TabView = {Ref<GameObject>(display), Ref<GameObject>(audio), Ref<GameObject>(aim), Ref<GameObject>(controls)};
    // Removes the spare group component but not its object, so the buttons looked up below are
    // still there.
    Object::Destroy(tabs);
    Ref<MyCustomTab> pagesRef(pages);
    for (int i = 0; i < 4; ++i) {
        if (Transform* t = p->Find("Pages/Tab" + std::to_string(i)))
            t->gameObject()->GetComponent<Button>()->AddListener([pagesRef, i] {
                if (pagesRef) pagesRef->clicked(i);
            });
    }

    MakeLocalizedButton(p, "SettingsSave", "SAVE", [ref] {
        if (ref) ref->SaveSettings();
    }, {0.5f, 0.0f}, {220, 64}, {-130, 60});
    Ref<GameObject> panelRef(panel);
    // BACK hides the panel without calling SaveSettings. The onBack callback may be empty, as it
    // is in a match.
    MakeLocalizedButton(p, "SettingsBack", "BACK", [panelRef, onBack] {
        if (panelRef) panelRef->SetActive(false);
        if (onBack) onBack();
    }, {0.5f, 0.0f}, {220, 64}, {130, 60});

    // A live editor is used where it already is and left in its current state. Otherwise a new one
    // is built as the panel's last child, which draws it over the pages and buttons, and starts
    // hidden.
    if (liveEditor) {
        *editorRef = Ref<GameObject>(liveEditor->gameObject());
    } else {
        MyControlLayout* editor = BuildControlLayoutEditor(p, nullptr);
        *editorRef = Ref<GameObject>(editor->gameObject());
        editor->gameObject()->SetActive(false);
    }
    return settings;
}

Settings* BuildMatchSettings(Transform* hud, MyControlLayout* editor) {
    Settings* settings = BuildSettingsPanel(hud, nullptr, editor);
    // The component gets its own object under the HUD, so it can run while the settings panel is
    // still closed; on the inactive panel it would have to wait for the first opening.
    GameObject* apply = GameObject::Create("ApplySavedSettings", hud);
    apply->AddComponent<ApplySavedSettings>()->settings = settings;
    return settings;
}

}  // namespace content
