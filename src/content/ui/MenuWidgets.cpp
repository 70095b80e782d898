/*
 * Assembles menu widgets out of GameObjects, puts them on one UI layer, places them by their
 * RectTransform and returns the component that a caller goes on wiring. The localized builders
 * first make the plain button or label with the language key as its text, then hand that label to
 * Localize, which attaches the translator. The tab row goes furthest: it builds frames and buttons
 * in pairs and collects the frames, in caption order, in a MyCustomTab. Nothing is remembered
 * between calls, so the builders can be called in any order.
 */
#include "content/ui/MenuWidgets.h"

#include "content/ui/UiBuild.h"
#include "localization/TranslatedText.h"
#include "menu/MyCustomTab.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
// Added on both sides of a tab, so a 200x52 button gets a 208x60 frame and 4 units show around its
// edge.
constexpr float kFrameBorder = 4.0f;
const Color kTrackColor(0.18f, 0.2f, 0.26f, 1.0f);
const Color kFieldColor(0.92f, 0.93f, 0.96f, 1.0f);
const Color kFieldText(0.08f, 0.08f, 0.1f, 1.0f);

GameObject* MakeChild(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    return go;
}
}  // namespace

void Localize(Text* label, const std::string& key) {
    // Callers pass the result of a child search straight in, so a button without a Text ends here
    // instead of crashing.
    if (!label) return;
    label->SetText(key);
    // Call this once per label, since each call adds another TranslatedText.
    label->gameObject()->AddComponent<TranslatedText>()->param = key;
}

Button* MakeLocalizedButton(Transform* parent, const std::string& name, const std::string& key,
                            std::function<void()> onClick, Vector2 anchor, Vector2 size, Vector2 position) {
    Button* b = MakeButton(parent, name, key, std::move(onClick), anchor, size, position);
    Localize(b->GetComponentInChildren<Text>(true), key);
    return b;
}

Button* MakeSideButton(Transform* parent, const std::string& name, const std::string& key, std::function<void()> onClick,
                       Vector2 anchor, Vector2 size, Vector2 position) {
    Button* b = MakeLocalizedButton(parent, name, key, std::move(onClick), anchor, size, position);
    // The Image is used without a null check, so this relies on MakeButton putting one on the
    // button's own object.
    b->GetComponent<Image>()->color = MenuColors::Side();
    if (Text* t = b->GetComponentInChildren<Text>(true)) t->color = Color::white();
    return b;
}

Text* MakeLocalizedText(Transform* parent, const std::string& name, const std::string& key, Vector2 anchor,
                        Vector2 size, Vector2 position, int fontSize) {
    Text* t = MakeText(parent, name, key, anchor, size, position, fontSize);
    Localize(t, key);
    return t;
}

Image* MakeImage(Transform* parent, const std::string& name, SpritePtr sprite, Vector2 anchor, Vector2 size,
                 Vector2 position, Color color) {
    GameObject* go = MakeChild(parent, name);
    RectTransform::Ensure(go)->Place(anchor, size, position, anchor);
    Image* img = go->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    // Keeps a picture's proportions inside the given size, while a plain colour rectangle fills it
    // completely. The test must read img->sprite, because the parameter has already been moved
    // from.
    img->preserveAspect = img->sprite != nullptr;
    // Pictures let clicks through to whatever lies under them.
    img->raycastTarget = false;
    return img;
}

Slider* MakeSlider(Transform* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position,
                   bool handle) {
    GameObject* go = MakeChild(parent, name);
    RectTransform::Ensure(go)->Place(anchor, size, position, anchor);
    go->AddComponent<Image>()->color = kTrackColor;
    Slider* s = go->AddComponent<Slider>();
    // The track is the slider's own object, and the fill and handle are its children. The fill is
    // created first, so the handle is drawn over it.
    GameObject* fill = MakeChild(go->transform(), "Fill");
    RectTransform* fillRect = RectTransform::Ensure(fill);
    fillRect->Stretch();
    fill->AddComponent<Image>()->color = MenuColors::Frame();
    fill->GetComponent<Image>()->raycastTarget = false;
    s->fillRect = fillRect;
    if (handle) {
        GameObject* h = MakeChild(go->transform(), "Handle");
        RectTransform* hr = RectTransform::Ensure(h);
        // The handle is a square 8 units larger than the track is high: an 18-unit track gets a
        // 26x26 handle that stands out 4 units above and below.
        hr->Place({0.0f, 0.5f}, {size.y + 8.0f, size.y + 8.0f});
        h->AddComponent<Image>()->color = Color::white();
        s->handleRect = hr;
    }
    return s;
}

