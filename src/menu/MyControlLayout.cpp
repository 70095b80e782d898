/*
 * Keeps touch-control layouts in PlayerPrefs as one JSON record per handle, under the layout name,
 * an underscore and the handle's object name. Start links the handles, restores "User" or stores
 * the first "Default", then hides the editor. SaveButtons and load are mirror images, and outside
 * the menu both also move the live controls. Handles and controls are paired by object name alone,
 * so renaming a handle orphans its stored record.
 */
#include "menu/MyControlLayout.h"

#include "menu/UIMover.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/Json.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr float kMinX = 40.0f;
constexpr float kRightSlack = 220.0f;
constexpr float kMinY = 100.0f;
constexpr float kTopSlack = 60.0f;
constexpr float kSelectedAlpha = 0.5f;
constexpr float kOtherAlpha = 0.1f;

Vector2 ParentSize(Transform* t) {
    Transform* parent = t ? t->parent() : nullptr;
    RectTransform* pr = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
    return pr ? pr->rect().size() : Vector2(1280.0f, 720.0f);
}
}  // namespace

Vector2 MyControlLayout::ScreenPosition(Transform* t) {
    RectTransform* r = t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!r) return Vector2::zero();
    // Adding the anchor's offset makes positions comparable between objects with different
    // anchors. In a 1280x720 parent, anchor (1, 0) with anchoredPosition (-200, 150) gives (1080,
    // 150).
    return Vector2::Scale(r->anchorMin, ParentSize(t)) + r->anchoredPosition;
}

void MyControlLayout::SetScreenPosition(Transform* t, Vector2 p) {
    RectTransform* r = t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
    // Inverse of ScreenPosition: placing (1080, 150) on an object anchored at (0.5, 0.5) in a
    // 1280x720 parent sets anchoredPosition to (440, -210).
    if (r) r->anchoredPosition = p - Vector2::Scale(r->anchorMin, ParentSize(t));
}

std::vector<Transform*> MyControlLayout::Handles() const {
    std::vector<Transform*> out;
    for (UIMover* m : gameObject()->GetComponentsInChildren<UIMover>(true)) out.push_back(m->transform());
    return out;
}

void MyControlLayout::Start() {
    auto movers = gameObject()->GetComponentsInChildren<UIMover>(true);
    Debug::Log("Layout editor: ", movers.size(), " handles");
    buttons.clear();
    for (UIMover* m : movers) {
        m->Set(this);
        if (Image* img = m->GetComponent<Image>()) {
            // Handles start fully transparent; OnSelect later makes them visible.
            img->color = Color(1, 1, 1, 0);
            buttons.emplace_back(img);
        }
    }
    // The flag is 1 once "Default" has been stored, so later runs cannot overwrite it with a
    // changed layout. If no "User" records exist yet, load leaves the handles as they are.
    if (PlayerPrefs::GetInt("DefaultSave") == 1) {
        load("User");
        Debug::Log("lOAD dEFAULT");
    } else {
        PlayerPrefs::SetInt("DefaultSave", 1);
        SaveButtons("Default");
        PlayerPrefs::Save();
    }
    gameObject()->SetActive(false);
}

void MyControlLayout::Save() { SaveButtons("User"); }

void MyControlLayout::loadDefault() { load("Default"); }

void MyControlLayout::ChanegScale() {
    if (Selected && scale) Selected->SetLocalScale(Vector3(scale->value(), scale->value(), 1.0f));
}

void MyControlLayout::OnSelect(Transform* t) {
    Selected = t;
    // Set without notification, so showing the handle's size does not raise the slider's change
    // event.
    if (scale && t) scale->SetValueWithoutNotify(t->localScale().x);
    for (const auto& img : buttons) {
        if (!img) continue;
        img->color = Color(1, 1, 1, img->transform() == t ? kSelectedAlpha : kOtherAlpha);
    }
}

void MyControlLayout::load(const std::string& typeD) {
    for (Transform* handle : Handles()) {
        const std::string key = typeD + "_" + handle->gameObject()->name();
        // A handle with no record keeps its current place and size.
        if (!PlayerPrefs::HasKey(key)) continue;
        JsonValue entry;
        std::string error;
        if (!Json::Parse(PlayerPrefs::GetString(key), entry, error) || !entry.IsObject()) {
            Debug::LogWarning("Layout entry ", key, " is not a layout record: ", error);
            continue;
        }
        const JsonValue& pos = entry["pos"];
        // A missing coordinate reads as 0, and a missing scale as 1.
        const Vector2 p(static_cast<float>(pos["x"].AsFloat(0.0)), static_cast<float>(pos["y"].AsFloat(0.0)));
        const float s = static_cast<float>(entry["scale"].AsFloat(1.0));
        SetScreenPosition(handle, p);
        handle->SetLocalScale(Vector3(s, s, 1.0f));
        if (inMenu) continue;
        for (const auto& control : Controls) {
            if (!control || control->gameObject()->name() != handle->gameObject()->name()) continue;
            SetScreenPosition(control.get(), p);
            control->SetLocalScale(handle->localScale());
        }
    }
}

void MyControlLayout::SaveButtons(const std::string& typeD) {
    for (Transform* handle : Handles()) {
        if (!inMenu) {
            for (const auto& control : Controls) {
                if (!control || control->gameObject()->name() != handle->gameObject()->name()) continue;
                const Vector2 screen = ParentSize(handle);
                Vector2 p = ScreenPosition(handle);
                // For a 1280x720 parent the limits are x 40..1500 and y 100..780, so a handle at x
                // = 10 moves to 40. Handle and control both get the clamped position.
                p.x = Mathf::Clamp(p.x, kMinX, screen.x + kRightSlack);
                p.y = Mathf::Clamp(p.y, kMinY, screen.y + kTopSlack);
                SetScreenPosition(handle, p);
                SetScreenPosition(control.get(), p);
                control->SetLocalScale(handle->localScale());
            }
        }
        // Read after the clamping above, so the record holds the corrected position.
        const Vector2 p = ScreenPosition(handle);
        JsonValue entry = JsonValue::MakeObject();
        JsonValue pos = JsonValue::MakeObject();
        pos.Set("x", JsonValue(p.x));
        pos.Set("y", JsonValue(p.y));
        pos.Set("z", JsonValue(0.0f));
        entry.Set("pos", pos);
        // One number is enough because ChanegScale and load both set x and y scale alike.
        entry.Set("scale", JsonValue(handle->localScale().x));
        PlayerPrefs::SetString(typeD + "_" + handle->gameObject()->name(), Json::Write(entry, -1));
    }
    PlayerPrefs::Save();
}
