#include "content/ui/ControlLayoutEditor.h"

#include "content/ui/MenuWidgets.h"
#include "content/ui/TouchControlsLayout.h"
#include "content/ui/UiBuild.h"
#include "menu/MyControlLayout.h"
#include "menu/UIMover.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
constexpr const char* kNotHandles[] = {"LookPad"};

bool IsHandle(const std::string& name) {
    for (const char* n : kNotHandles)
        if (name == n) return false;
    return true;
}
}  // namespace

MyControlLayout* BuildControlLayoutEditor(Transform* parent, GameObject* liveControls) {
    GameObject* editor = GameObject::Create("ControlLayoutEditor", parent);
    editor->SetLayer(kUiLayer);
    RectTransform::Ensure(editor)->Stretch();
    auto* layout = editor->AddComponent<MyControlLayout>();
    layout->inMenu = liveControls == nullptr;

    // The handles copy the controls as they are first built: the same names, places and pictures.
    GameObject* scratch = GameObject::Create("EditableControl", editor->transform());
    RectTransform::Ensure(scratch)->Stretch();
    scratch->SetActive(false);
    BuildTouchControls(scratch->transform());
    for (Transform* control : scratch->transform()->children()) {
        const std::string name = control->gameObject()->name();
        if (!IsHandle(name)) continue;
        RectTransform* from = control->gameObject()->GetComponent<RectTransform>();
        GameObject* handle = GameObject::Create(name, editor->transform());
        handle->SetLayer(kUiLayer);
        RectTransform* to = RectTransform::Ensure(handle);
        to->anchorMin = from->anchorMin;
        to->anchorMax = from->anchorMax;
        to->pivot = from->pivot;
        to->anchoredPosition = from->anchoredPosition;
        to->sizeDelta = from->sizeDelta;
        Image* frame = handle->AddComponent<Image>();
        frame->color = Color(1, 1, 1, 0.1f);
        if (Transform* icon = control->Find("Icon")) {
            if (Image* picture = icon->gameObject()->GetComponent<Image>()) {
                Image* copy = MakeImage(handle->transform(), "Icon", picture->sprite, {0.5f, 0.5f},
                                        from->sizeDelta * 0.6f);
                copy->color = Color(1, 1, 1, 0.9f);
            }
        } else if (Transform* knob = control->Find("Handle")) {
            (void)knob;
            MakeImage(handle->transform(), "Icon", nullptr, {0.5f, 0.5f}, from->sizeDelta * 0.5f,
                      {0, 0}, Color(1, 1, 1, 0.5f));
        }
        handle->AddComponent<UIMover>();
    }
    Object::Destroy(scratch);

    if (liveControls) {
        for (Transform* control : liveControls->transform()->children())
            if (IsHandle(control->gameObject()->name())) layout->Controls.emplace_back(control);
    }
    return layout;
}

}  // namespace content