InputField* MakeInputField(Transform* parent, const std::string& name, const std::string& placeholder,
                           Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject* go = MakeChild(parent, name);
    RectTransform::Ensure(go)->Place(anchor, size, position, anchor);
    go->AddComponent<Image>()->color = kFieldColor;
    InputField* field = go->AddComponent<InputField>();
    Text* text = MakeText(go->transform(), "Text", "", {0.5f, 0.5f}, size, {0, 0}, 26);
    // MakeText needs a fixed size and position; Stretch then ties the label to the field's
    // rectangle instead.
    RectTransform::Ensure(text->gameObject())->Stretch(8.0f);
    text->alignment = TextAnchor::MiddleLeft;
    text->color = kFieldText;
    // The placeholder is used as given and not passed to Localize, so a caller who wants it
    // translated has to do that.
    Text* hint = MakeText(go->transform(), "Placeholder", placeholder, {0.5f, 0.5f}, size, {0, 0}, 24);
    RectTransform::Ensure(hint->gameObject())->Stretch(8.0f);
    hint->alignment = TextAnchor::MiddleLeft;
    hint->color = Color(0.45f, 0.45f, 0.5f, 1.0f);
    field->textComponent = text;
    field->placeholder = hint;
    return field;
}

Dropdown* MakeDropdown(Transform* parent, const std::string& name, const std::vector<std::string>& options,
                       Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject* go = MakeChild(parent, name);
    RectTransform::Ensure(go)->Place(anchor, size, position, anchor);
    go->AddComponent<Image>()->color = kFieldColor;
    Dropdown* d = go->AddComponent<Dropdown>();
    Text* caption = MakeText(go->transform(), "Label", "", {0.5f, 0.5f}, size, {0, 0}, 24);
    RectTransform::Ensure(caption->gameObject())->Stretch(8.0f);
    caption->color = kFieldText;
    d->captionText = caption;
    // The options go in after captionText is set, so the drop-down already has its label when they
    // arrive.
    d->AddOptions(options);
    return d;
}

MyCustomTab* MakeTabRow(Transform* parent, const std::string& name, const std::vector<std::string>& captions,
                        std::function<void(int)> onClick, Vector2 anchor, Vector2 buttonSize, Vector2 position,
                        float gap, bool localized) {
    GameObject* row = MakeChild(parent, name);
    // There is one gap fewer than there are buttons: four 200-wide tabs with a gap of 8 take 4 *
    // 208 - 8 = 824 units. At least one caption is expected, as an empty list would give a
    // negative width.
    const float width = static_cast<float>(captions.size()) * (buttonSize.x + gap) - gap;
    RectTransform::Ensure(row)->Place(anchor, {width, buttonSize.y}, position, anchor);
    MyCustomTab* tab = row->AddComponent<MyCustomTab>();
    for (size_t i = 0; i < captions.size(); ++i) {
        // Centre of tab i, measured from the middle of the row. For the 824-wide row above, the
        // centres are -312, -104, 104 and 312.
        const float x = -width * 0.5f + buttonSize.x * 0.5f + static_cast<float>(i) * (buttonSize.x + gap);
        // The frame is a sibling created before its button, so it is drawn behind it; as a child
        // of the button it would cover the button's face.
        GameObject* frame = MakeChild(row->transform(), "Frame" + std::to_string(i));
        RectTransform::Ensure(frame)->Place({0.5f, 0.5f}, buttonSize + Vector2(2 * kFrameBorder, 2 * kFrameBorder),
                                            {x, 0.0f});
        Image* fi = frame->AddComponent<Image>();
        fi->color = MenuColors::Frame();
        fi->raycastTarget = false;
        const int index = static_cast<int>(i);
        // An empty handler is passed on as null, because wrapping it would give a press that calls
        // an empty std::function and throws. The index is copied into each wrapper, so every
        // button reports its own position.
        std::function<void()> press = onClick ? std::function<void()>([onClick, index] { onClick(index); }) : nullptr;
        // The names "Tab0", "Tab1" and so on are part of the contract: the settings panel finds
        // buttons by them to add listeners or a translation.
        Button* b = localized ? MakeLocalizedButton(row->transform(), "Tab" + std::to_string(i), captions[i], press,
                                                    {0.5f, 0.5f}, buttonSize, {x, 0.0f})
                              : MakeButton(row->transform(), "Tab" + std::to_string(i), captions[i], press,
                                           {0.5f, 0.5f}, buttonSize, {x, 0.0f});
        b->GetComponent<Image>()->color = MenuColors::Tab();
        if (Text* t = b->GetComponentInChildren<Text>(true)) {
            t->color = Color::white();
            t->fontSize = 22;
            // Long captions (and longer translations) shrink to fit their tab.
            t->resizeTextForBestFit = true;
            t->resizeTextMinSize = 11;
            t->resizeTextMaxSize = 22;
        }
        // Entry i belongs to caption i, the same index that onClick receives.
        tab->TabFrame.emplace_back(frame);
    }
    return tab;
}

}  // namespace content
