/*
 * Builds the message canvas and the language manager for a scene. Both message boxes come from one
 * routine that lays out a text or a picture variant and records the parts in a MsgBoxData; each
 * variant is kept as a prefab, instantiated once per canvas, hidden and given to MesaageBox. The
 * store's notice is a separate strip on the same canvas, driven by StoreMSG.
 */
#include "content/ui/MessageBoxLayout.h"

#include "content/ui/MenuWidgets.h"
#include "content/ui/UiBuild.h"
#include "localization/LanguageManager.h"
#include "localization/TranslatedText.h"
#include "menu/MesaageBox.h"
#include "menu/MsgBoxData.h"
#include "menu/StoreMSG.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/FontLibrary.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFonts.h"

namespace content {

namespace {
constexpr int kMessageSortOrder = 50;
constexpr float kNoticeSeconds = 2.5f;
const Color kShade(0.0f, 0.0f, 0.0f, 0.5f);
const Color kTitle(1.0f, 0.82f, 0.25f, 1.0f);

Font* LatinFont() { return UiFonts::Get().library().PrimaryFont(TextScript::Latin); }
Font* DevanagariFont() { return UiFonts::Get().library().PrimaryFont(TextScript::Devanagari); }

/// One box: a shade over the screen (it takes the clicks meant for what is below) and a panel.
void BuildBox(GameObject& root, bool picture) {
    root.SetLayer(5);
    RectTransform::Ensure(&root)->Stretch();
    root.AddComponent<Image>()->color = kShade;
    auto* data = root.AddComponent<MsgBoxData>();
    const Vector2 size = picture ? Vector2(620, 460) : Vector2(640, 340);
    GameObject* panel = GameObject::Create("Panel", root.transform());
    panel->SetLayer(5);
    RectTransform::Ensure(panel)->Place({0.5f, 0.5f}, size);
    panel->AddComponent<Image>()->color = MenuColors::Panel();
    Transform* p = panel->transform();
    data->title = MakeText(p, "Title", "", {0.5f, 1.0f}, {size.x - 100, 56}, {0, -40}, 32);
    data->title->color = kTitle;
    if (picture) {
        // There is no sprite yet, so MakeImage leaves preserveAspect off and a picture set later
        // fills the 140x140 square unless that is changed.
        data->pic = MakeImage(p, "Pic", nullptr, {0.5f, 0.62f}, {140, 140});
        // The message is lower and shorter here, 90 units high instead of 150, which leaves the
        // space above it to the picture.
        data->msg = MakeText(p, "Msg", "", {0.5f, 0.34f}, {size.x - 60, 90}, {0, 0}, 26);
    } else {
        data->msg = MakeText(p, "Msg", "", {0.5f, 0.55f}, {size.x - 60, 150}, {0, 0}, 26);
    }
    // The buttons hold a checked reference, not the raw pointer, so a press after the data is
    // destroyed does nothing. The cross and OK both end in OKClose.
    Ref<MsgBoxData> ref(data);
    Button* close = MakeButton(p, "CloseIcon", "X", [ref] {
        if (ref) ref->OKClose();
    }, {1.0f, 1.0f}, {54, 54}, {-36, -36});
    close->GetComponent<Image>()->color = Color(0.75f, 0.2f, 0.2f, 1.0f);
    data->CloseIcon = close->gameObject();
    Button* ok = MakeButton(p, "OkButton", "OK", [ref] {
        if (ref) ref->OKClose();
    }, {0.5f, 0.0f}, {200, 64}, {0, 56});
    // "OK" is both the first caption and the language key.
    Localize(ok->GetComponentInChildren<Text>(true), "OK");
    data->OkButton = ok->gameObject();
}

const PrefabRef& TextBoxTemplate() {
    // The static is made on the first call and lives until the program ends, so the returned
    // reference stays valid and later calls share the same prefab.
    static const PrefabRef prefab = Prefab::Make("MsgBx", [](GameObject& root) { BuildBox(root, false); });
    return prefab;
}

const PrefabRef& PictureBoxTemplate() {
    static const PrefabRef prefab = Prefab::Make("PicBx", [](GameObject& root) { BuildBox(root, true); });
    return prefab;
}
}  // namespace

// The language falls back to English when no choice is stored under "LANG".
void AddLanguageManager(Scene& scene) {
    auto* lang = scene.CreateGameObject("LanguageManager")->AddComponent<LanguageManager>();
    lang->HindiFont = DevanagariFont();
    // The stored choice, so that every scene opens in the player's language.
    lang->currentLanguage = PlayerPrefs::GetString("LANG", "English");
}

MesaageBox* BuildMessageLayer(Scene& scene) {
    GameObject* canvas = MakeCanvas(scene, "MessageCanvas", kMessageSortOrder);
    GameObject* holder = GameObject::Create("MesaageBox", canvas->transform());
    holder->SetLayer(5);
    RectTransform::Ensure(holder)->Stretch();
    auto* box = holder->AddComponent<MesaageBox>();
    box->reguler = LatinFont();
    box->hindi = DevanagariFont();
    GameObject* text = Object::Instantiate(TextBoxTemplate(), holder->transform());
    text->SetActive(false);
    GameObject* pic = Object::Instantiate(PictureBoxTemplate(), holder->transform());
    pic->SetActive(false);
    // MesaageBox is given the instances on this canvas, not the shared templates.
    box->MsgBx = text;
    box->PicBx = pic;

    // The store's notice line: a strip near the bottom that hides itself after a moment.
    GameObject* notice = GameObject::Create("StoreMSG", canvas->transform());
    // Created after the message box holder on the same canvas, so a notice is drawn over an open
    // box and its shade.
    notice->SetLayer(5);
    RectTransform::Ensure(notice)->Stretch();
    auto* store = notice->AddComponent<StoreMSG>();
    GameObject* strip = GameObject::Create("Notice", notice->transform());
    strip->SetLayer(5);
    RectTransform::Ensure(strip)->Place({0.5f, 0.0f}, {700, 60}, {0, 120});
    strip->AddComponent<Image>()->color = Color(0.05f, 0.05f, 0.08f, 0.85f);
    store->msg = MakeText(strip->transform(), "Text", "", {0.5f, 0.5f}, {680, 50}, {0, 0}, 24);
    // StoreMSG sits on the holder and is given the strip as the thing to hide. The holder stays
    // active, so the component is not switched off along with the strip.
    store->OwnMSGBox = strip;
    store->hideAfter = kNoticeSeconds;
    strip->SetActive(false);
    return box;
}

}  // namespace content
