/*
 * Keeps a chosen index in step with a caption and builds the open list from ordinary interface
 * objects on demand. Changes through SetValue and SetValueWithoutNotify meet in Set, which clamps,
 * refreshes the caption and then notifies. Show creates a blocker and a list directly below the
 * root canvas, with one Button per option; their handlers come back through Hide and SetValue.
 * list_ doubles as the open state, so Hide must clear it.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace {
constexpr float kItemPadding = 10.0f;      // canvas units between an item's edge and its text
constexpr float kItemImageGap = 6.0f;      // between an item's picture and its text
constexpr float kDefaultFontSize = 24.0f;

// Overwrites the result while climbing, so the topmost enabled canvas wins over nested ones.
Canvas* RootCanvasOf(const GameObject* go) {
    Canvas* root = nullptr;
    for (const Transform* t = go->transform(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) root = c;
    return root;
}
}  // namespace

void Dropdown::Set(int index, bool notify) {
    const int count = static_cast<int>(options.size());
    // With three options, 7 becomes 2 and -1 becomes 0. The empty list is handled apart because
    // its upper bound would be -1.
    index = count == 0 ? 0 : Mathf::Clamp(index, 0, count - 1);
    // Compared after clamping, so asking for an index past the end while the last option is chosen
    // notifies nobody.
    const bool changed = index != value_;
    value_ = index;
    // The caption is updated first, so handlers of onValueChanged already find it current.
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Goes back to 0 without calling onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // `options` is public and can shrink without value_ following, so the index is checked again;
    // out of range shows an empty caption.
    const DropdownOption* o = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
    if (Text* t = captionText.get()) t->SetText(o ? o->text : std::string());
    if (Image* img = captionImage.get()) {
        img->sprite = o ? o->image : nullptr;
        img->SetEnabled(img->sprite != nullptr);
    }
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    if (EventSystem::current()) {
        Hide();
    } else {  // the engine is shutting down: its scenes go with everything in them
        list_ = nullptr;
        blocker_ = nullptr;
    }
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    if (isExpanded()) Hide();
    else Show();
}

void Dropdown::Show() {
    if (isExpanded() || !isActiveAndEnabled() || options.empty()) return;
    Canvas* canvas = RootCanvasOf(gameObject());
    if (!canvas) {
        Debug::LogWarning("Dropdown: '", gameObject()->name(), "' is not on a canvas; its list cannot open");
        return;
    }
    // Both objects hang below the root canvas and not below the dropdown, so masks around the
    // dropdown do not cut the list.
    Transform* root = canvas->transform();
    const RectFrame rootFrame = canvas->RootFrame();

    // The blocker covers the canvas behind the list: a click beside the list closes it.
    GameObject* blocker = GameObject::Create("Blocker", root);
    blocker->SetLayer(gameObject()->layer());
    RectTransform::Ensure(blocker)->Stretch();
    // Invisible, but needed: raycasts hit graphics, so without an Image the blocker would catch no
    // clicks.
    blocker->AddComponent<Image>()->color = Color::clear();
    Button* closer = blocker->AddComponent<Button>();
    closer->transition = Selectable::Transition::None;
    // The handlers hold a Ref and test it, so they do nothing once the dropdown is gone.
    Ref<Dropdown> self(this);
    closer->AddListener([self] {
        if (Dropdown* d = self.get()) d->Hide();
    });
    blocker_ = blocker;

    // Where this dropdown sits in canvas units.
    Vector2 corners[4];
    RectTransform::FrameOf(gameObject()).Corners(corners);
    // Collects the box around all four corners, which also covers a rotated dropdown.
    Vector2 mn(Mathf::Infinity, Mathf::Infinity), mx(Mathf::NegativeInfinity, Mathf::NegativeInfinity);
    for (const Vector2& c : corners) {
        Vector2 local;
        if (!rootFrame.ToLocal(c, local)) continue;
        mn = Vector2::Min(mn, local);
        mx = Vector2::Max(mx, local);
    }
    const int count = static_cast<int>(options.size());
    // With three items of 40 the list is 120 high. A dropdown spanning y -300 to -260 on a canvas
    // ending at -360 lacks room below (-420), so the list opens above with its top at -140. When
    // neither side has room it opens below.
    const float height = itemHeight * static_cast<float>(count);
    // Below the dropdown when there is room, else above it.
    const bool below = mn.y - height >= rootFrame.rect.yMin() || mx.y + height > rootFrame.rect.yMax();
    GameObject* list = GameObject::Create("Dropdown List", root);
    list->SetLayer(gameObject()->layer());
    RectTransform* lrt = RectTransform::Ensure(list);
    lrt->Place(Vector2(0.5f, 0.5f), Vector2(mx.x - mn.x, height), Vector2(mn.x, below ? mn.y : mx.y + height),
               Vector2(0.0f, 1.0f));
    list->AddComponent<Image>()->color = listColor;
    list_ = list;

    const Text* caption = captionText.get();
    // Takes itemFontSize first, then the caption's size, then the default.
    const int fontSize = itemFontSize > 0 ? itemFontSize : caption ? caption->fontSize : static_cast<int>(kDefaultFontSize);
    for (int i = 0; i < count; ++i) {
        const DropdownOption& o = options[i];
        GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + o.text, list->transform());
        item->SetLayer(gameObject()->layer());
        RectTransform* irt = RectTransform::Ensure(item);
        // Anchored along the list's top edge, so a sizeDelta.x of 0 means the full list width.
        irt->anchorMin = Vector2(0.0f, 1.0f);
        irt->anchorMax = Vector2(1.0f, 1.0f);
        irt->pivot = Vector2(0.5f, 1.0f);
        irt->sizeDelta = Vector2(0.0f, itemHeight);
        // Item i hangs i heights below the top: with a height of 40, item 2 sits at -80.
        irt->anchoredPosition = Vector2(0.0f, -itemHeight * static_cast<float>(i));
        item->AddComponent<Image>()->color = i == value_ ? chosenItemColor : itemColor;
        Button* b = item->AddComponent<Button>();
        b->AddListener([self, i] {
            if (Dropdown* d = self.get()) {
                // Closed before the value is set, so an onValueChanged handler sees isExpanded()
                // false and may open the list again.
                d->Hide();
                d->SetValue(i);
            }
        });
        float textLeft = kItemPadding;
        if (o.image) {
            GameObject* pic = GameObject::Create("Item Image", item->transform());
            pic->SetLayer(gameObject()->layer());
            RectTransform* prt = RectTransform::Ensure(pic);
            // For a height of 40 the side is 30, leaving 5 above and below; the text then starts
            // at 10 + 30 + 6 = 46.
            const float side = itemHeight - 2.0f * kItemPadding * 0.5f;
            prt->Place(Vector2(0.0f, 0.5f), Vector2(side, side), Vector2(kItemPadding, 0.0f), Vector2(0.0f, 0.5f));
            Image* img = pic->AddComponent<Image>();
            img->sprite = o.image;
            img->preserveAspect = true;
            img->raycastTarget = false;
            textLeft += side + kItemImageGap;
        }
        GameObject* label = GameObject::Create("Item Label", item->transform());
        label->SetLayer(gameObject()->layer());
        RectTransform* trt = RectTransform::Ensure(label);
        trt->Stretch();
        trt->SetOffsetMin(Vector2(textLeft, 0.0f));
        trt->SetOffsetMax(Vector2(-kItemPadding, 0.0f));
        Text* t = label->AddComponent<Text>();
        t->SetText(o.text);
        t->fontSize = fontSize;
        t->color = itemTextColor;
        t->alignment = TextAnchor::MiddleLeft;
        t->horizontalOverflow = Text::HorizontalOverflow::Overflow;
        t->raycastTarget = false;
    }
}

void Dropdown::Hide() {
    for (Ref<GameObject>* r : {&list_, &blocker_})
        if (GameObject* go = r->get()) {
            // Deactivating takes the object off the screen and out of raycasts at once, whenever
            // the destruction itself happens.
            go->SetActive(false);
            Object::Destroy(go);
            *r = nullptr;
        }
}
