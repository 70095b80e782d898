/*
 * Builds the screen on which the player moves and resizes the touch controls. A hidden scratch set
 * of the controls is built first, and each one that may be edited is copied into a plain handle
 * with a UIMover; the scratch set is then destroyed. A toolbar drives the MyControlLayout through
 * its slider and buttons. In a match the live controls are also collected into the layout's
 * Controls.
 */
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
// Controls listed here get no handle and are left out of Controls as well, so they can't be
// edited.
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

    // Over the whole screen while editing: what is behind neither shows nor takes the touches.
    MakePanel(editor->transform(), "Backdrop", true, 0.0f, Color(0.04f, 0.06f, 0.1f, 0.96f));

    // The handles copy the controls as they are first built: the same names, places and pictures.
    GameObject* scratch = GameObject::Create("EditableControl", editor->transform());
    RectTransform::Ensure(scratch)->Stretch();
    // Inactive before the controls are built into it, so the scratch set is not shown or used
    // while it is being copied.
    scratch->SetActive(false);
    BuildTouchControls(scratch->transform());
    for (Transform* control : scratch->transform()->children()) {
        const std::string name = control->gameObject()->name();
        if (!IsHandle(name)) continue;
        RectTransform* from = control->gameObject()->GetComponent<RectTransform>();
        // Handles go under the editor, not under the scratch object, so the child list being
        // walked does not change.
        GameObject* handle = GameObject::Create(name, editor->transform());
        handle->SetLayer(kUiLayer);
        RectTransform* to = RectTransform::Ensure(handle);
        // All five rect values are copied together, since the position and size mean the same only
        // with equal anchors and pivot.
        to->anchorMin = from->anchorMin;
        to->anchorMax = from->anchorMax;
        to->pivot = from->pivot;
        to->anchoredPosition = from->anchoredPosition;
        to->sizeDelta = from->sizeDelta;
        Image* frame = handle->AddComponent<Image>();
        frame->color = Color(1, 1, 1, 0.1f);
        // A control without an Image keeps the plain, faint frame.
        if (Image* shape = control->gameObject()->GetComponent<Image>()) frame->sprite = shape->sprite;
        if (Transform* icon = control->Find("Icon")) {
            if (Image* picture = icon->gameObject()->GetComponent<Image>()) {
                // The icon takes 0.6 of the control's size: a 100 by 100 control gets a 60 by 60
                // icon.
                Image* copy = MakeImage(handle->transform(), "Icon", picture->sprite, {0.5f, 0.5f},
                                        from->sizeDelta * 0.6f);
                copy->color = Color(1, 1, 1, 0.9f);
            }
        } else if (Transform* knob = control->Find("Handle")) {
            // A control with no "Icon" but a "Handle" child shows that knob at half the control's
            // size; without an Image on the knob the sprite is null.
            Image* k = knob->gameObject()->GetComponent<Image>();
            MakeImage(handle->transform(), "Icon", k ? k->sprite : nullptr, {0.5f, 0.5f}, from->sizeDelta * 0.5f,
                      {0, 0}, Color(1, 1, 1, 0.5f));
        }
        handle->AddComponent<UIMover>();
    }
    Object::Destroy(scratch);

    // The editor's own tools: the size of the chosen control, save, back to the first layout, close.
    Transform* e = editor->transform();
    Ref<GameObject> editorRef(editor);
    // Made after the handles, so as a later sibling it lies over them.
    GameObject* bar = GameObject::Create("Toolbar", e);
    bar->SetLayer(5);
    RectTransform::Ensure(bar)->Place({0.5f, 0.5f}, {720, 80}, {0, 150});
    bar->AddComponent<Image>()->color = Color(0.05f, 0.07f, 0.12f, 0.9f);
    Ref<MyControlLayout> layoutRef(layout);
    MakeLocalizedText(bar->transform(), "SizeLabel", "SIZE", {0.0f, 0.5f}, {100, 40}, {60, 0}, 22);
    layout->scale = MakeSlider(bar->transform(), "Scale", {0.0f, 0.5f}, {170, 16}, {215, 0});
    layout->scale->minValue = 0.5f;
    layout->scale->maxValue = 1.8f;
    // The new value is ignored here; ChanegScale is called without it.
    layout->scale->onValueChanged.AddListener([layoutRef](float) {
        if (layoutRef) layoutRef->ChanegScale();
    });
    MakeLocalizedButton(bar->transform(), "LayoutSave", "SAVE", [layoutRef] {
        if (layoutRef) layoutRef->Save();
    }, {1.0f, 0.5f}, {120, 56}, {-290, 0});
    MakeLocalizedButton(bar->transform(), "LayoutReset", "RESET", [layoutRef] {
        if (layoutRef) layoutRef->loadDefault();
    }, {1.0f, 0.5f}, {140, 56}, {-140, 0});
    MakeLocalizedButton(bar->transform(), "LayoutBack", "BACK", [editorRef] {
        // Only hides the editor; neither Save nor loadDefault is called on the way out.
        if (editorRef) editorRef->SetActive(false);
    }, {1.0f, 0.5f}, {110, 56}, {-20, 0});
    // Uses the same filter as the handles, so both cover the same names. In the menu Controls
    // stays empty.
    if (liveControls) {
        for (Transform* control : liveControls->transform()->children())
            if (IsHandle(control->gameObject()->name())) layout->Controls.emplace_back(control);
    }
    return layout;
}

}  // namespace content
