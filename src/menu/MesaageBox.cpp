/*
 * Builds pop-ups by cloning one of two templates under this object, filling the parts that the
 * clone's MsgBoxData refers to and activating that object last. Both ShowMsg forms go through
 * MakeCopy and return null when it yields no box. No list of boxes is kept: OpenBoxes works it out
 * from the children, so child order stands for age, and CloseNewest takes the last one.
 */
#include "menu/MesaageBox.h"

#include "localization/LanguageManager.h"
#include "menu/MsgBoxData.h"
#include "platform/ui/RectTransform.h"

MesaageBox* MesaageBox::instance = nullptr;

namespace {
// An empty text (a picture box showing only its picture and suffix) has nothing to translate.
std::string Localized(const std::string& key) {
    if (key.empty()) return key;
    LanguageManager* lang = LanguageManager::instance;
    // Without a language manager the key itself is shown.
    return lang ? lang->GetText(key) : key;
}

bool HindiActive() { return LanguageManager::instance && LanguageManager::instance->currentLanguage == "Hindi"; }
}  // namespace

MesaageBox* MesaageBox::Instance() {
    if (!instance) instance = FindObjectOfType<MesaageBox>(true);
    return instance;
}

MesaageBox::~MesaageBox() {
    // Only the registered box clears the pointer, so destroying an older one leaves a newer
    // registration intact.
    if (instance == this) instance = nullptr;
}

void MesaageBox::Awake() { instance = this; }

MsgBoxData* MesaageBox::MakeCopy(const Ref<GameObject>& templ, bool keepTemplatePosition) {
    if (!templ) {
        Debug::LogError("MesaageBox: no box template");
        return nullptr;
    }
    GameObject* copy = Instantiate(templ.get(), transform());
    if (!copy) return nullptr;
    // Text boxes copy the template's anchored position, or its world position when either side has
    // no RectTransform; picture boxes stay where Instantiate puts them.
    if (keepTemplatePosition) {
        RectTransform* from = templ->GetComponent<RectTransform>();
        RectTransform* to = copy->GetComponent<RectTransform>();
        if (from && to) to->anchoredPosition = from->anchoredPosition;
        else copy->transform()->SetPosition(templ->transform()->position());
    }
    auto* data = copy->GetComponentInChildren<MsgBoxData>(true);
    if (!data) {
        Debug::LogError("MesaageBox: the box template has no MsgBoxData");
        Destroy(copy);
    }
    return data;
}

void MesaageBox::ApplyFont(MsgBoxData& box) const {
    Font* f = HindiActive() ? hindi : reguler;
    if (box.title) box.title->font = f;
    if (box.msg) box.msg->font = f;
}

MsgBoxData* MesaageBox::ShowMsg(const std::string& Title, const std::string& MSG, bool ShowClose, bool ShowOk,
                                bool useLanguage) {
    const std::string title = useLanguage ? Localized(Title) : Title;
    const std::string text = useLanguage ? Localized(MSG) : MSG;
    MsgBoxData* box = MakeCopy(MsgBx, true);
    if (!box) return nullptr;
    if (box->title) box->title->SetText(title);
    if (box->msg) box->msg->SetText(text);
    if (box->CloseIcon) box->CloseIcon->SetActive(ShowClose);
    if (box->OkButton) box->OkButton->SetActive(ShowOk);
    // Untranslated text keeps the font of the template.
    if (useLanguage) ApplyFont(*box);
    box->gameObject()->SetActive(true);
    return box;
}

MsgBoxData* MesaageBox::ShowMsg(const std::string& Title, const std::string& MSG, const SpritePtr& PIC,
                                const std::string& suffix) {
    MsgBoxData* box = MakeCopy(PicBx, false);
    if (!box) return nullptr;
    if (box->title) box->title->SetText(Localized(Title));
    // The suffix is added after translation, so it never becomes part of the lookup key.
    if (box->msg) box->msg->SetText(Localized(MSG) + suffix);
    if (box->pic) box->pic->sprite = PIC;
    if (box->CloseIcon) box->CloseIcon->SetActive(false);
    if (box->OkButton) box->OkButton->SetActive(true);
    ApplyFont(*box);
    box->gameObject()->SetActive(true);
    return box;
}

std::vector<MsgBoxData*> MesaageBox::OpenBoxes() const {
    std::vector<MsgBoxData*> open;
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        // Templates may be children too and are not boxes. One already marked for destruction can
        // still be a child, and must not be picked again as the newest.
        if (go == MsgBx.get() || go == PicBx.get() || !go->activeSelf() || go->destroyRequested()) continue;
        if (auto* data = go->GetComponentInChildren<MsgBoxData>(true)) open.push_back(data);
    }
    return open;
}

bool MesaageBox::CloseNewest() {
    auto open = OpenBoxes();
    if (open.empty()) return false;
    open.back()->OKClose();
    return true;
}
